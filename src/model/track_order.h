#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sw {

// The orders in which a PC file may hold a diskette's sectors. A TI sector dump runs up side
// 0 from track 0, then down side 1 from its last track, each track's sectors in order; flux
// tools also write side 1 upward (sequential) or both sides of each cylinder in turn
// (interleaved), and a 40-track diskette read in an 80-track drive holds each track twice
// (double-stepped).
enum class TTrackOrder { TI, Sequential, Interleaved, DoubleStep };

// The order a command-line word names ("sequential", "interleaved", "double-step"), if any.
std::optional<TTrackOrder> TrackOrderNamed(const std::string& word);
const char* TrackOrderName(TTrackOrder order);

// Where a dump in `order` holds TI sector `sector` of a diskette of `sides` sides, `tracks`
// tracks a side and `perTrack` sectors a track, counted in sectors from the file's start.
std::size_t DumpSectorOf(TTrackOrder order, std::size_t sector, int sides, int tracks,
                         int perTrack);

// The TI sector dump of `dump`, a dump in `order` of the diskette its first sector (the
// volume record, first in every order) describes; nothing, with `problem` saying why, when
// the volume record gives no geometry or the dump is too short for it.
std::optional<std::vector<std::uint8_t>> TISectorDumpOf(std::span<const std::uint8_t> dump,
                                                        TTrackOrder order, std::string& problem);

// What shows that a TI sector dump (`sectors` in the file's order, read as TI order) holds
// another order: a double-stepped dump repeats the volume record and the index at the start of
// the second track; a dump of another side order holds data in the sectors its bitmap marks
// used only where that order puts them.
struct TTrackOrderEvidence {
    TTrackOrder Order = TTrackOrder::TI;
    std::size_t RepeatedAt = 0;  // double-stepped: the sector holding the volume record again
    int DisagreeingAsTI = 0;     // sectors whose contents and bitmap disagree read as TI
    int DisagreeingInOrder = 0;  // the same read in Order
};
std::optional<TTrackOrderEvidence> DetectTrackOrder(std::span<const std::uint8_t> dump);

}  // namespace sw
