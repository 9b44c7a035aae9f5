#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/track_layout.h"

namespace sw {

struct TContainerFormat;

// What the first bytes of a file say about it as an HFE image.
enum class THfeKind { NotHfe, Version1, Version3 };
THfeKind HfeKindOf(std::span<const std::uint8_t> head);

// Decodes an HFE image ("HXCPICFE"): the FM or MFM bit cells of every track and side, the
// sectors found by their ID address marks and placed as in a PC99 track dump. Sectors whose
// data CRC is wrong are still read and named. Nothing, with `problem` saying why, when the
// header points outside the file or no sector is found.
std::optional<TDecodedDiskette> DecodeHFE(std::span<const std::uint8_t> file, std::string& problem);

// An HFE image (version 1) of the sector dump `image`, laid out as the TI controllers write a
// diskette and as the floppy emulators' own tools make it: FM tracks open with the index mark
// and 16 x FF and move their sector order on by three sectors a track; MFM tracks open with
// 32 x 4E and take their sectors in steps of 11. The CRCs are computed (an HFE image holds the
// bit cells a drive reads), as bit cells at 250 kbit/s (FM cells stored two bits each), each
// side of a track 12,544 bytes, both sides in alternate 256-byte blocks.
std::vector<std::uint8_t> EncodeHFE(const std::vector<std::uint8_t>& image,
                                    const TTrackShape& shape);

// The HFE image's row of the container table.
const TContainerFormat& HfeContainer();

}  // namespace sw
