#pragma once

#include <cstdint>
#include <span>

namespace sw {

// The CRC-16-CCITT (polynomial 0x1021, high bit first) the TI disk controllers compute over a
// mark and its field, from `value` on (0xFFFF at a field's start): what the track readers check
// and the track writers write.
std::uint16_t TrackCrc(std::span<const std::uint8_t> bytes, std::uint16_t value = 0xFFFF);

}  // namespace sw
