#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/sector_view_state.h"

namespace sw {

inline constexpr int kSectorSize = 256;
using SectorNumber = int;
using SectorBytes = std::array<std::uint8_t, kSectorSize>;

// Sector 0: the volume information block.
namespace vib {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kNameLength = 10;
inline constexpr std::size_t kSectorCount = 10;  // big-endian word
inline constexpr std::size_t kSectorsPerTrack = 12;
inline constexpr std::size_t kMark = 13;
inline constexpr std::size_t kMarkLength = 3;
inline constexpr std::size_t kProtection = 16;
inline constexpr std::size_t kTracksPerSide = 17;
inline constexpr std::size_t kSides = 18;
inline constexpr std::size_t kDensity = 19;
inline constexpr std::size_t kBitmap = 56;
inline constexpr std::size_t kBitmapBytes = kSectorSize - kBitmap;  // 200 bytes: 1600 sectors
inline constexpr std::uint8_t kProtectedByte = 0x50;                // 'P'
inline constexpr char kDiskMark[] = "DSK";
static_assert(kBitmap + kBitmapBytes == kSectorSize);
}  // namespace vib

// Sector 1: the file descriptor index, big-endian sector numbers ending at the first 0.
namespace fdi {
inline constexpr SectorNumber kSector = 1;
inline constexpr int kMaxEntries = kSectorSize / 2;
}  // namespace fdi

// A file descriptor record, one sector per file.
namespace fdr {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kNameLength = 10;
inline constexpr std::size_t kStatus = 12;
inline constexpr std::size_t kRecordsPerSector = 13;
inline constexpr std::size_t kSectorCount = 14;  // big-endian word
inline constexpr std::size_t kEofOffset = 16;
inline constexpr std::size_t kRecordLength = 17;
inline constexpr std::size_t kRecordCount = 18;  // little-endian word
inline constexpr std::size_t kChain = 28;
inline constexpr int kChainEntries = 75;
inline constexpr std::size_t kChainEntrySize = 3;
static_assert(kChain + kChainEntries * kChainEntrySize == 253);
}  // namespace fdr

// Status flag bits of a file descriptor record and of a TIFILES header.
namespace status {
inline constexpr int kProgram = 0x01;
inline constexpr int kInternal = 0x02;
inline constexpr int kProtected = 0x08;
inline constexpr int kVariable = 0x80;
}  // namespace status

// One sector of a diskette or of a TI file.
struct TTISector {
    int EndOffset = 0;  // bytes filled from the source; the rest of Contents is 0
    SectorBytes Contents{};
};
static_assert(sizeof(SectorBytes) == kSectorSize);

// One data chain entry: a run of consecutive sectors and the file sector it ends at.
struct TTISegmentGroup {
    std::array<std::uint8_t, fdr::kChainEntrySize> Cluster{};
    int StartSeg = 0;
    int EndOffset = 0;
};

using TTISegmentList = std::array<TTISegmentGroup, fdr::kChainEntries>;

// One file of a diskette, decoded from its descriptor record.
struct TTIFileDescriptorRecord {
    SectorNumber Address = 0;
    std::string Filename;  // 10 raw bytes, trailing blanks kept
    int StatusFlag = 0;
    int RecordsPerSector = 0;
    int SectorCount = 0;
    int LastByteInLastSector = 0;
    int Recordlength = 0;
    int NumberRecordsSectors = 0;
    TTISegmentList SegmentList{};
};

// The volume information of sector 0 plus the number of files.
struct TTIDiskInformation {
    std::string Diskname;  // 10 raw bytes, trailing blanks kept
    int SectorCount = 0;
    int SectorsPerTrack = 0;
    std::string DSRMark;
    bool DiskProtected = false;
    bool CFVolume = false;
    int TracksPerSide = 0;
    int Sides = 0;
    int Density = 0;
    std::vector<std::uint8_t> Bitmap;
    int FileCount = 0;

    bool sectorUsed(SectorNumber sector) const;
};

// A loaded diskette: its information, every sector and one record per file.
struct TTIDisk {
    std::string PCName;
    TTIDiskInformation Info;
    std::vector<TTISector> SectorList;
    bool SectorsRead = false;
    std::vector<TTIFileDescriptorRecord> Directory;

    TTIDisk() { clear(); }
    void clear();
};

inline const std::string kNoDiskName = "NO TI DISK";

// Fills StartSeg and EndOffset from the three Cluster bytes.
void DecodeCluster(TTISegmentGroup& group);

// The short type text of a status flag and record length ("DV 80 U", "IMAGE P", ...);
// empty for a status without one.
std::string MakeFileType(int statusFlag, int recordLength);

// The sector numbers listed in the file descriptor index (sector 1).
std::vector<SectorNumber> ScanFileIndex(std::span<const std::uint8_t> sector1);

// A file descriptor record decoded from its sector's bytes.
TTIFileDescriptorRecord DecodeFileDescriptor(SectorNumber address,
                                             std::span<const std::uint8_t> sector);

// Empties the diskette; the sector view stops paging through it.
void ClearCurrentDiskette(TTIDisk& disk, TSectorViewState& view);

// The sum of the data sectors of all files (descriptor records and free sectors not counted).
int UsedDataSectors(const TTIDisk& disk);

// Index of the file whose name equals `name` once both are padded with blanks to 10
// characters; -1 when there is none.
int FindFile(const TTIDisk& disk, const std::string& name);

}  // namespace sw
