#include "card/card_source.h"

#include <algorithm>

#include "model/disk_loader.h"

namespace sw {

void TCardVolumeSource::open(TTIDisk& disk) {
    disk.Info.CFVolume = true;
    m_first = m_card.state().CurrentCFSector;
}

int TCardVolumeSource::readSectorZero(SectorBytes& out) {
    out = m_card.state().CFTISector;
    return kSectorSize;
}

int TCardVolumeSource::readSectorOne(SectorBytes& out) {
    TCardState& state = m_card.state();
    ++state.CurrentCFSector;
    m_card.ReadCFSector();
    out = state.CFTISector;
    return kSectorSize;
}

std::string TCardVolumeSource::displayName() const {
    return "CF volume " + std::to_string(m_first / cf::kSectorsPerVolume + 1);
}

// A sector that cannot be read stays empty; the volume's end is never passed.
std::size_t TCardVolumeSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                              TSectorProgress& progress) {
    sectors.assignZeroed(count);
    std::size_t whole = 0;
    std::size_t onVolume = std::min<std::size_t>(count, cf::kSectorsPerVolume);
    // A last volume the card's end cuts short is read as far as the card goes.
    TDriveParams params;
    if (const TBlockDrive* drive = m_card.drive();
        drive != nullptr && drive->parameters(params) &&
        params.TotalSectors > static_cast<std::uint64_t>(m_first)) {
        onVolume = static_cast<std::size_t>(std::min<std::uint64_t>(
            onVolume, params.TotalSectors - static_cast<std::uint64_t>(m_first)));
    }
    const TCardState& state = m_card.state();
    m_card.readCardSectorRun(
        m_first, onVolume, [&](std::size_t n) { progress.report(n); },
        [&](std::size_t n, bool read) {
            if (read) {
                const TTISector sector = sectors[n];
                sector.Contents = state.CFTISector;
                sector.EndOffset = kSectorSize;
                ++whole;
            }
        });
    progress.reportRun(onVolume, count - onVolume);
    m_card.state().CurrentCFSector =
        static_cast<std::int32_t>(m_first + static_cast<CardSectorNumber>(count));
    return whole;
}

bool ReadCFVolume(TCard& card, TTIDisk& disk, TSectorViewState& view, const Tellem& tellem) {
    TCardVolumeSource source(card);
    return LoadDiskette(source, disk, view, tellem);
}

bool DisplayCFVolume(TCard& card, TTIDisk& disk, TSectorViewState& view, const Tellem& tellem,
                     const TDisketteStages& stages) {
    const std::int32_t first = card.state().CurrentCFSector;
    TCardVolumeSource source(card);
    const bool shown = DisplayDiskette(source, disk, view, tellem, stages);
    card.state().CurrentCFSector = first;
    return shown;
}

}  // namespace sw
