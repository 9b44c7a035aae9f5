#include "model/ti_disk.h"

#include <algorithm>
#include <cstdio>

#include "model/byte_reader.h"

namespace sw {

// Bits count from the lowest of each byte, so unit 10 is bit 2 of byte 1. A unit past the end of
// the bitmap counts as unused.
bool TTIDiskInformation::unitUsed(int unit) const {
    if (unit < 0) {
        return false;
    }
    const auto index = static_cast<std::size_t>(unit / 8);
    return index < Bitmap.size() && (Bitmap[index] >> (unit % 8) & 1) != 0;
}

// With 4 sectors per unit, sectors 8 to 11 all ask for unit 2. The lower bound of 1 keeps an
// AllocationUnit of 0 from dividing by zero.
bool TTIDiskInformation::sectorUsed(SectorNumber sector) const {
    return sector >= 0 && unitUsed(sector / std::max(1, AllocationUnit));
}

TSectorList::TSectorList(const TSectorList& other) {
    *this = other;
}

TSectorList& TSectorList::operator=(const TSectorList& other) {
    // Without this test, assigning a list to itself would drop its chunks before they were copied.
    if (this != &other) {
        assignZeroed(other.m_size);
        for (std::size_t i = 0; i < m_chunks.size(); ++i) {
            // A chunk the other list never made stays unmade here too, so the copy takes no more
            // memory than the original.
            if (other.m_chunks[i]) {
                m_chunks[i] = std::make_unique<TChunk>(*other.m_chunks[i]);
            }
        }
    }
    return *this;
}

void TSectorList::assignZeroed(std::size_t count) {
    // Clearing first destroys the old chunks; resizing alone would keep them and their data. The
    // chunk count is rounded up: 360 sectors need 6 chunks of 64.
    m_chunks.clear();
    m_chunks.resize((count + kChunkSectors - 1) / kChunkSectors);
    m_size = count;
}

TSectorList::TChunk& TSectorList::chunk(std::size_t index, bool zeroed) {
    std::unique_ptr<TChunk>& slot = m_chunks[index];
    if (!slot) {
        // The parentheses decide: `new TChunk()` zeroes the chunk, while `new TChunk` leaves its
        // bytes undefined until someone fills them.
        slot.reset(zeroed ? new TChunk() : new TChunk);
    }
    return *slot;
}

TTISector TSectorList::operator[](std::size_t n) {
    TChunk& held = chunk(n / kChunkSectors);
    return {held.EndOffsets[n % kChunkSectors], held.Contents[n % kChunkSectors]};
}

TTIConstSector TSectorList::operator[](std::size_t n) const {
    // Reading must not make a chunk, so all sectors of an unmade one share this zero sector. Being
    // static, it outlives the references handed out.
    static const SectorBytes kZeroSector{};
    static const int kNothingFilled = 0;
    const TChunk* held = m_chunks[n / kChunkSectors].get();
    if (held == nullptr) {
        return {kNothingFilled, kZeroSector};
    }
    return {held->EndOffsets[n % kChunkSectors], held->Contents[n % kChunkSectors]};
}

std::vector<std::span<std::uint8_t>> TSectorList::runsForFilling(std::size_t first,
                                                                 std::size_t count) {
    std::vector<std::span<std::uint8_t>> runs;
    for (std::size_t n = first; n < first + count;) {
        const std::size_t index = n / kChunkSectors;
        // A run ends at the chunk's edge: 10 sectors from sector 60 on become a run of 4 in chunk
        // 0 and a run of 6 in chunk 1.
        const std::size_t inChunk = std::min(kChunkSectors - n % kChunkSectors, first + count - n);
        // This must be asked before chunk() fills the slot. A chunk that already existed keeps its
        // sectors outside the run, so only a new one is zeroed around it.
        const bool made = m_chunks[index] == nullptr;
        TChunk& held = chunk(index, false);
        if (made) {
            // Only the run is left for the reader; the rest of a new chunk is zeroed now.
            const std::size_t from = n % kChunkSectors;
            std::fill(held.Contents.begin(), held.Contents.begin() + from, SectorBytes{});
            std::fill(held.Contents.begin() + from + inChunk, held.Contents.end(), SectorBytes{});
            held.EndOffsets.fill(0);
        }
        runs.emplace_back(held.Contents[n % kChunkSectors].data(), inChunk * kSectorSize);
        n += inChunk;
    }
    return runs;
}

void TSectorList::finishFilling(std::size_t first, std::size_t count, std::size_t filled) {
    const std::size_t whole = std::min(count, filled / kSectorSize);
    // The whole sectors, a chunk's stretch at a time.
    for (std::size_t n = first; n < first + whole;) {
        const std::size_t inChunk = std::min(kChunkSectors - n % kChunkSectors, first + whole - n);
        // The chunk is used without a null test, which relies on runsForFilling having made it for
        // the same range.
        int* offsets = m_chunks[n / kChunkSectors]->EndOffsets.data() + n % kChunkSectors;
        std::fill_n(offsets, inChunk, kSectorSize);
        n += inChunk;
    }
    // The sector cut short, then those the reader did not reach.
    for (std::size_t n = first + whole; n < first + count; ++n) {
        // For 4 sectors and 600 bytes filled, two sectors are whole, the third gets 88 and is
        // zeroed from byte 88 on, and the fourth gets 0 and is zeroed entirely.
        const std::size_t got = n == first + whole ? filled % kSectorSize : 0;
        const TTISector sector = (*this)[n];
        sector.EndOffset = static_cast<int>(got);
        std::fill(sector.Contents.begin() + static_cast<std::ptrdiff_t>(got), sector.Contents.end(),
                  0);
    }
}

void TTIDisk::clear() {
    PCName.clear();
    Container.clear();
    ContainerNotes.clear();
    ContainerKind = TContainer::SectorDump;
    Info = TTIDiskInformation{};
    Info.Diskname = kNoDiskName;
    SectorList.clear();
    SectorsPresent = 0;
    SectorsRead = false;
    Directory.clear();
    Subdirectories.clear();
}

std::vector<TSubdirectory> DecodeSubdirectories(std::span<const std::uint8_t> sector0,
                                                int sectorCount) {
    std::vector<TSubdirectory> found;
    for (int k = 0; k < subdir::kMostEntries; ++k) {
        const std::size_t at =
            subdir::kFirstEntry + static_cast<std::size_t>(k) * subdir::kEntrySize;
        if (at + subdir::kEntrySize > sector0.size()) {
            break;
        }
        std::string name(reinterpret_cast<const char*>(sector0.data() + at), fdr::kNameLength);
        const std::size_t end = name.find_last_not_of(' ');
        bool named = end != std::string::npos;
        for (std::size_t i = 0; named && i <= end; ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            named = c > ' ' && c <= '~' && c != '.';
        }
        const SectorNumber index =
            sector0[at + subdir::kIndexWord] << 8 | sector0[at + subdir::kIndexWord + 1];
        if (named && index >= 2 && index < sectorCount) {
            found.push_back({name.substr(0, end + 1), index});
        }
    }
    return found;
}

std::string ListedName(const TTIFileDescriptorRecord& record) {
    if (record.Folder.empty()) {
        return record.Filename;
    }
    const std::size_t end = record.Filename.find_last_not_of(' ');
    return record.Folder + "." + record.Filename.substr(0, end == std::string::npos ? 0 : end + 1);
}

std::string ParentPath(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

// Three bytes pack two 12-bit numbers, with the middle byte shared: its low half tops StartSeg and
// its high half is the bottom of EndOffset. Bytes 0x22, 0x50, 0x01 give StartSeg 34 and EndOffset
// 21.
void DecodeCluster(TTISegmentGroup& group) {
    const int b0 = group.Cluster[0];
    const int b1 = group.Cluster[1];
    const int b2 = group.Cluster[2];
    group.StartSeg = b0 + 256 * (b1 & 0x0F);
    group.EndOffset = 16 * b2 + (b1 >> 4);
}

namespace {

// The type texts by whole status value; "%3d" takes the record length.
const char* fileTypePattern(int statusFlag) {
    // The whole value is matched, not single bits, so a status with any further bit set has no
    // text.
    switch (statusFlag) {
        case 0:
            return "DF%3d U";
        case 1:
            return "IMAGE U";
        case 2:
            return "IF%3d U";
        case 8:
            return "DF%3d P";
        case 9:
            return "IMAGE P";
        case 10:
            return "IF%3d P";
        case 128:
            return "DV%3d U";
        case 130:
            return "IV%3d U";
        case 136:
            return "DV%3d P";
        case 138:
            return "IV%3d P";
        default:
            return nullptr;
    }
}

}  // namespace

std::string MakeFileType(int statusFlag, int recordLength) {
    const char* pattern = fileTypePattern(statusFlag);
    if (pattern == nullptr) {
        return {};
    }
    // The program patterns hold no number and are returned as they are. The others pad the length
    // to three places: status 128 with length 80 gives "DV 80 U".
    if ((statusFlag & status::kProgram) != 0) {
        return pattern;
    }
    char text[32];
    std::snprintf(text, sizeof text, pattern, recordLength);
    return text;
}

// Words 2, 3, 0, 5 yield only 2 and 3. The addresses are not compared with the diskette's size,
// which is left to the caller.
std::vector<SectorNumber> ScanFileIndex(std::span<const std::uint8_t> sector1) {
    const ByteReader reader(sector1);
    std::vector<SectorNumber> addresses;
    for (int k = 0; k < fdi::kMaxEntries; ++k) {
        const SectorNumber address = reader.wordBE(2 * static_cast<std::size_t>(k));
        if (address == 0) {
            break;
        }
        addresses.push_back(address);
    }
    return addresses;
}

TTIFileDescriptorRecord DecodeFileDescriptor(SectorNumber address, const SectorBytes& sector) {
    const ByteReader reader(sector);
    TTIFileDescriptorRecord record;
    record.Address = address;
    record.Filename = reader.text(fdr::kName, fdr::kNameLength);
    record.StatusFlag = reader.byte(fdr::kStatus);
    record.RecordsPerSector = reader.byte(fdr::kRecordsPerSector);
    record.SectorCount = reader.wordBE(fdr::kSectorCount);
    record.LastByteInLastSector = reader.byte(fdr::kEofOffset);
    record.Recordlength = reader.byte(fdr::kRecordLength);
    record.NumberRecordsSectors = reader.wordLE(fdr::kRecordCount);
    record.Created = static_cast<std::uint32_t>(reader.wordBE(fdr::kCreated)) << 16 |
                     reader.wordBE(fdr::kCreated + 2);
    record.Updated = static_cast<std::uint32_t>(reader.wordBE(fdr::kUpdated)) << 16 |
                     reader.wordBE(fdr::kUpdated + 2);
    // The chain lies wholly inside the sector (fdr::kChain's assertion), so its bytes are
    // copied straight from the sector's array.
    static_assert(fdr::kChain + fdr::kChainEntries * fdr::kChainEntrySize <= kSectorSize);
    // An entry of three zero bytes is an empty run, as the record's entries start out; most
    // chains are a few entries followed by such.
    const std::uint8_t* entry = sector.data() + fdr::kChain;
    for (TTISegmentGroup& group : record.SegmentList) {
        if ((entry[0] | entry[1] | entry[2]) != 0) {
            std::copy_n(entry, fdr::kChainEntrySize, group.Cluster.begin());
            DecodeCluster(group);
        }
        entry += fdr::kChainEntrySize;
    }
    return record;
}

// Only the diskette flag is dropped; the current sector, the file view and the map keep their
// values.
void ClearCurrentDiskette(TTIDisk& disk, TSectorViewState& view) {
    disk.clear();
    view.DiskSectorsShown = false;
}

int UsedDataSectors(const TTIDisk& disk) {
    int used = 0;
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        used += record.SectorCount;
    }
    return used;
}

bool IsShortImage(const TTIDisk& disk) {
    return disk.SectorsRead && disk.SectorsPresent < static_cast<int>(disk.SectorList.size());
}

std::string SectorsPresentText(const TTIDisk& disk) {
    return std::to_string(disk.SectorsPresent) + " of " + std::to_string(disk.SectorList.size()) +
           " sectors present";
}

// The range is tested first because the list's own access does not check it. A sector in an unmade
// chunk has EndOffset 0 and so counts as absent.
bool SectorPresent(const TTIDisk& disk, SectorNumber sector) {
    return sector >= 0 && static_cast<std::size_t>(sector) < disk.SectorList.size() &&
           disk.SectorList[static_cast<std::size_t>(sector)].EndOffset == kSectorSize;
}

std::vector<TFileRun> FileRuns(const TTIDisk& disk, const TTIFileDescriptorRecord& record,
                               int fileSectors) {
    std::vector<TFileRun> runs;
    int next = 0;  // the first file sector the next run fills
    if (!record.UnitRuns.empty()) {
        // A hard disk's runs follow each other in the file, each whole allocation units.
        const long long unit = std::max(1, disk.Info.ClusterUnit);
        for (const TUnitRun& run : record.UnitRuns) {
            if (next >= fileSectors) {
                break;
            }
            const long long count =
                std::min((static_cast<long long>(run.Last) - run.First + 1) * unit,
                         static_cast<long long>(fileSectors - next));
            if (count > 0) {
                runs.push_back(
                    {next, static_cast<SectorNumber>(run.First * unit), static_cast<int>(count)});
                next += static_cast<int>(count);
            }
        }
        return runs;
    }
    for (const TTISegmentGroup& group : record.SegmentList) {
        if (group.StartSeg == 0 || next >= fileSectors) {
            break;
        }
        const int last = std::min(group.EndOffset, fileSectors - 1);
        // Cluster numbers count allocation units on a large diskette; the run's sectors
        // follow each other from the unit's first.
        if (last >= next) {
            runs.push_back({next, group.StartSeg * disk.Info.ClusterUnit, last - next + 1});
        }
        next = std::max(next, group.EndOffset + 1);
    }
    return runs;
}

std::vector<std::uint8_t> SectorDumpOf(const TTIDisk& disk) {
    std::vector<std::uint8_t> image;
    image.reserve(disk.SectorList.size() * kSectorSize);
    for (std::size_t s = 0; s < disk.SectorList.size(); ++s) {
        const SectorBytes& sector = disk.SectorList[s].Contents;
        image.insert(image.end(), sector.begin(), sector.end());
    }
    return image;
}

bool FileReachesPastImage(const TTIDisk& disk, const TTIFileDescriptorRecord& record) {
    const auto diskSectors = static_cast<SectorNumber>(disk.SectorList.size());
    // A hard disk comes from a raw image or a CHD, which hold its first sectors: those past
    // them are missing, read or not (a listing reads only the records).
    const bool prefix = disk.Info.Structure == TStructure::HardDisk;
    const auto missing = [&](SectorNumber sector) {
        return sector < diskSectors &&
               (prefix ? sector >= disk.SectorsPresent : !SectorPresent(disk, sector));
    };
    if (!IsShortImage(disk)) {
        return false;
    }
    if (missing(record.Address)) {
        return true;
    }
    for (const TFileRun& run : FileRuns(disk, record, record.SectorCount)) {
        for (int k = 0; k < run.Count; ++k) {
            if (missing(run.DiskSector + k)) {
                return true;
            }
        }
    }
    return false;
}

int FindFile(const TTIDisk& disk, const std::string& name) {
    std::string wanted = name;
    if (wanted.size() < fdr::kNameLength) {
        wanted.resize(fdr::kNameLength, ' ');
    }
    const std::string listed = name.substr(0, name.find_last_not_of(' ') + 1);
    for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
        const TTIFileDescriptorRecord& record = disk.Directory[i];
        if (record.Folder.empty() ? record.Filename == wanted : ListedName(record) == listed) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace sw
