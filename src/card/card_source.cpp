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
    if (m_preloaded.size() >= 2 * cf::kCardSectorSize) {
        m_card.takeCardSector(m_preloaded.data() + cf::kCardSectorSize);
    } else {
        m_card.ReadCFSector();
    }
    out = state.CFTISector;
    return kSectorSize;
}

std::size_t TCardVolumeSource::sectorsOnCard() const {
    // A last volume the card's end cuts short is read as far as the card goes.
    const std::optional<std::uint64_t> onCard = m_card.cardSectorsFrom(m_first);
    return !onCard || *onCard == 0
               ? cf::kSectorsPerVolume
               : static_cast<std::size_t>(std::min<std::uint64_t>(cf::kSectorsPerVolume, *onCard));
}

bool TCardVolumeSource::readSectorRun(SectorNumber first, std::span<SectorBytes> out) {
    if (first >= 0 && (static_cast<std::size_t>(first) + out.size()) * cf::kCardSectorSize <=
                          m_preloaded.size()) {
        for (std::size_t n = 0; n < out.size(); ++n) {
            TakeTIBytes(
                m_preloaded.data() + (static_cast<std::size_t>(first) + n) * cf::kCardSectorSize,
                out[n]);
        }
        return true;
    }
    // Never into the next volume; past the card's end the drive itself refuses.
    if (first < 0 || static_cast<std::size_t>(first) + out.size() > cf::kSectorsPerVolume ||
        !m_card.readCardSectors(m_first + first, out.size(), m_run)) {
        return false;
    }
    for (std::size_t n = 0; n < out.size(); ++n) {
        TakeTIBytes(m_run.data() + n * cf::kCardSectorSize, out[n]);
    }
    return true;
}

std::string TCardVolumeSource::displayName() const {
    return "CF volume " + std::to_string(m_first / cf::kSectorsPerVolume + 1);
}

// A sector that cannot be read stays empty; the volume's end is never passed.
std::size_t TCardVolumeSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                              TSectorProgress& progress) {
    sectors.assignZeroed(count);
    std::size_t whole = 0;
    const std::size_t onVolume = std::min(count, sectorsOnCard());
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

bool ReadCFVolumeCatalog(TCard& card, TTIDisk& disk, const Tellem& tellem,
                         std::vector<std::uint8_t> preloaded) {
    TCardVolumeSource source(card, std::move(preloaded));
    return LoadDisketteCatalog(source, disk, tellem);
}

bool ReadCFVolume(TCard& card, TTIDisk& disk, const Tellem& tellem) {
    TCardVolumeSource source(card);
    return LoadDiskette(source, disk, tellem);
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
