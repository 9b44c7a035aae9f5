#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
inline constexpr std::size_t kCreated = 20;      // time word, date word
inline constexpr std::size_t kUpdated = 24;
inline constexpr std::size_t kChain = 28;
inline constexpr int kChainEntries = 76;
inline constexpr std::size_t kChainEntrySize = 3;
static_assert(kChain + kChainEntries * kChainEntrySize == 256);
}  // namespace fdr

// Status flag bits of a file descriptor record and of a TIFILES header.
namespace status {
inline constexpr int kProgram = 0x01;
inline constexpr int kInternal = 0x02;
inline constexpr int kProtected = 0x08;
inline constexpr int kVariable = 0x80;
}  // namespace status

// One sector of a diskette or of a TI file, seen in place in its list: the count of bytes
// filled from the source (256 for a whole sector, fewer for one cut short by the end of a
// PC file, 0 for one beyond it or gathered into a TI file) and the 256 bytes, of which
// those not filled are 0.
struct TTISector {
    int& EndOffset;
    SectorBytes& Contents;
};
struct TTIConstSector {
    const int& EndOffset;
    const SectorBytes& Contents;
};
static_assert(sizeof(SectorBytes) == kSectorSize);

// The sectors of a diskette or of a TI file, all zero when made. A diskette or a damaged
// descriptor record may claim 65,535 sectors where a few hold data, so the sectors are kept
// in chunks that are made only when one of their sectors is written: a sector never written
// reads as zero and costs no memory.
class TSectorList {
public:
    TSectorList() = default;
    explicit TSectorList(std::size_t count) { assignZeroed(count); }
    TSectorList(const TSectorList& other);
    TSectorList& operator=(const TSectorList& other);
    TSectorList(TSectorList&&) noexcept = default;
    TSectorList& operator=(TSectorList&&) noexcept = default;

    // Replaces the list with `count` zero sectors.
    void assignZeroed(std::size_t count);
    void clear() { assignZeroed(0); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // A sector to write; its chunk is made on first use.
    TTISector operator[](std::size_t n);
    TTIConstSector operator[](std::size_t n) const;
    TTISector front() { return (*this)[0]; }
    TTIConstSector front() const { return (*this)[0]; }
    // Whether sector n may hold anything but zeros.
    bool written(std::size_t n) const { return m_chunks[n / kChunkSectors] != nullptr; }
    // The bytes of the sectors from `first` on, `count` of them, as the runs they are kept
    // in, in order, for a reader to fill in one call. Storage made for them is not zeroed
    // first: the reader must call finishFilling with the count of bytes it filled from the
    // start of the first run, before anyone else looks at these sectors.
    std::vector<std::span<std::uint8_t>> runsForFilling(std::size_t first, std::size_t count);
    // Zeroes what the reader did not fill and sets the sectors' EndOffset to the bytes each
    // received.
    void finishFilling(std::size_t first, std::size_t count, std::size_t filled);

private:
    static constexpr std::size_t kChunkSectors = 64;
    // No member initializers: a chunk made for filling is not zeroed first.
    struct TChunk {
        std::array<SectorBytes, kChunkSectors> Contents;
        std::array<int, kChunkSectors> EndOffsets;
    };
    TChunk& chunk(std::size_t index, bool zeroed = true);

    std::vector<std::unique_ptr<TChunk>> m_chunks;
    std::size_t m_size = 0;
};

// One data chain entry: a run of consecutive sectors and the file sector it ends at.
struct TTISegmentGroup {
    std::array<std::uint8_t, fdr::kChainEntrySize> Cluster{};
    int StartSeg = 0;
    int EndOffset = 0;
};

using TTISegmentList = std::array<TTISegmentGroup, fdr::kChainEntries>;

// A run of allocation units a hard disk's file lies in, the first and the last.
struct TUnitRun {
    int First = 0;
    int Last = 0;
};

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
    // The time stamps, each its time word then its date word; 0 where the controller kept
    // none.
    std::uint32_t Created = 0;
    std::uint32_t Updated = 0;
    TTISegmentList SegmentList{};
    // The directory that lists the file, as a path of names joined by periods ("PROGS" on a
    // floppy formatted by a hard-disk controller, "PROGS.BASIC" on a hard disk), trailing
    // blanks trimmed; empty for a file of the root directory.
    std::string Folder;
    // A hard disk's record keeps its data chain as runs of allocation units, first and last,
    // over the record and its siblings (which a file of more runs than one record holds
    // needs); a floppy's record keeps SegmentList instead and leaves these empty.
    std::vector<TUnitRun> UnitRuns;
    std::vector<SectorNumber> SiblingRecords;
};

// A directory below the root. On a floppy formatted by a hard-disk controller the volume
// record names up to three (bytes 20, 32 and 44: ten name bytes, then the sector of its file
// index, which is laid out as sector 1 is). On a hard disk each has a directory record (laid
// out as the volume record, naming its file index and its own subdirectories), nested to
// any depth.
struct TSubdirectory {
    std::string Name;  // its path, names joined by periods, trailing blanks trimmed
    SectorNumber IndexSector = 0;
    SectorNumber RecordSector = 0;  // a hard disk's directory record; 0 on a floppy
};

// Where the volume record keeps its subdirectory entries, and how many it has room for.
namespace subdir {
inline constexpr std::size_t kFirstEntry = 20;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kIndexWord = 10;
inline constexpr int kMostEntries = 3;
}  // namespace subdir

// The subdirectories volume record `sector0` names on a diskette of `sectorCount` sectors:
// entries whose name is printable (no period, blanks only after it) and whose index sector
// lies on the diskette past sector 1. Anything else in those bytes (zeros, a card's mount
// table) names none.
std::vector<TSubdirectory> DecodeSubdirectories(std::span<const std::uint8_t> sector0,
                                                int sectorCount);

// The name a file is listed and found under: its ten name bytes for a file of the diskette's
// index, "DIR.NAME" (trailing blanks trimmed) for a file of a subdirectory.
std::string ListedName(const TTIFileDescriptorRecord& record);

// The directory holding the one at `path` (names joined by periods): "PROGS" for
// "PROGS.BASIC", "" (the root) for a name alone.
std::string ParentPath(const std::string& path);

// The containers a diskette is read from and written in.
enum class TContainer { SectorDump, PC99, HFE };

// How a volume keeps its files: a floppy's (volume record with bitmap in sector 0, file
// index in sector 1) or a hard disk's (volume record, bitmap from sector 1 on, directory
// records, allocation units of up to 16 sectors).
enum class TStructure { Floppy, HardDisk };

// The volume information of sector 0 plus the number of files.
struct TTIDiskInformation {
    TStructure Structure = TStructure::Floppy;
    std::string Diskname;  // 10 raw bytes, trailing blanks kept
    int SectorCount = 0;
    int SectorsPerTrack = 0;
    std::string DSRMark;
    bool DiskProtected = false;
    bool CFVolume = false;
    int TracksPerSide = 0;
    int Sides = 0;
    int Density = 0;
    // One bit per allocation unit, the lowest unit in a byte's lowest bit (a hard disk's bitmap,
    // which keeps the lowest unit in the highest bit, is turned round when read).
    std::vector<std::uint8_t> Bitmap;
    int FileCount = 0;  // those of the file index and of every subdirectory
    // Sectors per bitmap bit, and sectors per cluster number of the data chains.
    int AllocationUnit = 1;
    int ClusterUnit = 1;

    bool unitUsed(int unit) const;
    bool sectorUsed(SectorNumber sector) const;
};

// A loaded diskette: its information, every sector and one record per file.
struct TTIDisk {
    std::string PCName;
    // Where the sectors were decoded from ("PC99 FM track dump", "HFE image (FM)"); empty for
    // a sector dump or a card volume. The notes name sectors missing, found twice or read
    // with a bad CRC.
    std::string Container;
    std::string ContainerNotes;
    // The container itself, which an edit writes back in.
    TContainer ContainerKind = TContainer::SectorDump;
    TTIDiskInformation Info;
    TSectorList SectorList;
    // The sectors the source held whole. Fewer than SectorList holds when the image file is
    // shorter than its information sector says: the rest read as zeros.
    int SectorsPresent = 0;
    bool SectorsRead = false;
    // The files of the file index in its order, then those of each subdirectory in its
    // index's order (Info.FileCount counts the first).
    std::vector<TTIFileDescriptorRecord> Directory;
    std::vector<TSubdirectory> Subdirectories;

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
TTIFileDescriptorRecord DecodeFileDescriptor(SectorNumber address, const SectorBytes& sector);

// Empties the diskette; the sector view stops paging through it.
void ClearCurrentDiskette(TTIDisk& disk, TSectorViewState& view);

// The sum of the data sectors of all files (descriptor records and free sectors not counted).
int UsedDataSectors(const TTIDisk& disk);

// Whether the source held fewer sectors than the information sector counts.
bool IsShortImage(const TTIDisk& disk);
// "50 of 360 sectors present".
std::string SectorsPresentText(const TTIDisk& disk);
// Whether the diskette's sector `sector` was read whole from its source.
bool SectorPresent(const TTIDisk& disk, SectorNumber sector);

// One run of a file's data chain as it lies on the diskette: `Count` file sectors from
// `FileSector` on, stored in the diskette's sectors from `DiskSector` on. Runs follow the
// chain up to its first empty entry or the file's `fileSectors`; a run may name sectors past
// the diskette's end.
struct TFileRun {
    int FileSector = 0;
    SectorNumber DiskSector = 0;
    int Count = 0;
};
std::vector<TFileRun> FileRuns(const TTIDisk& disk, const TTIFileDescriptorRecord& record,
                               int fileSectors);

// The diskette's sectors one after another, as a sector dump holds them; sectors its source
// lacked are zeros.
std::vector<std::uint8_t> SectorDumpOf(const TTIDisk& disk);

// Whether a file's descriptor record or one of its data sectors lies inside the diskette but
// was missing from its source (past the end of a short image).
bool FileReachesPastImage(const TTIDisk& disk, const TTIFileDescriptorRecord& record);

// Index of the file whose name equals `name` once both are padded with blanks to 10
// characters, or of the file of a subdirectory listed as `name` ("DIR.NAME"); -1 when there
// is none.
int FindFile(const TTIDisk& disk, const std::string& name);

}  // namespace sw
