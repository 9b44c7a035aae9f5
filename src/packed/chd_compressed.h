#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sw {

// MAME's CHD container of version 5 with compressed hunks, as its manager writes hard disks:
// a map packed with a Huffman code of its own (each hunk's kind, then its length, place and
// CRC-16 as bit fields), and hunks packed by one of up to four codecs the header names. The
// codecs read here are deflate ("zlib"), LZMA ("lzma") and the container's own Huffman code
// ("huff"); a hunk may also be stored whole or be a copy of an earlier hunk.

// Whether the first bytes of a file are a CHD of version 5 that names a compressor.
bool IsCompressedChd(std::span<const std::uint8_t> head);

// The disk's bytes, at most `largest` of them; nothing, with `problem` saying why, for a
// container this reader does not read (a codec it lacks, such as FLAC, named; a hunk taken
// from a parent CHD) or that is damaged (a map or hunk whose CRC does not hold).
std::optional<std::vector<std::uint8_t>> DecompressChd(std::span<const std::uint8_t> file,
                                                       std::size_t largest, std::string& problem);

}  // namespace sw
