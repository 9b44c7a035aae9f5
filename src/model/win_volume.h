#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw {

// A hard disk as the hard-disk controllers lay it out. Space is counted in allocation units
// of 1 to 16 sectors, up to 65,535 of them. Sector 0 is the volume record; the allocation
// bitmap follows from sector 1 on, one bit a unit, the lowest unit in a byte's highest bit;
// sectors 32 to 63 hold a copy of both as they were when the disk was formatted. The root
// directory's record is the volume record; every other directory has a record laid out the
// same way ("DIR" in place of the volume's parameters). A directory record names its file
// index (the units of up to 127 descriptor records, sorted by name, and in its last word the
// unit of the directory record) and the records of up to 114 subdirectories, sorted by name.
// Numbers are big-endian words counting units, but for the record count of a descriptor
// record, which is little-endian as on a floppy.
namespace win {
inline constexpr std::size_t kUnitCount = 10;
inline constexpr std::size_t kSectorsPerTrack = 12;
// "WIN" on the first controllers; later the count of units kept for records (divided by 64),
// the step speed (0 to 7; 0 on a SCSI disk) and the reduced-write-current cylinder (divided
// by 8).
inline constexpr std::size_t kMark = 13;
inline constexpr std::size_t kMarkLength = 3;
inline constexpr std::size_t kStepSpeed = 14;
inline constexpr int kFastestStep = 7;
// Bits 15-12: sectors a unit, less one; bits 11-8: heads, less one.
inline constexpr std::size_t kParameters = 16;
inline constexpr std::size_t kFileCount = 22;
inline constexpr std::size_t kFolderCount = 23;
inline constexpr std::size_t kIndexUnit = 24;
inline constexpr std::size_t kFolders = 28;
inline constexpr int kMostFolders = 114;
inline constexpr int kMostFiles = 127;
inline constexpr std::size_t kIndexRecordWord = 254;
inline constexpr char kVolumeMark[] = "WIN";
inline constexpr char kDirectoryMark[] = "DIR";
inline constexpr int kMostSectorsPerUnit = 16;
inline constexpr SectorNumber kFirstBitmapSector = 1;
inline constexpr int kUnitsPerBitmapSector = kSectorSize * 8;
inline constexpr SectorNumber kBackupSector = 32;
inline constexpr SectorNumber kSystemSectors = 64;

// A hard disk's descriptor record: bytes 0 to 27 as a floppy's (bytes 10 and 11 the record
// length of records longer than 255 bytes), then "FI", the previous and the next sibling
// record (units, with their sectors inside the unit in byte 39), the units this record's
// runs hold, the unit of the file index listing the file, the high bits of the sector count
// (byte 38, high nibble) and of the record count (low nibble), and 54 runs of units, each
// its first and last unit.
inline constexpr std::size_t kLongRecordLength = 10;
inline constexpr std::size_t kRecordMark = 28;
inline constexpr std::size_t kPreviousSibling = 30;
inline constexpr std::size_t kNextSibling = 32;
inline constexpr std::size_t kSiblingUnits = 34;
inline constexpr std::size_t kParentIndex = 36;
inline constexpr std::size_t kHighBits = 38;
inline constexpr std::size_t kSiblingOffsets = 39;
inline constexpr std::size_t kRuns = 40;
inline constexpr int kRunsPerRecord = 54;
}  // namespace win

// What a hard disk's volume record says of the disk.
struct TWinVolume {
    std::string Name;  // 10 raw bytes
    int Units = 0;
    int SectorsPerUnit = 1;
    int Heads = 0;
    int SectorsPerTrack = 0;
    int IndexUnit = 0;
    bool FirstVersion = false;  // "WIN" in bytes 13 to 15

    int sectors() const { return Units * SectorsPerUnit; }
    // The sectors the allocation bitmap fills, from sector 1 on.
    int bitmapSectors() const {
        return (Units + win::kUnitsPerBitmapSector - 1) / win::kUnitsPerBitmapSector;
    }
};

// The hard disk whose volume record is `sector0`, when it is one: no floppy's "DSK" mark but
// "WIN" or a step speed of 0 to 7, a printable name, a unit count, a file index inside the
// disk, at most 127 files and 114 subdirectories in the root.
std::optional<TWinVolume> DecodeWinVolume(std::span<const std::uint8_t> sector0);

// Whether the root's file index `index` ends with the root's own unit (0), as every
// directory's index ends with the unit of its record: what tells a hard disk from other
// bytes whose first sector happens to pass DecodeWinVolume.
bool IsRootIndex(std::span<const std::uint8_t> index);

// Sector `n` of the disk; zeros for one the disk does not have.
using TSectorFetch = std::function<const SectorBytes&(SectorNumber)>;

// The sector of a loaded hard disk's root file index, as its volume record names it.
SectorNumber WinRootIndexSector(const TTIDisk& disk);

// Whether the bitmap of the hard-disk image `image` (from sector 1 on, the lowest unit in a
// byte's highest bit) marks unit `unit` used; and marking it used or free.
bool WinUnitUsed(std::span<const std::uint8_t> image, int unit);
void MarkWinUnit(std::span<std::uint8_t> image, int unit, bool used);

// The bitmap from sector 1 on, turned round into TTIDiskInformation's order.
std::vector<std::uint8_t> DecodeWinBitmap(const TWinVolume& volume, const TSectorFetch& sector);

// A hard disk's descriptor record at `address`, with the runs of its sibling records.
TTIFileDescriptorRecord DecodeWinDescriptor(const TWinVolume& volume, SectorNumber address,
                                            const TSectorFetch& sector);

// Fills disk.Directory and disk.Subdirectories from the root down: the root's files, then
// each subdirectory in the order its parent keeps them, its files before its own
// subdirectories. A link that leads nowhere (a unit past the disk's end, a directory met a
// second time) is not followed; an index entry naming a unit past the end keeps its place as
// an empty record, for the check to name.
void DecodeWinDirectories(const TWinVolume& volume, TTIDisk& disk, const TSectorFetch& sector);

}  // namespace sw
