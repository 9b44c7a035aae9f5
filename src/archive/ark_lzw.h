#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sw {

// The LZW coding a compressed archive is stored in: codes of 9 bits growing to 12, written
// from the high bit down; code 256 clears the table (and comes first), 257 ends the stream,
// new strings take the codes from 258. The coder widens its codes once the next free code no
// longer fits; at 12 bits with the table full it writes 256 and starts again at 9.
namespace ark_lzw {
inline constexpr int kReset = 256;
inline constexpr int kDone = 257;
inline constexpr int kFirstFree = 258;
inline constexpr int kFirstWidth = 9;
inline constexpr int kLastWidth = 12;
}  // namespace ark_lzw

// Whether `stream` opens with the clear code's nine bits, 1 0000 0000, as every packed
// archive does.
bool StartsWithClearCode(std::span<const std::uint8_t> stream);

// What a stream unpacks to, and where it broke: empty when it ended with its end code;
// otherwise why it stopped ("the stream ends without its end code", "code 700 at bit 4,113
// names no string yet", "it unpacks to more than 33,554,432 bytes"), the bytes before that
// kept.
struct TLzwUnpacked {
    std::vector<std::uint8_t> Bytes;
    std::string Problem;
};

// Unpacks `stream`, bytes after its end code ignored, stopping at `limit` bytes of output.
TLzwUnpacked LzwUnpack(std::span<const std::uint8_t> stream, std::size_t limit);

// Packs `bytes` as the archiver does: the clear code, the codes, the end code, the last byte
// filled with zero bits.
std::vector<std::uint8_t> LzwPack(std::span<const std::uint8_t> bytes);

}  // namespace sw
