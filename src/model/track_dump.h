#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/track_layout.h"

namespace sw {

struct TContainerFormat;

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

// The PC99 track dump's row of the container table.
const TContainerFormat& PC99Container();

}  // namespace sw
