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

// The container `file` holding the disk's bytes `logical` (of the same size) instead: each hunk
// unchanged keeps its packed bytes, each changed one is packed with deflate where the header
// names "zlib" (else stored whole), the map is written anew after them and both checksums
// are made again, as the manager checks them. Nothing, with `problem` saying why, for a
// container DecompressChd does not read or whose metadata does not lie before its hunks.
std::optional<std::vector<std::uint8_t>> RecompressChd(std::span<const std::uint8_t> file,
                                                       std::span<const std::uint8_t> logical,
                                                       std::size_t largest, std::string& problem);

}  // namespace sw
