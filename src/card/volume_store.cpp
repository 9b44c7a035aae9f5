#include "card/volume_store.h"

#include "card/volume_transfer.h"
#include "model/disk_loader.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace sw {

std::string TCardVolumeStore::displayName() const {
    return "volume " + std::to_string(m_volume) + " of " + m_name;
}

std::vector<std::uint8_t> TCardVolumeStore::read() {
    if (const std::string refusal = m_card.writeRefusal(m_volume); !refusal.empty()) {
        throw TEditRefusal(refusal);
    }
    int unread = 0;
    std::vector<std::uint8_t> image = ReadVolumeImage(m_card, m_volume, false, &unread);
    if (unread > 0) {
        throw TEditRefusal(displayName() + ": " + std::to_string(unread) +
                           " of its card sectors cannot be read; it is not changed");
    }
    m_read = image;
    return image;
}

std::shared_ptr<void> TCardVolumeStore::hold() {
    auto use = std::make_shared<std::optional<TDriveUse>>();
    if (!m_card.holdForWriting(*use)) {
        throw TStoreWriteFailed(displayName() + " was not written");
    }
    return use;
}

namespace {

// The sectors of `after` that differ from `before`, grouped as a controller writes an edit:
// data, then the descriptor records either index names, then the file index, then the
// volume record.
std::vector<TCard::TSectorGroup> changedSectors(const std::vector<std::uint8_t>& before,
                                                const std::vector<std::uint8_t>& after) {
    std::vector<bool> record(after.size() / kSectorSize, false);
    for (const std::vector<std::uint8_t>* image : {&before, &after}) {
        if (image->size() >= 2 * kSectorSize) {
            for (const SectorNumber n :
                 ScanFileIndex(std::span(*image).subspan(kSectorSize, kSectorSize))) {
                if (n > 1 && static_cast<std::size_t>(n) < record.size()) {
                    record[static_cast<std::size_t>(n)] = true;
                }
            }
        }
    }
    std::vector<TCard::TSectorGroup> groups(4);
    for (std::size_t n = 0; n < after.size() / kSectorSize; ++n) {
        const auto at = static_cast<std::ptrdiff_t>(n * kSectorSize);
        if (std::equal(after.begin() + at, after.begin() + at + kSectorSize, before.begin() + at)) {
            continue;
        }
        SectorBytes bytes{};
        std::copy_n(after.begin() + at, kSectorSize, bytes.begin());
        const std::size_t group = n == 0 ? 3 : n == 1 ? 2 : record[n] ? 1 : 0;
        groups[group].emplace_back(static_cast<SectorNumber>(n), bytes);
    }
    return groups;
}

}  // namespace

void TCardVolumeStore::write(const std::vector<std::uint8_t>& image) {
    if (const std::string refusal = m_card.writeRefusal(m_volume); !refusal.empty()) {
        throw TEditRefusal(refusal);
    }
    if (m_read.size() == image.size()) {
        std::optional<TDriveUse> use;
        if (!m_card.holdForWriting(use) ||
            !m_card.writeVolumeSectors(m_volume, changedSectors(m_read, image), true)) {
            throw TStoreWriteFailed(displayName() + " was not written");
        }
        m_read = image;
    } else {
        TMemoryImageSource source(image);
        TTIDisk disk;
        LoadDiskette(source, disk, {});
        if (!WriteDisketteToVolume(m_card, m_volume, disk)) {
            throw TStoreWriteFailed(displayName() + " was not written");
        }
    }
    if (const TBlockDrive* drive = m_card.drive(); drive != nullptr) {
        tellWritten(drive->path().string(), m_volume);
    }
}

TOwnCardVolumeStore::TOwnCardVolumeStore(const std::filesystem::path& card, int volume,
                                         TNotice notice, const std::filesystem::path& sysfsBlock)
    : m_card(m_drives, m_state, {}, std::move(notice)), m_store(m_card, volume, card.string()) {
    m_state.CurrentCFDrive = static_cast<std::uint8_t>(m_drives.addPath(card, sysfsBlock));
    m_state.CardSelected = true;
}

void TOwnCardVolumeStore::write(const std::vector<std::uint8_t>& image) {
    m_store.Written = Written;
    m_store.write(image);
}

}  // namespace sw
