#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ti_disk.h"
#include "model/track_layout.h"

namespace sw {

// The shape of a loaded diskette as its volume record gives it, checked against its sector
// count; `problem` says why there is none (a shape no track container holds, such as high
// density, or a volume record that disagrees with the sector count).
std::optional<TTrackShape> TrackShapeOf(const TTIDisk& disk, std::string& problem);

// The loaded diskette `disk` in `container`; nothing, with `problem` saying why, when a track
// container cannot hold its shape. Sectors its source lacked are written as zeros.
std::optional<std::vector<std::uint8_t>> EncodeDiskette(const TTIDisk& disk, TContainer container,
                                                        std::string& problem);

// The first bytes of a file the containers are told apart by: one MFM track of a track dump.
inline constexpr std::size_t kIdentifyBytes = 6872;

// One container a diskette is kept in: what the command line calls it (--format), the file
// name extensions that ask for it (lower case, the first one proposed), how the user is told
// it, the file filter of a save dialog, how a file is known to be in it, its reader and its
// writer (none of the three for the sector dump, which is the sectors themselves). A container
// is its own file, reader and writer together over the shared track code (track_layout),
// with its row in ContainerFormats.
struct TContainerFormat {
    TContainer Kind;
    const char* Name;
    std::vector<const char*> Extensions;
    const char* FmDescription;
    const char* MfmDescription;
    const char* Filter;  // "Description|*.ext"
    // Whether a file of `fileSize` bytes whose first bytes are `head` (kIdentifyBytes of them,
    // or the whole of a shorter file) is in this container.
    bool (*Identify)(std::span<const std::uint8_t> head, std::uint64_t fileSize);
    std::uint64_t LargestFile;  // the most bytes of a file the reader reads
    // The sectors of a file the container identified; nothing when they cannot be found, with
    // `problem` saying why when the file is not to be read as a sector dump instead.
    std::optional<TDecodedDiskette> (*Decode)(std::span<const std::uint8_t> file,
                                              std::string& problem);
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
