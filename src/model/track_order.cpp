#include "model/track_order.h"

#include <algorithm>
#include <array>
#include <map>

#include "model/byte_reader.h"
#include "model/ti_disk.h"

namespace sw {

namespace {

struct TDumpGeometry {
    int Sides = 0;
    int Tracks = 0;
    int PerTrack = 0;
    std::size_t Sectors = 0;
};

// The geometry the volume record gives, when it gives a whole one.
std::optional<TDumpGeometry> geometryOf(std::span<const std::uint8_t> dump) {
    if (dump.size() < kSectorSize) {
        return std::nullopt;
    }
    const ByteReader volume(dump.first(kSectorSize));
    TDumpGeometry geometry{volume.byte(vib::kSides), volume.byte(vib::kTracksPerSide),
                           volume.byte(vib::kSectorsPerTrack), volume.wordBE(vib::kSectorCount)};
    if (geometry.Sides < 1 || geometry.Sides > 2 || geometry.Tracks < 1 || geometry.Tracks > 80 ||
        geometry.PerTrack < 1 || geometry.PerTrack > 36 ||
        geometry.Sectors !=
            static_cast<std::size_t>(geometry.Sides * geometry.Tracks * geometry.PerTrack)) {
        return std::nullopt;
    }
    return geometry;
}

std::span<const std::uint8_t> sectorAt(std::span<const std::uint8_t> dump, std::size_t at) {
    return (at + 1) * kSectorSize <= dump.size() ? dump.subspan(at * kSectorSize, kSectorSize)
                                                 : std::span<const std::uint8_t>();
}

// Whether a sector holds anything but one byte over and over (a formatted sector's fill).
bool written(std::span<const std::uint8_t> sector) {
    return !sector.empty() && std::any_of(sector.begin(), sector.end(),
                                          [&](std::uint8_t b) { return b != sector[0]; });
}

}  // namespace

std::optional<TTrackOrder> TrackOrderNamed(const std::string& word) {
    static const std::map<std::string, TTrackOrder> kOrders = {
        {"sequential", TTrackOrder::Sequential},
        {"interleaved", TTrackOrder::Interleaved},
        {"double-step", TTrackOrder::DoubleStep}};
    const auto found = kOrders.find(word);
    return found == kOrders.end() ? std::nullopt : std::optional(found->second);
}

const char* TrackOrderName(TTrackOrder order) {
    switch (order) {
        case TTrackOrder::TI:
            return "TI";
        case TTrackOrder::Sequential:
            return "sequential";
        case TTrackOrder::Interleaved:
            return "interleaved";
        case TTrackOrder::DoubleStep:
            return "double-step";
    }
    return "TI";
}

std::size_t DumpSectorOf(TTrackOrder order, std::size_t sector, int sides, int tracks,
                         int perTrack) {
    const auto perSide = static_cast<std::size_t>(tracks * perTrack);
    const auto inTrack = sector % static_cast<std::size_t>(perTrack);
    const std::size_t side = sector / perSide;
    // Side 1 runs down from its last track in TI order.
    const std::size_t tiTrack = sector % perSide / static_cast<std::size_t>(perTrack);
    const std::size_t track = side == 0 ? tiTrack : static_cast<std::size_t>(tracks) - 1 - tiTrack;
    switch (order) {
        case TTrackOrder::TI:
            return sector;
        case TTrackOrder::Sequential:
            return side * perSide + track * static_cast<std::size_t>(perTrack) + inTrack;
        case TTrackOrder::Interleaved:
            return (track * static_cast<std::size_t>(sides) + side) *
                       static_cast<std::size_t>(perTrack) +
                   inTrack;
        case TTrackOrder::DoubleStep:
            return 2 * (sector - inTrack) + inTrack;
    }
    return sector;
}

std::optional<std::vector<std::uint8_t>> TISectorDumpOf(std::span<const std::uint8_t> dump,
                                                        TTrackOrder order, std::string& problem) {
    const std::optional<TDumpGeometry> geometry = geometryOf(dump);
    if (!geometry) {
        problem = "its volume record gives no whole geometry (sides, tracks, sectors a track)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(geometry->Sectors * kSectorSize, 0);
    for (std::size_t sector = 0; sector < geometry->Sectors; ++sector) {
        const std::size_t at =
            DumpSectorOf(order, sector, geometry->Sides, geometry->Tracks, geometry->PerTrack);
        const std::span<const std::uint8_t> bytes = sectorAt(dump, at);
        if (bytes.empty()) {
            problem = "it holds " + std::to_string(dump.size() / kSectorSize) + " sectors; in " +
                      TrackOrderName(order) + " order the diskette needs " + std::to_string(at + 1);
            return std::nullopt;
        }
        std::copy(bytes.begin(), bytes.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(sector * kSectorSize));
    }
    return out;
}

std::optional<TTrackOrderEvidence> DetectTrackOrder(std::span<const std::uint8_t> dump) {
    const std::optional<TDumpGeometry> geometry = geometryOf(dump);
    if (!geometry || geometry->Sectors > vib::kBitmapBytes * 8) {
        return std::nullopt;
    }
    const auto perTrack = static_cast<std::size_t>(geometry->PerTrack);
    // The volume record and the index again at the start of the second track.
    const std::span<const std::uint8_t> second = sectorAt(dump, perTrack);
    const std::span<const std::uint8_t> third = sectorAt(dump, perTrack + 1);
    if (!second.empty() && !third.empty() && written(sectorAt(dump, 0)) &&
        std::ranges::equal(second, sectorAt(dump, 0)) &&
        std::ranges::equal(third, sectorAt(dump, 1))) {
        return TTrackOrderEvidence{TTrackOrder::DoubleStep, perTrack, 0, 0};
    }
    if (geometry->Sides != 2) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> volume = sectorAt(dump, 0);
    const auto disagreeing = [&](TTrackOrder order) {
        int count = 0;
        for (std::size_t sector = 2; sector < geometry->Sectors; ++sector) {
            const bool used = (volume[vib::kBitmap + sector / 8] >> (sector % 8) & 1) != 0;
            const std::size_t at =
                DumpSectorOf(order, sector, geometry->Sides, geometry->Tracks, geometry->PerTrack);
            count += used != written(sectorAt(dump, at)) ? 1 : 0;
        }
        return count;
    };
    const int asTI = disagreeing(TTrackOrder::TI);
    TTrackOrderEvidence best{TTrackOrder::TI, 0, asTI, asTI};
    for (const TTrackOrder order : {TTrackOrder::Sequential, TTrackOrder::Interleaved}) {
        if (const int count = disagreeing(order); count < best.DisagreeingInOrder) {
            best.Order = order;
            best.DisagreeingInOrder = count;
        }
    }
    // At least a track's sectors more, and fewer than half as many, before an order is named.
    if (best.Order == TTrackOrder::TI ||
        asTI - best.DisagreeingInOrder < static_cast<int>(perTrack) ||
        2 * best.DisagreeingInOrder >= asTI) {
        return std::nullopt;
    }
    return best;
}

}  // namespace sw
