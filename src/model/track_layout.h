#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw {

// The track layout a container needs: sides, tracks a side, sectors a track (9: FM single
// density; 18: MFM double density).
struct TTrackShape {
    int Sides = 1;
    int Tracks = 40;
    int SectorsPerTrack = 9;

    bool fm() const { return SectorsPerTrack == 9; }
    int sectors() const { return Sides * Tracks * SectorsPerTrack; }
};

// The marks of a TI diskette's tracks, as the controllers write them and the track readers
// look for them: an ID address mark before each sector's track, side, sector and size bytes,
// a data address mark (or a deleted one) before its 256 bytes, the index mark opening an FM
// track. In FM a mark byte has the clock C7 (the index mark D7); in MFM it follows three A1
// sync bytes that lack a clock bit.
inline constexpr std::uint8_t kIdAddressMark = 0xFE;
inline constexpr std::uint8_t kDataAddressMark = 0xFB;
inline constexpr std::uint8_t kDeletedDataMark = 0xF8;
inline constexpr std::uint8_t kIndexAddressMark = 0xFC;
inline constexpr std::uint8_t kMarkClock = 0xC7;
inline constexpr std::uint8_t kIndexClock = 0xD7;
inline constexpr std::uint8_t kMFMSync = 0xA1;

// One track as bytes, with `Clock` telling where each mark byte lies (the A1 of MFM, the
// FE, FB and FC of FM) and, for FM, its clock, so that a bit-cell container can give them
// their missing clock bits; 0 for any other byte.
struct TTrackBytes {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint8_t> Clock;

    void put(std::size_t count, std::uint8_t value, std::uint8_t clock = 0) {
        Bytes.insert(Bytes.end(), count, value);
        Clock.insert(Clock.end(), count, clock);
    }
};

// The logical sector a side's physical track and sector hold: side 1 counts its tracks from
// the outside in from the last logical track back.
int LogicalSector(const TTrackShape& shape, int side, int track, int sector);

// The sector a container lays in slot `slot` of physical track `track` on `side`.
using TSlotSector = int (*)(const TTrackShape& shape, int side, int track, int slot);

// Puts the sectors of physical track `track` on `side` of the sector dump `image` into `t`, the
// sector of each slot as `sectorAt` gives it: each with 6 zeros (FM) or 12 zeros and A1 A1 A1
// (MFM), the ID address mark and the sector's ID, 11 x FF (FM) or 22 x 4E (MFM), the same before
// the data mark and the 256 bytes, then 45 x FF (FM) or 24 x 4E (MFM). `crcs`: the CRC bytes as
// computed (the bit cells a drive reads); otherwise F7 F7, the byte the controller is sent to
// make it write them, as track dumps keep it. Sectors past the image's end are zeros.
void PutTrackSectors(TTrackBytes& t, const std::vector<std::uint8_t>& image,
                     const TTrackShape& shape, int side, int track, bool crcs,
                     TSlotSector sectorAt);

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

}  // namespace sw
