#include "card/card_source.h"

#include <algorithm>
#include <optional>

#include "model/disk_loader.h"

namespace sw {

void TCardVolumeSource::open(TTIDisk& disk) {
    disk.Info.CFVolume = true;
    m_first = m_card.state().CurrentCFSector;
    m_failureShown = false;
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

// Each batch of card sectors comes in one transfer; where that fails, each sector is read on
// its own, so that only those that cannot be read stay empty.
void TCardVolumeSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                       TSectorProgress& progress) {
    sectors.assignZeroed(count);
    TCardState& state = m_card.state();
    TBlockDrive* drive = m_card.drive();
    const std::size_t onVolume = std::min<std::size_t>(count, cf::kSectorsPerVolume);
    std::vector<std::uint8_t> raw;
    std::optional<TDriveUse> use;
    if (drive != nullptr) {
        use.emplace(*drive);
    }
    for (std::size_t first = 0; first < onVolume; first += kSectorsPerRead) {
        const std::size_t batch = std::min(kSectorsPerRead, onVolume - first);
        const bool whole =
            m_card.readCardSectors(m_first + static_cast<CardSectorNumber>(first), batch, raw);
        for (std::size_t n = first; n < first + batch; ++n) {
            progress.report(n);
            state.CurrentCFSector =
                static_cast<std::int32_t>(m_first + static_cast<CardSectorNumber>(n));
            bool read = true;
            if (whole) {
                m_card.takeCardSector(raw.data() + (n - first) * cf::kCardSectorSize);
            } else {
                read = m_card.ReadCFSector(!m_failureShown);
                m_failureShown = m_failureShown || !read;
            }
            if (read) {
                const TTISector sector = sectors[n];
                sector.Contents = state.CFTISector;
                sector.EndOffset = kSectorSize;
            }
        }
    }
    progress.reportRun(onVolume, count - onVolume);
    state.CurrentCFSector =
        static_cast<std::int32_t>(m_first + static_cast<CardSectorNumber>(count));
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
