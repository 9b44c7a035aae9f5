#pragma once

#include <filesystem>

#include "card/card.h"
#include "card/drive_table.h"
#include "edit/diskette_store.h"

namespace sw {

// A card volume edited as a diskette: read whole from the card, written back whole through
// the card's own write (its refusal check, its lock, the whole volume). A volume with a card
// sector that cannot be read is not edited: writing it back would put zeros where the card
// may still hold data.
class TCardVolumeStore : public TDisketteStore {
public:
    // `name` is how the user knows the card: its path or device.
    TCardVolumeStore(TCard& card, int volume, std::string name)
        : m_card(card), m_volume(volume), m_name(std::move(name)) {}

    std::string displayName() const override;
    std::vector<std::uint8_t> read() override;
    // Writes only the sectors that differ from those read, data first, then the descriptor
    // records, the file index and the volume record (TCard::writeVolumeSectors); a store not
    // read first writes the whole volume.
    void write(const std::vector<std::uint8_t>& image) override;
    // The card held for writing (TCard::holdForWriting) from the read to the write; a card
    // another program holds is told and refused with TStoreWriteFailed.
    std::shared_ptr<void> hold() override;

private:
    TCard& m_card;
    int m_volume;
    std::string m_name;
    std::vector<std::uint8_t> m_read;  // the sectors as read, what a write is compared with
};

// A volume of the card in a card image file or a card's block device, on a card opened here
// alone, whatever card the caller shows meanwhile. Edited as TCardVolumeStore edits one.
class TOwnCardVolumeStore : public TDisketteStore {
public:
    // `notice` hears what the card would show the user (a lock another program holds).
    TOwnCardVolumeStore(const std::filesystem::path& card, int volume, TNotice notice,
                        const std::filesystem::path& sysfsBlock = "/sys/block");

    std::string displayName() const override { return m_store.displayName(); }
    std::vector<std::uint8_t> read() override { return m_store.read(); }
    void write(const std::vector<std::uint8_t>& image) override;
    std::shared_ptr<void> hold() override { return m_store.hold(); }

private:
    TDriveTable m_drives;
    TCardState m_state;
    TCard m_card;
    TCardVolumeStore m_store;
};

}  // namespace sw
