#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sw {

// MAME's CHD container of a hard disk, version 5: a 124-byte header (the tag "MComprHD", the
// header length, the version, four compressor codes, the disk's logical size, where the hunk
// map and the metadata lie, the hunk and unit sizes), a map of one 4-byte entry a hunk, and
// metadata, among it the disk's geometry ("CYLS:615,HEADS:2,SECS:32,BPS:256"). Every number
// is big-endian. With no compressor, a map entry is the hunk's place in the file counted in
// hunks, 0 for a hunk never written (zeros).
namespace chd {
inline constexpr char kTag[] = "MComprHD";
inline constexpr std::size_t kTagLength = 8;
inline constexpr std::size_t kHeaderV5 = 124;
inline constexpr std::size_t kCompressors = 16;  // four codes
inline constexpr std::size_t kLogicalBytes = 32;
inline constexpr std::size_t kMapOffset = 40;
inline constexpr std::size_t kMetaOffset = 48;
inline constexpr std::size_t kHunkBytes = 56;
inline constexpr std::size_t kUnitBytes = 60;
inline constexpr std::uint32_t kHardDiskMetadata = 0x47444444;  // "GDDD"
inline constexpr std::size_t kMetadataHeader = 16;  // tag, flags and length, next, parent
}  // namespace chd

// Reads up to out.size() bytes of the container at `offset`; yields the count read.
using TChdRead = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The reader of a container held in memory, which must outlive it.
TChdRead ChdReaderOf(std::span<const std::uint8_t> file);

struct TChdHardDisk {
    std::uint64_t LogicalBytes = 0;
    std::uint32_t HunkBytes = 0;
    std::uint32_t UnitBytes = 0;
    std::uint64_t MapOffset = 0;
    std::vector<std::uint32_t> Map;  // each hunk's place in the file, in hunks; 0: zeros
    // The geometry the metadata gives; 0 where it gives none.
    int Cylinders = 0;
    int Heads = 0;
    int SectorsPerTrack = 0;
    int BytesPerSector = 0;
};

// Whether the first bytes of a file are a CHD's tag.
bool IsChd(std::span<const std::uint8_t> head);

// Decodes the container of `fileSize` bytes `read` gives. A container this reader does not
// read is refused, `problem` saying why: another version ("version 4; only version 5 is
// read"), compressed hunks ("its hunks are compressed (zlib, lzma): only uncompressed CHDs
// are read"), a header, map or hunk size that does not fit the file.
std::optional<TChdHardDisk> DecodeChd(const TChdRead& read, std::uint64_t fileSize,
                                      std::string& problem);

// Reads the disk's bytes from logical `offset` into `out`, hunk by hunk; a hunk never written
// reads as zeros, as do bytes past the disk's end. Yields the count of the disk's bytes read.
std::size_t ReadChdBytes(const TChdRead& read, const TChdHardDisk& disk, std::uint64_t offset,
                         std::span<std::uint8_t> out);

// The container `file` (decoded as `disk`) holding the disk's bytes `logical` instead, kept
// as it is otherwise, as the emulator writes to a hard disk: each hunk written where the map
// puts it, a hunk never written before and no longer zeros added at the file's end (the map
// then naming it), and a hunk emptied at the file's end dropped again (its entry back to 0);
// the header, its checksums (which an uncompressed container leaves unchecked), the metadata
// and every other byte as they were. Nothing, with `problem`
// saying why, when `logical` is not the disk's size or a map entry puts a hunk over the
// header or the map.
std::optional<std::vector<std::uint8_t>> RewriteChd(std::vector<std::uint8_t> file,
                                                    const TChdHardDisk& disk,
                                                    std::span<const std::uint8_t> logical,
                                                    std::string& problem);

}  // namespace sw
