#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

// PC files packed on the PC: a .zip or .7z holding files, or one file packed with gzip, xz or
// bzip2. They are read through the system's libarchive; nothing here inflates by hand.
// A compressed CHD (the emulator's container of a hard disk, its hunks packed) is read as a
// packing of one file, the disk's sectors.
enum class TPackKind { None, Zip, SevenZip, Gzip, Xz, Bzip2, Chd };

// The kind the first bytes of a PC file show; None for anything else.
TPackKind PackKindOf(std::span<const std::uint8_t> head);
// The kind of the PC file at `path`; a file that cannot be read raises TIoError.
TPackKind PackKindOfFile(const std::string& path);
const char* PackKindName(TPackKind kind);  // "zip", "7z", "gzip", "xz", "bzip2", "chd"

// The most one entry is unpacked to in memory: an entry that would be larger is refused
// there, so that a small file that unpacks without end cannot fill the memory.
inline constexpr std::size_t kLargestUnpackedEntry = std::size_t{64} << 20;
// A card image, which holds many volumes, may be unpacked to at most this.
inline constexpr std::size_t kLargestUnpackedCard = std::size_t{1} << 30;
// A hard disk in a compressed CHD, to the largest a hard disk is (65,535 units of 16 sectors).
inline constexpr std::size_t kLargestUnpackedHardDisk = std::size_t{65535} * 16 * 256;

// One file a packed file holds: its name inside (a file packed alone takes the PC file's name
// without the packing's extension), its size as the packed file states it (-1 where it does
// not), and whether it is packed itself (opened one level only).
struct TPackedEntry {
    std::string Name;
    long long Size = -1;
    bool Packed = false;
};

// Why a packed file, or an entry of one, is not opened: damaged, nested, too large.
class TPackedRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The files `path` holds, in its order; folders left out. A packed file that cannot be read
// raises TIoError (the file) or TPackedRefusal (its contents).
std::vector<TPackedEntry> ListPackedFile(const std::string& path);

// The bytes of the entry `name` of `path`, at most `limit` of them; one larger, one packed
// itself, or one not there is refused with TPackedRefusal saying so.
std::vector<std::uint8_t> UnpackEntry(const std::string& path, const std::string& name,
                                      std::size_t limit = kLargestUnpackedEntry);

// `bytes` packed as one file named `name` in the packing `kind` (not None), as the packing
// tools write it.
std::vector<std::uint8_t> PackBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                    TPackKind kind);

// The same from a packed file's bytes in memory (what the fuzzer feeds).
std::vector<TPackedEntry> ListPackedBytes(std::span<const std::uint8_t> bytes,
                                          const std::string& name);
std::vector<std::uint8_t> UnpackEntryOfBytes(std::span<const std::uint8_t> bytes,
                                             const std::string& name, const std::string& entry,
                                             std::size_t limit = kLargestUnpackedEntry);

}  // namespace sw
