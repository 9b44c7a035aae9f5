#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw {

// A diskette taken out of a container that stores whole tracks, as a plain sector dump.
struct TDecodedDiskette {
    std::string Container;  // how the user is told where it came from
    TContainer Kind = TContainer::PC99;
    std::vector<std::uint8_t> Image;  // 256 bytes a sector, in the TI's sector order
    int Sides = 0;
    int TracksPerSide = 0;
    int SectorsPerTrack = 0;
    std::vector<int> MissingSectors;    // no ID address mark found: left empty
    std::vector<int> DuplicateSectors;  // found again on a track: the first one kept
    std::vector<int> BadCrcSectors;     // read although their data CRC is wrong
};

// "sectors missing: 16, 18; found twice: 14; bad data CRC: 3" for what went wrong, at most
// twenty numbers a list; empty when nothing did.
std::string DescribeDecodingProblems(const TDecodedDiskette& disk);

// A sector found on a track by its ID address mark; its 256 data bytes stay where the decoder
// keeps them.
struct TTrackSector {
    int Track = 0;
    int Head = 0;
    int Sector = 0;
    const std::uint8_t* Data = nullptr;
    bool BadCrc = false;
};

// Places the sectors found on the tracks in the TI's order (side 0 tracks ascending, then side
// 1 tracks descending), the geometry taken from the highest track, head and sector numbers;
// names the sectors missing, found twice (the first kept) or read with a bad CRC. Nothing
// when no sector was found.
std::optional<TDecodedDiskette> PlaceTrackSectors(const std::vector<TTrackSector>& found);

inline constexpr std::size_t kPC99FMTrackBytes = 3253;
inline constexpr std::size_t kPC99MFMTrackBytes = 6872;

// Whether `head` (at least the first track) starts a PC99 track dump of a file of `fileSize`
// bytes: FM or MFM tracks (whole, or the last cut short), the first holding an ID address mark
// of track 0.
bool LooksLikePC99(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// Decodes a PC99 track dump: every track of side 0, then side 1 from track 0 up; sectors found
// by their ID address marks (track, head, sector), not by their place in the track; CRCs not
// checked. The TI order is side 0 tracks ascending, then side 1 tracks descending. Nothing
// when no sector is found.
std::optional<TDecodedDiskette> DecodePC99(std::span<const std::uint8_t> file);

}  // namespace sw
