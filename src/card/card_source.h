#pragma once

#include "card/card.h"
#include "model/diskette_display.h"
#include "model/sector_source.h"

namespace sw {

// A volume of the card as a sector source of the one diskette loader. It starts where the
// caller left the card: CurrentCFSector on the volume's first card sector, read into
// CFTISector. Every sector brings the loader's text and those of reading a card sector.
// The volume is read in large transfers; a card sector that cannot be read is stored as an
// empty sector, the first such one shown to the user. Sectors past the volume's 1600 are
// never taken from the next volume: they stay empty.
class TCardVolumeSource : public TSectorSource {
public:
    // `preloaded`, when given, holds the volume's first card sectors as read already.
    explicit TCardVolumeSource(TCard& card, std::vector<std::uint8_t> preloaded = {})
        : m_card(card), m_preloaded(std::move(preloaded)) {}

    void open(TTIDisk& disk) override;
    int readSectorZero(SectorBytes& out) override;
    int readSectorOne(SectorBytes& out) override;
    std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                               TSectorProgress& progress) override;
    bool readsSectorsAlone() const override { return true; }
    bool readSectorRun(SectorNumber first, std::span<SectorBytes> out) override;
    void close() override {}
    std::string displayName() const override;

private:
    // The volume's card sectors the card holds: 1600, or fewer for a last volume cut short.
    std::size_t sectorsOnCard() const;

    TCard& m_card;
    CardSectorNumber m_first = 0;
    std::vector<std::uint8_t> m_preloaded;
    std::vector<std::uint8_t> m_run;  // the card sectors of the last run read
};

// Loads the volume whose first card sector is CurrentCFSector, that sector already read.
bool ReadCFVolume(TCard& card, TTIDisk& disk, const Tellem& tellem);

// Loads the catalog alone of the volume whose first card sector is CurrentCFSector, that sector
// already read: its information sector, file index and descriptor records (LoadDisketteCatalog).
// `preloaded` may hold the volume's first card sectors, read in one transfer beforehand.
bool ReadCFVolumeCatalog(TCard& card, TTIDisk& disk, const Tellem& tellem,
                         std::vector<std::uint8_t> preloaded = {});

// Shows the volume whose first card sector is CurrentCFSector, that sector already read, as
// the current diskette, and puts CurrentCFSector back on that sector.
bool DisplayCFVolume(TCard& card, TTIDisk& disk, TSectorViewState& view, const Tellem& tellem,
                     const TDisketteStages& stages = {});

}  // namespace sw
