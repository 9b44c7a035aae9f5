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
    explicit TCardVolumeSource(TCard& card) : m_card(card) {}

    void open(TTIDisk& disk) override;
    int readSectorZero(SectorBytes& out) override;
    int readSectorOne(SectorBytes& out) override;
    std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                               TSectorProgress& progress) override;
    void close() override {}
    std::string displayName() const override;

private:
    TCard& m_card;
    CardSectorNumber m_first = 0;
};

// Loads the volume whose first card sector is CurrentCFSector, that sector already read.
bool ReadCFVolume(TCard& card, TTIDisk& disk, TSectorViewState& view, const Tellem& tellem);

// Shows the volume whose first card sector is CurrentCFSector, that sector already read, as
// the current diskette, and puts CurrentCFSector back on that sector.
bool DisplayCFVolume(TCard& card, TTIDisk& disk, TSectorViewState& view, const Tellem& tellem,
                     const TDisketteStages& stages = {});

}  // namespace sw
