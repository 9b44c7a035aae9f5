#include "card/card_image_reader.h"

#include <algorithm>
#include <array>

#include "card/card_source.h"
#include "model/io_error.h"
#include "model/pc_file.h"

namespace sw {

namespace {

bool looksLikeVolumeStart(const CardSectorBytes& card) {
    for (std::size_t j = 1; j < card.size(); j += 2) {
        if (card[j] != 0) {
            return false;
        }
    }
    SectorBytes ti{};
    TakeTIBytes(card.data(), ti);
    const bool diskette = std::equal(ti.begin() + vib::kMark,
                                     ti.begin() + vib::kMark + vib::kMarkLength, vib::kDiskMark);
    const bool mountTable =
        ti[cf::kMountMark] == cf::kMountMarkFirst && ti[cf::kMountMark + 1] == cf::kMountMarkSecond;
    return diskette || mountTable;
}

// A card opened by path, the way the card page keeps one, without a window.
class TCardReader {
public:
    TCardReader(const std::string& path, const TNotice& notice)
        : m_card(m_drives, m_state, {}, notice) {
        m_state.CurrentCFDrive = static_cast<std::uint8_t>(m_drives.addPath(path));
        m_state.CardSelected = true;
        TDriveParams params;
        if (!GetDriveParams(m_drives, m_state.CurrentCFDrive, params)) {
            throw TIoError(path, "cannot be opened as a card");
        }
        m_listed = static_cast<int>(std::min<CardSectorNumber>(
            ListedVolumeCount(params.TotalSectors), INT32_MAX / cf::kSectorsPerVolume));
    }

    int listed() const { return m_listed; }

    // Loads volume `volume` into `disk` when it holds a diskette.
    bool load(int volume, TTIDisk& disk) {
        if (volume < 1 || volume > m_listed) {
            return false;
        }
        m_state.CurrentCFSector = static_cast<std::int32_t>(CardSectorOf(volume, 0));
        if (!m_card.ReadCFSector(false)) {
            return false;
        }
        m_card.ReadCFImage();
        m_state.CurrentCFVolume.VolumeNumber = volume;
        if (m_state.CurrentCFVolume.DSRMark != vib::kDiskMark) {
            return false;
        }
        return ReadCFVolume(m_card, disk, {});
    }

private:
    TDriveTable m_drives;
    TCardState m_state;
    TCard m_card;
    int m_listed = 0;
};

}  // namespace

bool IsCardImage(const std::string& path) {
    PcFileReader file(path);
    return IsCardImage(file);
}

namespace {

// Whether a card of `size` bytes, whose card sector at an offset `readAt` gives, starts a
// volume where a card's volumes start.
template <typename ReadAt>
bool isCardImage(std::uint64_t size, ReadAt readAt) {
    if (size % cf::kCardSectorSize != 0) {
        return false;
    }
    const CardSectorNumber listed = ListedVolumeCount(size / cf::kCardSectorSize);
    for (int volume = 1; volume <= std::min<CardSectorNumber>(listed, kCardVolumesLookedAt);
         ++volume) {
        CardSectorBytes first{};
        const std::uint64_t offset =
            static_cast<std::uint64_t>(CardSectorOf(volume, 0)) * cf::kCardSectorSize;
        if (readAt(offset, first) == first.size() && looksLikeVolumeStart(first)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsCardImage(PcFileReader& file) {
    return isCardImage(file.size(), [&](std::uint64_t offset, CardSectorBytes& out) {
        return file.readAt(offset, out);
    });
}

bool IsCardImageBytes(std::span<const std::uint8_t> bytes) {
    return isCardImage(bytes.size(), [&](std::uint64_t offset, CardSectorBytes& out) {
        const std::size_t count =
            offset >= bytes.size()
                ? 0
                : std::min<std::size_t>(out.size(),
                                        bytes.size() - static_cast<std::size_t>(offset));
        std::copy_n(bytes.data() + offset, count, out.begin());
        return count;
    });
}

void ForEachCardDiskette(const std::string& path,
                         const std::function<bool(int volume, const TTIDisk& disk)>& visit,
                         const TNotice& notice) {
    TCardReader card(path, notice);
    for (int volume = 1; volume <= card.listed(); ++volume) {
        TTIDisk disk;
        if (card.load(volume, disk) && !visit(volume, disk)) {
            return;
        }
    }
}

bool ReadCardDiskette(const std::string& path, int volume, TTIDisk& disk, const TNotice& notice) {
    TCardReader card(path, notice);
    return card.load(volume, disk);
}

}  // namespace sw
