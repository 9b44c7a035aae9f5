#pragma once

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

// The shape of a loaded diskette as its volume record gives it, checked against its sector
// count; `problem` says why there is none (a shape no track container holds, such as high
// density, or a volume record that disagrees with the sector count).
std::optional<TTrackShape> TrackShapeOf(const TTIDisk& disk, std::string& problem);

// A PC99 track dump of the sector dump `image`: FM tracks of 3,253 bytes or MFM tracks of
// 6,872, all tracks of side 0 then those of side 1 from track 0 up, sectors interleaved as the
// TI controller lays them, each mark's CRC kept as F7 F7 (the byte the controller is sent to
// write it), as track dumps hold it and their readers expect it. The gaps and fill bytes are
// those of the FM tracks other tools write: 16 zero bytes, then a sector each of 6 zeros, the
// address mark, 11 x FF, 6 zeros, the data mark and 256 bytes, 45 x FF; FF to the end. MFM: 40 x
// 4E, a sector each of 12 zeros, A1 A1 A1 and the mark, 22 x 4E, the same before the data, 24 x 4E;
// 4E to the end.
std::vector<std::uint8_t> EncodePC99(const std::vector<std::uint8_t>& image,
                                     const TTrackShape& shape);

// An HFE image (version 1) of the sector dump `image`, laid out as the TI controllers write a
// diskette and as the floppy emulators' own tools make it: FM tracks open with the index mark
// and 16 x FF and move their sector order on by three sectors a track; MFM tracks open with
// 32 x 4E and take their sectors in steps of 11. The CRCs are computed (an HFE image holds the
// bit cells a drive reads), as bit cells at 250 kbit/s (FM cells stored two bits each), each
// side of a track 12,544 bytes, both sides in alternate 256-byte blocks.
std::vector<std::uint8_t> EncodeHFE(const std::vector<std::uint8_t>& image,
                                    const TTrackShape& shape);

// The loaded diskette `disk` in `container`; nothing, with `problem` saying why, when a track
// container cannot hold its shape. Sectors its source lacked are written as zeros.
std::optional<std::vector<std::uint8_t>> EncodeDiskette(const TTIDisk& disk, TContainer container,
                                                        std::string& problem);

// One container a diskette is written in: what the command line calls it (--format), the
// file name extensions that ask for it (lower case, the first one proposed), how the user is
// told it, the file filter of a save dialog, and its writer (none for a sector dump, which
// is the sectors themselves). Adding a container is adding its row to ContainerFormats.
struct TContainerFormat {
    TContainer Kind;
    const char* Name;
    std::vector<const char*> Extensions;
    const char* FmDescription;
    const char* MfmDescription;
    const char* Filter;  // "Description|*.ext"
    std::vector<std::uint8_t> (*Encode)(const std::vector<std::uint8_t>& image,
                                        const TTrackShape& shape);
};

// Every container, the sector dump first.
const std::vector<TContainerFormat>& ContainerFormats();
const TContainerFormat& ContainerFormatOf(TContainer container);
// The container the command line names ("dsk", "pc99", "hfe"); none for another word.
std::optional<TContainer> ContainerNamed(const std::string& name);
// The save dialog's filter of every container, then all files.
std::string ContainerFilter();

// How the user is told the container: "sector dump", "PC99 FM track dump", "HFE image (MFM)".
std::string ContainerDescription(TContainer container, bool fm);

// The container an output file name asks for by its extension (".pc99" or ".tdf" a track
// dump, ".hfe" an HFE image); anything else a sector dump.
TContainer ContainerForName(const std::string& path);

}  // namespace sw
