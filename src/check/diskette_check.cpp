#include "check/diskette_check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "model/byte_reader.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/records.h"
#include "model/sector_source.h"
#include "model/track_order.h"
#include "model/win_volume.h"

namespace sw {

namespace {

// One bit stands for one allocation unit, so this is also the largest number of units the bitmap
// can describe.
constexpr int kBitmapBits = static_cast<int>(vib::kBitmapBytes) * 8;

// What one pass over the index and the descriptor records finds out.
struct TScan {
    // The smaller of the stated count and the sectors loaded. It is also the size of Owners, so a
    // sector number must be below it before it is used as an index there.
    int Sectors = 0;
    // Sectors to one bitmap bit, kept at 1 or more so that units() never divides by zero.
    int Unit = 1;
    // Indexed by sector number. The first claim on a sector sets its owner and later ones do not
    // replace it.
    std::vector<TSectorOwner> Owners;
    std::vector<bool> Valid;            // the index entry names a descriptor record of its own
    std::vector<int> ChainCounts;       // data sectors each file's chain holds
    std::vector<SectorNumber> PastEnd;  // the first sector past the end a chain names; -1: none
    std::map<std::pair<int, int>, std::vector<SectorNumber>> SharedBy;  // (file, file) -> sectors
    std::vector<SectorNumber> SystemShared;  // sectors 0 and 1 a file's chain names
    // Runs parallel to SystemShared: the file at position k is the one that named the sector at
    // position k.
    std::vector<int> SystemSharers;
    std::vector<std::pair<int, int>> Duplicates;  // index entries naming one record
    // Directory positions whose address is below 2 or not below Sectors.
    std::vector<int> BadEntries;
    bool IndexSorted = true;

    // Rounds up, so a partly filled last unit counts: 1441 sectors in units of 2 make 721 units.
    int units() const { return (Sectors + Unit - 1) / Unit; }
};

std::string trimmedName(const TTIFileDescriptorRecord& record) {
    return TrimTI(ListedName(record));
}

// Gives a free sector to its first claimant. A claim by another file leaves that owner in place,
// marks the sector shared and records the conflict, so the order of calls decides which file is
// shown as the owner. The caller must have checked that `sector` is in range.
void claim(TScan& scan, SectorNumber sector, TOwnerKind kind, int file, int fileSector,
           int fileSectors) {
    TSectorOwner& owner = scan.Owners[static_cast<std::size_t>(sector)];
    if (owner.Kind == TOwnerKind::Free) {
        owner = {kind, file, fileSector, fileSectors, false};
        return;
    }
    // Sectors 0 and 1 get their owners before any file is followed, so a file that reaches them
    // ends here and not in SharedBy, which holds pairs of files.
    if (owner.Kind == TOwnerKind::Volume || owner.Kind == TOwnerKind::Index) {
        scan.SystemShared.push_back(sector);
        scan.SystemSharers.push_back(file);
        owner.Shared = true;
        return;
    }
    if (owner.File != file) {
        owner.Shared = true;
        // The lower file number goes first, so files 2 and 5 meeting in either order add to the
        // one key (2, 5).
        scan.SharedBy[{std::min(owner.File, file), std::max(owner.File, file)}].push_back(sector);
    }
}

TScan scan(const TTIDisk& disk) {
    TScan result;
    result.Sectors = std::min(disk.Info.SectorCount, static_cast<int>(disk.SectorList.size()));
    result.Sectors = std::max(result.Sectors, 0);
    result.Unit = std::max(1, disk.Info.AllocationUnit);
    result.Owners.assign(static_cast<std::size_t>(result.Sectors), TSectorOwner{});
    if (result.Sectors > 0) {
        result.Owners[0].Kind = TOwnerKind::Volume;
    }
    const bool hardDisk = disk.Info.Structure == TStructure::HardDisk;
    if (hardDisk) {
        // The volume record, the bitmap and their copy as formatted fill sectors 0 to 63.
        for (SectorNumber s = 1; s < std::min(result.Sectors, win::kSystemSectors); ++s) {
            result.Owners[static_cast<std::size_t>(s)].Kind = TOwnerKind::Volume;
        }
    } else if (result.Sectors > 1) {
        result.Owners[1].Kind = TOwnerKind::Index;
    }
    // A subdirectory's file index, which the volume record names, and on a hard disk its
    // directory record.
    for (const TSubdirectory& folder : disk.Subdirectories) {
        for (const SectorNumber sector : {folder.IndexSector, folder.RecordSector}) {
            if (sector > 1 && sector < result.Sectors) {
                result.Owners[static_cast<std::size_t>(sector)].Kind = TOwnerKind::Index;
            }
        }
    }
    if (hardDisk) {
        const SectorNumber rootIndex = WinRootIndexSector(disk);
        if (rootIndex > 1 && rootIndex < result.Sectors) {
            result.Owners[static_cast<std::size_t>(rootIndex)].Kind = TOwnerKind::Index;
        }
    }
    const std::size_t files = disk.Directory.size();
    result.Valid.assign(files, false);
    result.ChainCounts.assign(files, 0);
    result.PastEnd.assign(files, -1);
    std::map<SectorNumber, int> named;
    for (std::size_t i = 0; i < files; ++i) {
        const SectorNumber address = disk.Directory[i].Address;
        if (address < 2 || address >= result.Sectors) {
            result.BadEntries.push_back(static_cast<int>(i));
        } else if (const auto [at, fresh] = named.emplace(address, static_cast<int>(i)); !fresh) {
            result.Duplicates.emplace_back(at->second, static_cast<int>(i));
        } else {
            result.Valid[i] = true;
        }
    }
    int previous = -1;
    for (std::size_t i = 0; i < files; ++i) {
        if (!result.Valid[i]) {
            continue;
        }
        // Each index is sorted on its own: the diskette's and each subdirectory's.
        const TTIFileDescriptorRecord& before =
            disk.Directory[static_cast<std::size_t>(previous < 0 ? 0 : previous)];
        if (previous >= 0 && before.Folder == disk.Directory[i].Folder &&
            before.Filename > disk.Directory[i].Filename) {
            result.IndexSorted = false;
        }
        previous = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < files; ++i) {
        if (!result.Valid[i]) {
            continue;
        }
        const TTIFileDescriptorRecord& record = disk.Directory[i];
        const int file = static_cast<int>(i);
        // The whole chain, whatever the sector count says.
        const std::vector<TFileRun> runs = FileRuns(disk, record, 1 << 20);
        int count = 0;
        for (const TFileRun& run : runs) {
            count += run.Count;
        }
        result.ChainCounts[i] = count;
        claim(result, record.Address, TOwnerKind::Descriptor, file, 0, count);
        for (const SectorNumber sibling : record.SiblingRecords) {
            if (sibling >= 0 && sibling < result.Sectors) {
                claim(result, sibling, TOwnerKind::Descriptor, file, 0, count);
            }
        }
        for (const TFileRun& run : runs) {
            for (int k = 0; k < run.Count; ++k) {
                const SectorNumber sector = run.DiskSector + k;
                if (sector < 0 || sector >= result.Sectors) {
                    if (result.PastEnd[i] < 0) {
                        result.PastEnd[i] = sector;
                    }
                    continue;
                }
                claim(result, sector, TOwnerKind::Data, file, run.FileSector + k, count);
            }
        }
    }
    return result;
}

// One owned sector makes its whole unit owned, as the bitmap cannot tell the sectors of a unit
// apart. With units of 2, unit 5 covers sectors 10 and 11. The upper bound cuts off a last unit
// that is only partly there.
bool unitOwned(const TScan& scan, int unit) {
    for (int s = unit * scan.Unit; s < std::min(scan.Sectors, (unit + 1) * scan.Unit); ++s) {
        if (scan.Owners[static_cast<std::size_t>(s)].Kind != TOwnerKind::Free) {
            return true;
        }
    }
    return false;
}

std::string sectorWord(std::size_t count) {
    return count == 1 ? "sector" : "sectors";
}

std::string joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : separator) + name;
    }
    return text;
}

// The most records a file's sectors can hold: records per sector times its sectors for fixed
// records, one a sector for variable ones (their count is of sectors); none for a program.
// -1 where the descriptor gives no bound.
long long mostRecords(const TTIFileDescriptorRecord& record) {
    if ((record.StatusFlag & status::kProgram) != 0) {
        return -1;
    }
    if ((record.StatusFlag & status::kVariable) != 0) {
        return record.SectorCount;
    }
    if (record.RecordsPerSector <= 0) {
        return -1;
    }
    return static_cast<long long>(record.SectorCount) * record.RecordsPerSector;
}

// A record count of more records than the sectors hold; with its two bytes swapped, as a
// tool writing it high byte first leaves it, it may fit.
std::optional<std::string> recordCountProblem(const TTIFileDescriptorRecord& record) {
    const long long most = mostRecords(record);
    const int count = record.NumberRecordsSectors;
    if (most < 0 || count <= most) {
        return std::nullopt;
    }
    const int swapped = (count >> 8 & 0xFF) | (count & 0xFF) << 8;
    std::string text = "the descriptor record counts " + std::to_string(count) +
                       " records, more than its " + std::to_string(record.SectorCount) + " " +
                       sectorWord(static_cast<std::size_t>(record.SectorCount)) + " hold (" +
                       std::to_string(most) + ")";
    if (swapped <= most) {
        text += "; with its two bytes swapped it would say " + std::to_string(swapped) +
                " (the count is stored low byte first)";
    }
    return text;
}

// Each directory of a hard disk (the root's record is sector 0) with the counts its lists
// hold: files in its index, subdirectories in its record.
struct TDirectoryCounts {
    std::string Path;
    SectorNumber Record = 0;
    int Files = 0;
    int Folders = 0;
};

std::vector<TDirectoryCounts> directoryCounts(const TTIDisk& disk) {
    std::vector<TDirectoryCounts> counts = {{"", 0, 0, 0}};
    for (const TSubdirectory& folder : disk.Subdirectories) {
        counts.push_back({folder.Name, folder.RecordSector, 0, 0});
    }
    for (TDirectoryCounts& entry : counts) {
        for (const TTIFileDescriptorRecord& record : disk.Directory) {
            entry.Files += record.Folder == entry.Path ? 1 : 0;
        }
        for (const TSubdirectory& folder : disk.Subdirectories) {
            entry.Folders += ParentPath(folder.Name) == entry.Path ? 1 : 0;
        }
    }
    return counts;
}

// A directory record whose counts are not what its lists hold: the controller goes by them.
void findDirectoryCounts(const TTIDisk& disk, std::vector<TFinding>& findings) {
    for (const TDirectoryCounts& entry : directoryCounts(disk)) {
        const SectorBytes& record =
            disk.SectorList[static_cast<std::size_t>(entry.Record)].Contents;
        const int files = record[win::kFileCount];
        const int folders = record[win::kFolderCount];
        if (files != entry.Files || folders != entry.Folders) {
            findings.push_back(
                {TFindingKind::DirectoryCount,
                 {entry.Record},
                 {},
                 "the record of " + (entry.Path.empty() ? std::string("the root") : entry.Path) +
                     " counts " + std::to_string(files) + " files and " + std::to_string(folders) +
                     " subdirectories, its lists hold " + std::to_string(entry.Files) + " and " +
                     std::to_string(entry.Folders)});
        }
    }
}

// A hard disk keeps a copy of its volume record and bitmap in sectors 32 to 63 as they were
// when it was formatted; tools leave it so once files are written.
void noteFormattedCopy(const TTIDisk& disk, std::vector<TFinding>& findings) {
    if (disk.Info.SectorCount < win::kSystemSectors) {
        return;
    }
    for (SectorNumber s = 0; s < win::kBackupSector; ++s) {
        if (disk.SectorList[static_cast<std::size_t>(s)].Contents !=
            disk.SectorList[static_cast<std::size_t>(s + win::kBackupSector)].Contents) {
            findings.push_back({TFindingKind::Note,
                                {s + win::kBackupSector},
                                {},
                                "the copy of the volume record and bitmap in sectors 32 to 63 "
                                "is not that of sectors 0 to 31 (tools leave it as it was when "
                                "the disk was formatted)"});
            return;
        }
    }
}

// A hard disk mended as far as it can be without a guess: the bitmap made true (units the
// volume, a directory or a file owns marked used, units nothing owns freed, bits past the last
// unit set, as formatting sets them) and each directory's file index sorted by name. A unit two
// owners share, or a run past the end, leaves the bitmap as it is, said.
std::vector<std::uint8_t> repairHardDisk(const std::vector<std::uint8_t>& image,
                                         const TTIDisk& disk, std::vector<std::string>& changes) {
    std::vector<std::uint8_t> mended = image;
    const int unitSize = std::max(1, disk.Info.AllocationUnit);
    const int units = disk.Info.SectorCount / unitSize;
    const TScan found = scan(disk);
    bool doubtful = false;
    for (const TSectorOwner& owner : found.Owners) {
        doubtful = doubtful || owner.Shared;
    }
    for (const SectorNumber past : found.PastEnd) {
        doubtful = doubtful || past >= 0;
    }
    if (doubtful) {
        changes.push_back(
            "left the bitmap as it is: units are shared or named past the disk's end");
    } else {
        std::vector<SectorNumber> marked;
        std::vector<SectorNumber> freed;
        for (int unit = 0; unit < units; ++unit) {
            const bool owned = unitOwned(found, unit);
            if (owned != WinUnitUsed(mended, unit)) {
                for (int k = 0; k < unitSize; ++k) {
                    (owned ? marked : freed).push_back(unit * unitSize + k);
                }
                MarkWinUnit(mended, unit, owned);
            }
        }
        bool pastEnd = false;
        for (int unit = units; unit < (win::kBackupSector - 1) * win::kUnitsPerBitmapSector;
             ++unit) {
            pastEnd = pastEnd || !WinUnitUsed(mended, unit);
            MarkWinUnit(mended, unit, true);
        }
        if (pastEnd) {
            changes.push_back("set the bitmap's bits past the last unit, as formatting sets them");
        }
        if (!marked.empty()) {
            changes.push_back("marked used: " + sectorWord(marked.size()) + " " +
                              SectorRangesText(marked));
        }
        if (!freed.empty()) {
            changes.push_back("freed: " + sectorWord(freed.size()) + " " + SectorRangesText(freed) +
                              " (nothing owns them)");
        }
    }
    // Each directory's index sorted by its files' names; its record's count follows.
    std::vector<std::pair<std::string, SectorNumber>> indexes = {{"", WinRootIndexSector(disk)}};
    for (const TSubdirectory& folder : disk.Subdirectories) {
        indexes.emplace_back(folder.Name, folder.IndexSector);
    }
    for (const auto& [folder, index] : indexes) {
        std::vector<const TTIFileDescriptorRecord*> listed;
        bool sound = true;
        for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
            if (disk.Directory[i].Folder == folder) {
                listed.push_back(&disk.Directory[i]);
                sound = sound && found.Valid[i];
            }
        }
        // An entry that names no record of its own stays where it is, and so does its index.
        if (!sound) {
            changes.push_back("left as it is: the file index of " +
                              (folder.empty() ? std::string("the root") : folder) +
                              " names a sector that holds no descriptor record");
            continue;
        }
        if (std::is_sorted(listed.begin(), listed.end(),
                           [](auto* a, auto* b) { return a->Filename < b->Filename; })) {
            continue;
        }
        std::stable_sort(listed.begin(), listed.end(),
                         [](auto* a, auto* b) { return a->Filename < b->Filename; });
        std::uint8_t* at = mended.data() + static_cast<std::size_t>(index) * kSectorSize;
        for (std::size_t k = 0; k < listed.size(); ++k) {
            const int unit = listed[k]->Address / unitSize;
            at[2 * k] = static_cast<std::uint8_t>(unit >> 8);
            at[2 * k + 1] = static_cast<std::uint8_t>(unit);
        }
        changes.push_back("sorted the file index of " +
                          (folder.empty() ? std::string("the root") : folder) + " by name");
    }
    for (const TDirectoryCounts& entry : directoryCounts(disk)) {
        std::uint8_t* record = mended.data() + static_cast<std::size_t>(entry.Record) * kSectorSize;
        // A subdirectory link the reading did not follow stays counted: it is left as it is.
        int linked = 0;
        while (linked < win::kMostFolders &&
               (record[win::kFolders + 2 * static_cast<std::size_t>(linked)] |
                record[win::kFolders + 2 * static_cast<std::size_t>(linked) + 1]) != 0) {
            ++linked;
        }
        if (linked != entry.Folders) {
            changes.push_back("left as it is: the record of " +
                              (entry.Path.empty() ? std::string("the root") : entry.Path) +
                              " links subdirectories that are none");
            continue;
        }
        if (record[win::kFileCount] != entry.Files || record[win::kFolderCount] != entry.Folders) {
            record[win::kFileCount] = static_cast<std::uint8_t>(entry.Files);
            record[win::kFolderCount] = static_cast<std::uint8_t>(entry.Folders);
            changes.push_back("set the counts of " +
                              (entry.Path.empty() ? std::string("the root") : entry.Path) +
                              "'s record to its lists' " + std::to_string(entry.Files) +
                              " files and " + std::to_string(entry.Folders) + " subdirectories");
        }
    }
    return mended;
}

}  // namespace

const char* FindingKindName(TFindingKind kind) {
    switch (kind) {
        case TFindingKind::NotMarked:
            return "not-marked";
        case TFindingKind::Lost:
            return "lost";
        case TFindingKind::Shared:
            return "shared";
        case TFindingKind::IndexOrder:
            return "index-order";
        case TFindingKind::Size:
            return "size";
        case TFindingKind::PastEnd:
            return "past-end";
        case TFindingKind::BadIndex:
            return "bad-index";
        case TFindingKind::DuplicateIndex:
            return "duplicate-index";
        case TFindingKind::Short:
            return "short";
        case TFindingKind::RecordCount:
            return "record-count";
        case TFindingKind::DirectoryCount:
            return "directory-count";
        case TFindingKind::TrackOrder:
            return "track-order";
        case TFindingKind::DoubleStepped:
            return "double-stepped";
        case TFindingKind::Note:
            return "note";
    }
    return "note";
}

// Notes alone are no problem. A diskette whose sectors were not read also yields false, since
// CheckDiskette returns it without findings.
bool TDisketteCheck::hasProblems() const {
    return std::any_of(Findings.begin(), Findings.end(),
                       [](const TFinding& f) { return f.Kind != TFindingKind::Note; });
}

namespace {

// A dump in another track order than the TI's, with what shows it.
void findTrackOrder(const TTIDisk& disk, std::vector<TFinding>& findings) {
    std::vector<std::uint8_t> dump;
    dump.reserve(disk.SectorList.size() * kSectorSize);
    for (std::size_t n = 0; n < disk.SectorList.size(); ++n) {
        const SectorBytes& bytes = disk.SectorList[n].Contents;
        dump.insert(dump.end(), bytes.begin(), bytes.end());
    }
    const std::optional<TTrackOrderEvidence> evidence = DetectTrackOrder(dump);
    if (!evidence) {
        return;
    }
    const std::string order = TrackOrderName(evidence->Order);
    if (evidence->Order == TTrackOrder::DoubleStep) {
        const auto at = static_cast<SectorNumber>(evidence->RepeatedAt);
        findings.push_back({TFindingKind::DoubleStepped,
                            {at, at + 1},
                            {},
                            "the volume record and the file index repeat at the start of the "
                            "second track: a dump of each track twice (a 40-track diskette read "
                            "in an 80-track drive); convert --order double-step writes it in "
                            "the TI's order"});
        return;
    }
    findings.push_back(
        {TFindingKind::TrackOrder,
         {},
         {},
         "the sectors the bitmap marks used hold data where the " + order +
             " order of sides puts them (" + std::to_string(evidence->DisagreeingAsTI) +
             " sectors disagree with the bitmap read in the TI's order, " +
             std::to_string(evidence->DisagreeingInOrder) + " read so): convert --order " + order +
             " writes it in the TI's order"});
}

}  // namespace

TDisketteCheck CheckDiskette(const TTIDisk& disk) {
    TDisketteCheck check;
    if (!disk.SectorsRead) {
        return check;
    }
    const TScan found = scan(disk);
    const bool hardDisk = disk.Info.Structure == TStructure::HardDisk;
    check.Owners = found.Owners;
    const auto name = [&disk](int file) {
        return trimmedName(disk.Directory[static_cast<std::size_t>(file)]);
    };
    std::vector<TFinding>& findings = check.Findings;

    if (IsShortImage(disk)) {
        // The missing sectors, and the files that lie in any of them.
        std::vector<SectorNumber> missing;
        std::vector<std::string> files;
        std::vector<bool> concerned(disk.Directory.size(), false);
        for (SectorNumber s = std::max(disk.SectorsPresent, 0); s < found.Sectors; ++s) {
            missing.push_back(s);
            const TSectorOwner& owner = found.Owners[static_cast<std::size_t>(s)];
            if (owner.File >= 0) {
                concerned[static_cast<std::size_t>(owner.File)] = true;
            }
        }
        for (std::size_t i = 0; i < concerned.size(); ++i) {
            if (concerned[i]) {
                files.push_back(name(static_cast<int>(i)));
            }
        }
        findings.push_back(
            {TFindingKind::Short, missing, files,
             "the image is cut short (" + SectorsPresentText(disk) +
                 "); the missing sectors read as zeros" +
                 (files.empty() ? std::string() : ", and the files named lie partly in them")});
    }
    for (const int entry : found.BadEntries) {
        const SectorNumber address = disk.Directory[static_cast<std::size_t>(entry)].Address;
        findings.push_back({TFindingKind::BadIndex,
                            {address},
                            {},
                            "index entry " + std::to_string(entry + 1) + " names sector " +
                                std::to_string(address) + ", which holds no descriptor record"});
    }
    for (const auto& [first, second] : found.Duplicates) {
        const SectorNumber address = disk.Directory[static_cast<std::size_t>(second)].Address;
        findings.push_back(
            {TFindingKind::DuplicateIndex,
             {address},
             {name(first)},
             "index entries " + std::to_string(first + 1) + " and " + std::to_string(second + 1) +
                 " both name the descriptor record in sector " + std::to_string(address)});
    }
    if (!found.IndexSorted) {
        findings.push_back({TFindingKind::IndexOrder,
                            {fdi::kSector},
                            {},
                            "the file index is not sorted by name; the computer may not find "
                            "some files"});
    }
    for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
        if (!found.Valid[i]) {
            continue;
        }
        const TTIFileDescriptorRecord& record = disk.Directory[i];
        // A hard-disk controller counts the sectors of whole units, other tools the sectors
        // the data fills: both lie within the chain's last unit.
        const bool sizeAgrees =
            hardDisk ? record.SectorCount <= found.ChainCounts[i] &&
                           found.ChainCounts[i] - record.SectorCount < disk.Info.AllocationUnit
                     : record.SectorCount == found.ChainCounts[i];
        if (!sizeAgrees) {
            findings.push_back({TFindingKind::Size,
                                {record.Address},
                                {name(static_cast<int>(i))},
                                "the descriptor record counts " +
                                    std::to_string(record.SectorCount) + " " +
                                    sectorWord(static_cast<std::size_t>(record.SectorCount)) +
                                    ", its chain holds " + std::to_string(found.ChainCounts[i])});
        }
        if (const std::optional<std::string> problem = recordCountProblem(record)) {
            findings.push_back({TFindingKind::RecordCount,
                                {record.Address},
                                {name(static_cast<int>(i))},
                                *problem});
        }
        // A variable-record file's end-of-file offset is where its last sector's records end
        // (the 0xFF after them); many tools write another value without harm.
        const int chain = found.ChainCounts[i];
        if ((record.StatusFlag & (status::kVariable | status::kProgram)) == status::kVariable &&
            chain > 0 && chain == record.SectorCount) {
            const std::vector<TFileRun> runs = FileRuns(disk, record, chain);
            const SectorNumber last = runs.back().DiskSector + runs.back().Count - 1;
            if (last >= 0 && last < found.Sectors) {
                const SectorBytes& bytes = disk.SectorList[static_cast<std::size_t>(last)].Contents;
                const std::size_t end = WalkVariableRecords(bytes, [](TRecordSpan) {});
                if (end < bytes.size() && static_cast<int>(end) != record.LastByteInLastSector) {
                    findings.push_back({TFindingKind::Note,
                                        {record.Address},
                                        {name(static_cast<int>(i))},
                                        "the end-of-file offset (" +
                                            std::to_string(record.LastByteInLastSector) +
                                            ") is not where the last sector's records end (" +
                                            std::to_string(end) + ")"});
                }
            }
        }
        if (found.PastEnd[i] >= 0) {
            findings.push_back({TFindingKind::PastEnd,
                                {found.PastEnd[i]},
                                {name(static_cast<int>(i))},
                                "its chain names sector " + std::to_string(found.PastEnd[i]) +
                                    ", past the last sector of the diskette (" +
                                    std::to_string(found.Sectors - 1) + ")"});
        }
    }
    for (std::size_t k = 0; k < found.SystemShared.size(); ++k) {
        const SectorNumber sector = found.SystemShared[k];
        findings.push_back({TFindingKind::Shared,
                            {sector},
                            {name(found.SystemSharers[k])},
                            std::string("the file uses sector ") + std::to_string(sector) +
                                (sector == 0 ? ", the volume record" : ", the file index")});
    }
    for (const auto& [files, sectors] : found.SharedBy) {
        findings.push_back({TFindingKind::Shared,
                            sectors,
                            {name(files.first), name(files.second)},
                            "both files use these " + sectorWord(sectors.size())});
    }

    // The bitmap against the owners, a unit at a time.
    std::map<int, std::vector<SectorNumber>> unmarked;  // owning file (-1: volume, index)
    std::vector<SectorNumber> lost;
    for (int unit = 0; unit < found.units(); ++unit) {
        const bool used = disk.Info.unitUsed(unit);
        const bool owned = unitOwned(found, unit);
        for (int s = unit * found.Unit; s < std::min(found.Sectors, (unit + 1) * found.Unit); ++s) {
            const TSectorOwner& owner = found.Owners[static_cast<std::size_t>(s)];
            if (owned && !used && owner.Kind != TOwnerKind::Free) {
                unmarked[owner.File].push_back(s);
            } else if (!owned && used) {
                lost.push_back(s);
            }
        }
    }
    for (const auto& [file, sectors] : unmarked) {
        findings.push_back({TFindingKind::NotMarked, sectors,
                            file < 0 ? std::vector<std::string>{} : std::vector{name(file)},
                            std::string(file < 0 ? "the volume record and the file index are"
                                                 : "sectors the file uses are") +
                                " free in the bitmap; the next file written may overwrite them"});
    }
    if (!lost.empty()) {
        findings.push_back({TFindingKind::Lost,
                            lost,
                            {},
                            "marked used in the bitmap, but no file owns " +
                                std::string(lost.size() == 1 ? "it" : "them")});
    }
    if (hardDisk) {
        findDirectoryCounts(disk, findings);
        noteFormattedCopy(disk, findings);
        return check;
    }
    findTrackOrder(disk, findings);
    // A controller formatting a diskette of fewer than 1,600 sectors sets the bits past its
    // end; many tools leave them clear, and no harm comes of it.
    if (found.units() < kBitmapBits && found.Sectors > 0) {
        const SectorBytes& volume = disk.SectorList[0].Contents;
        for (int unit = found.units(); unit < kBitmapBits; ++unit) {
            if ((volume[vib::kBitmap + static_cast<std::size_t>(unit / 8)] >> (unit % 8) & 1) ==
                0) {
                findings.push_back({TFindingKind::Note,
                                    {},
                                    {},
                                    "bitmap bits past the last sector are clear (a TI disk "
                                    "controller sets them)"});
                break;
            }
        }
    }
    return check;
}

// Sorts a copy and drops repeats, then joins neighbours into ranges: 7, 3, 4, 5, 3 becomes
// "3-5,7". An empty list gives an empty text.
std::string SectorRangesText(const std::vector<SectorNumber>& sectors) {
    std::vector<SectorNumber> sorted = sectors;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text;
    for (std::size_t k = 0; k < sorted.size();) {
        std::size_t end = k;
        while (end + 1 < sorted.size() && sorted[end + 1] == sorted[end] + 1) {
            ++end;
        }
        text += (text.empty() ? "" : ",") + std::to_string(sorted[k]);
        if (end > k) {
            text += "-" + std::to_string(sorted[end]);
        }
        k = end + 1;
    }
    return text;
}

// Gives lines such as "shared sectors 3-5 A B: both files use these sectors". A finding without
// sectors or files leaves that part out together with its leading blank.
std::string FindingLine(const TFinding& finding) {
    std::string line = FindingKindName(finding.Kind);
    if (!finding.Sectors.empty()) {
        line += std::string(" ") + (finding.Sectors.size() == 1 ? "sector " : "sectors ") +
                SectorRangesText(finding.Sectors);
    }
    if (!finding.Files.empty()) {
        line += " " + joined(finding.Files, " ");
    }
    return line + ": " + finding.Text;
}

std::vector<std::uint8_t> RepairDiskette(const std::vector<std::uint8_t>& image,
                                         std::vector<std::string>& changes) {
    TMemoryImageSource source(image);
    TTIDisk disk;
    if (!LoadDiskette(source, disk, {})) {
        changes.push_back("not a TI diskette: nothing changed");
        return image;
    }
    if (disk.Info.Structure == TStructure::HardDisk && !IsShortImage(disk)) {
        return repairHardDisk(image, disk, changes);
    }
    if (IsShortImage(disk)) {
        changes.push_back("the image is cut short (" + SectorsPresentText(disk) +
                          "): nothing changed");
        return image;
    }
    std::vector<std::uint8_t> mended = image;
    const TScan found = scan(disk);
    const auto name = [&disk](int file) {
        return trimmedName(disk.Directory[static_cast<std::size_t>(file)]);
    };
    const auto setBit = [&mended](int unit, bool used) {
        std::uint8_t& byte = mended[vib::kBitmap + static_cast<std::size_t>(unit / 8)];
        byte = static_cast<std::uint8_t>(used ? byte | 1 << (unit % 8) : byte & ~(1 << (unit % 8)));
    };

    // A sector holding both a record of the diskette's own and a file's data is not written:
    // mending the one would change the other.
    const auto sharedSector = [&found](SectorNumber sector) {
        return found.Owners[static_cast<std::size_t>(sector)].Shared;
    };
    // Sectors marked used that no file owns; a file whose chain is damaged (it runs past the
    // end, or holds fewer sectors than its record counts while such sectors exist) may own
    // some of them through the pieces its chain no longer names. While there is one, those
    // sectors stay marked used and its count stays, so that no later add overwrites its data.
    bool unowned = false;
    for (int unit = 0; unit < found.units() && unit < kBitmapBits; ++unit) {
        unowned = unowned || (disk.Info.unitUsed(unit) && !unitOwned(found, unit));
    }
    std::vector<std::string> damaged;
    std::vector<bool> countKept(disk.Directory.size(), false);
    for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
        const bool fewer = found.ChainCounts[i] < disk.Directory[i].SectorCount;
        if (found.Valid[i] && (found.PastEnd[i] >= 0 || (fewer && unowned))) {
            damaged.push_back(name(static_cast<int>(i)));
            countKept[i] = fewer;
        }
    }
    // Sector counts from the chains.
    for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
        const TTIFileDescriptorRecord& record = disk.Directory[i];
        if (found.Valid[i] && record.SectorCount != found.ChainCounts[i] &&
            sharedSector(record.Address)) {
            changes.push_back("left as it is: the sector count of " + name(static_cast<int>(i)) +
                              ", whose descriptor record shares its sector with another file");
            continue;
        }
        if (countKept[i]) {
            changes.push_back("left as it is: the sector count of " + name(static_cast<int>(i)) +
                              " (" + std::to_string(record.SectorCount) + "; its chain holds " +
                              std::to_string(found.ChainCounts[i]) +
                              "), as sectors no chain names may hold the rest of it");
            continue;
        }
        if (found.Valid[i] && record.SectorCount != found.ChainCounts[i]) {
            const std::size_t at =
                static_cast<std::size_t>(record.Address) * kSectorSize + fdr::kSectorCount;
            mended[at] = static_cast<std::uint8_t>(found.ChainCounts[i] >> 8);
            mended[at + 1] = static_cast<std::uint8_t>(found.ChainCounts[i] & 0xFF);
            changes.push_back("set the sector count of " + name(static_cast<int>(i)) + " to " +
                              std::to_string(found.ChainCounts[i]) + " (it said " +
                              std::to_string(record.SectorCount) + ")");
        }
    }
    // The bitmap from the owners.
    std::vector<SectorNumber> marked;
    std::vector<SectorNumber> freed;
    std::vector<SectorNumber> kept;
    const bool bitmapShared = found.Sectors > 0 && sharedSector(0);
    for (int unit = 0; unit < found.units() && unit < kBitmapBits && !bitmapShared; ++unit) {
        const bool used = disk.Info.unitUsed(unit);
        const bool owned = unitOwned(found, unit);
        if (owned != used) {
            const bool keep = !owned && !damaged.empty();
            if (!keep) {
                setBit(unit, owned);
            }
            for (int s = unit * found.Unit; s < std::min(found.Sectors, (unit + 1) * found.Unit);
                 ++s) {
                (keep ? kept : owned ? marked : freed).push_back(s);
            }
        }
    }
    if (!marked.empty()) {
        changes.push_back("marked used: " + sectorWord(marked.size()) + " " +
                          SectorRangesText(marked));
    }
    if (!freed.empty()) {
        changes.push_back("freed: " + sectorWord(freed.size()) + " " + SectorRangesText(freed) +
                          (freed.size() == 1 ? " (no file owns it)" : " (no file owns them)"));
    }
    if (!kept.empty()) {
        changes.push_back(
            "left marked used: " + sectorWord(kept.size()) + " " + SectorRangesText(kept) +
            (damaged.size() == 1
                 ? " (no file's chain names them, but the damaged chain of " + damaged.front() +
                       " may: they may hold its data; extract it before freeing them)"
                 : " (no file's chain names them, but the damaged chains of " +
                       joined(damaged, ", ") +
                       " may: they may hold their data; extract those files before freeing "
                       "them)"));
    }
    // The index in name order, when every entry names a record of its own.
    if (bitmapShared) {
        changes.push_back("left the bitmap as it is: a file uses the volume record's sector");
    }
    if (!found.IndexSorted) {
        if (found.BadEntries.empty() && found.Duplicates.empty() && !sharedSector(1)) {
            // The diskette's own index; the subdirectories' are left as they are.
            std::vector<const TTIFileDescriptorRecord*> records;
            for (const TTIFileDescriptorRecord& record : disk.Directory) {
                if (record.Folder.empty()) {
                    records.push_back(&record);
                }
            }
            std::stable_sort(records.begin(), records.end(), [](const auto* a, const auto* b) {
                return a->Filename < b->Filename;
            });
            std::uint8_t* index = mended.data() + fdi::kSector * kSectorSize;
            for (std::size_t k = 0; k < records.size(); ++k) {
                index[2 * k] = static_cast<std::uint8_t>(records[k]->Address >> 8);
                index[2 * k + 1] = static_cast<std::uint8_t>(records[k]->Address & 0xFF);
            }
            changes.push_back("sorted the file index by name");
        } else {
            changes.push_back(
                "left the file index unsorted: some of its entries name no record of their own, "
                "or a file uses its sector");
        }
    }
    for (const auto& [files, sectors] : found.SharedBy) {
        changes.push_back("left as it is: " + name(files.first) + " and " + name(files.second) +
                          " share " + sectorWord(sectors.size()) + " " + SectorRangesText(sectors) +
                          "; extract both files before changing either");
    }
    for (const int file : found.SystemSharers) {
        changes.push_back("left as it is: " + name(file) +
                          " uses the volume record or the file index; extract it first");
    }
    for (std::size_t i = 0; i < found.PastEnd.size(); ++i) {
        if (found.PastEnd[i] >= 0) {
            changes.push_back("left as it is: " + name(static_cast<int>(i)) +
                              " reaches past the last sector; extract it first");
        }
    }
    for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
        if (found.Valid[i] && recordCountProblem(disk.Directory[i])) {
            changes.push_back("left as it is: the record count of " + name(static_cast<int>(i)) +
                              ", which cannot be told from the data; check the file");
        }
    }
    for (const int entry : found.BadEntries) {
        changes.push_back("left as it is: index entry " + std::to_string(entry + 1) +
                          " names no descriptor record");
    }
    for (const auto& duplicate : found.Duplicates) {
        changes.push_back("left as it is: index entries " + std::to_string(duplicate.first + 1) +
                          " and " + std::to_string(duplicate.second + 1) +
                          " name the same descriptor record");
    }
    return mended;
}

}  // namespace sw
