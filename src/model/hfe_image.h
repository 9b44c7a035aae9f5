#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/track_dump.h"

namespace sw {

// What the first bytes of a file say about it as an HFE image.
enum class THfeKind { NotHfe, Version1, Version3 };
THfeKind HfeKindOf(std::span<const std::uint8_t> head);

// Decodes an HFE image ("HXCPICFE"): the FM or MFM bit cells of every track and side, the
// sectors found by their ID address marks and placed as in a PC99 track dump. Sectors whose
// data CRC is wrong are still read and named. Nothing, with `problem` saying why, when the
// header points outside the file or no sector is found.
std::optional<TDecodedDiskette> DecodeHFE(std::span<const std::uint8_t> file, std::string& problem);

}  // namespace sw
