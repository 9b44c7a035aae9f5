/*
 * Hands a card volume to the editor as one diskette image and puts an edited image back whole.
 * Both directions ask the card for a refusal first and turn a failure into an exception. On the
 * way back the image is parsed into a disk, and tellWritten is called only after the whole volume
 * was written.
 */
#include "card/volume_store.h"

#include "card/volume_transfer.h"
#include "model/disk_loader.h"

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
    return image;
}

void TCardVolumeStore::write(const std::vector<std::uint8_t>& image) {
    if (const std::string refusal = m_card.writeRefusal(m_volume); !refusal.empty()) {
        throw TEditRefusal(refusal);
    }
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    LoadDiskette(source, disk, view, {});
    if (!WriteDisketteToVolume(m_card, m_volume, disk)) {
        throw TStoreWriteFailed(displayName() + " was not written");
    }
    // The path told comes from the drive, so a card without one is written but not announced here.
    if (const TBlockDrive* drive = m_card.drive(); drive != nullptr) {
        tellWritten(drive->path().string(), m_volume);
    }
}

}  // namespace sw
