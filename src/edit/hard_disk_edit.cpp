#include "edit/hard_disk_edit.h"

#include <algorithm>
#include <set>

#include "edit/writable_diskette.h"
#include "model/byte_reader.h"
#include "model/catalog.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/sector_source.h"
#include "model/ti_file.h"

namespace sw {

namespace {

// A name padded with blanks to 10 characters; a longer one is kept whole, so that it matches
// none and is refused as the name it is.
std::string padded(std::string name) {
    if (name.size() < fdr::kNameLength) {
        name.resize(fdr::kNameLength, ' ');
    }
    return name;
}

std::string trimmed(const std::string& name) {
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

void putWord(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

int wordAt(const std::uint8_t* at) {
    return at[0] << 8 | at[1];
}

std::string nameAt(const std::uint8_t* record) {
    return std::string(record, record + fdr::kNameLength);
}

// The path's names, split at its periods.
std::vector<std::string> namesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        names.push_back(path.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) {
            return names;
        }
        start = dot + 1;
    }
}

// What is wrong with who owns a hard disk's units: a unit two owners use (the volume's
// sectors, a directory's record or index, a file's records and data), one past the disk's
// end, or one in use that the bitmap calls free. Empty when nothing is.
std::string ownershipProblem(const TTIDisk& disk) {
    const int unitSize = std::max(1, disk.Info.AllocationUnit);
    const int units = disk.Info.SectorCount / unitSize;
    std::vector<int> owner(static_cast<std::size_t>(units), -1);
    std::string problem;
    const auto claim = [&](int unit, int by, const std::string& what) {
        if (!problem.empty()) {
            return;
        }
        if (unit < 0 || unit >= units) {
            problem = what + " names unit " + std::to_string(unit) + ", past the disk's end";
        } else if (owner[static_cast<std::size_t>(unit)] >= 0 &&
                   owner[static_cast<std::size_t>(unit)] != by) {
            problem = what + " uses unit " + std::to_string(unit) + ", which is in use already";
        } else if (!disk.Info.unitUsed(unit)) {
            problem = what + " uses unit " + std::to_string(unit) + ", which the bitmap calls free";
        } else {
            owner[static_cast<std::size_t>(unit)] = by;
        }
    };
    int next = 0;
    for (int unit = 0; unit * unitSize < win::kSystemSectors && unit < units; ++unit) {
        claim(unit, next, "the volume");
    }
    claim(WinRootIndexSector(disk) / unitSize, ++next, "the root's file index");
    for (const TSubdirectory& folder : disk.Subdirectories) {
        ++next;
        claim(folder.RecordSector / unitSize, next, folder.Name);
        claim(folder.IndexSector / unitSize, next, folder.Name);
    }
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        ++next;
        const std::string name = trimmed(ListedName(record));
        claim(record.Address / unitSize, next, name);
        for (const SectorNumber sibling : record.SiblingRecords) {
            claim(sibling / unitSize, next, name);
        }
        for (const TUnitRun& run : record.UnitRuns) {
            for (int unit = run.First; unit <= run.Last && problem.empty(); ++unit) {
                claim(unit, next, name);
            }
        }
    }
    return problem;
}

// The disk's volume record, bitmap, directories and descriptor records, read where they lie
// in the image: what an edit checks and changes. The files' data stays in the image, not
// copied into the model.
bool loadHardDisk(const std::vector<std::uint8_t>& image, TTIDisk& disk) {
    TDiskBytesSource source(ChdReaderOf(image), image.size(), {}, "memory", {});
    return LoadVolumeListing(source, disk, {}) && disk.Info.Structure == TStructure::HardDisk;
}

}  // namespace

bool IsHardDiskImage(std::span<const std::uint8_t> image) {
    if (image.size() < kSectorSize) {
        return false;
    }
    const std::optional<TWinVolume> volume = DecodeWinVolume(image.first(kSectorSize));
    if (!volume) {
        return false;
    }
    const std::size_t index =
        static_cast<std::size_t>(volume->IndexUnit) * volume->SectorsPerUnit * kSectorSize;
    return index + kSectorSize <= image.size() && IsRootIndex(image.subspan(index, kSectorSize));
}

std::optional<int> HardDiskFreeSectors(const TTIDisk& disk) {
    if (disk.Info.Structure != TStructure::HardDisk || !disk.SectorsRead || IsShortImage(disk) ||
        !ownershipProblem(disk).empty()) {
        return std::nullopt;
    }
    const int unitSize = std::max(1, disk.Info.AllocationUnit);
    int free = 0;
    for (int unit = (win::kSystemSectors + unitSize - 1) / unitSize;
         unit < disk.Info.SectorCount / unitSize; ++unit) {
        free += disk.Info.unitUsed(unit) ? 0 : unitSize;
    }
    return free;
}

THardDiskEdit::THardDiskEdit(std::vector<std::uint8_t> image) : m_image(std::move(image)) {
    TTIDisk disk;
    if (!loadHardDisk(m_image, disk)) {
        throw TEditRefusal("not a hard disk");
    }
    if (IsShortImage(disk)) {
        throw TEditRefusal("the image is cut short (" + SectorsPresentText(disk) +
                           "); writing it would fill the rest with zeros");
    }
    m_volume = *DecodeWinVolume(std::span(m_image).first(kSectorSize));
    const int unit = m_volume.SectorsPerUnit;
    m_systemUnits = (win::kSystemSectors + unit - 1) / unit;
    // A volume record of the later controllers keeps the units set aside for records, in
    // 64s; the data area begins after them.
    const int reserved = m_volume.FirstVersion ? 0 : m_image[win::kMark] * 64;
    m_dataStart = reserved > m_systemUnits && reserved < m_volume.Units ? reserved : m_systemUnits;
    if (const std::string problem = ownershipProblem(disk); !problem.empty()) {
        throw TEditRefusal("the disk is damaged (" + problem +
                           "), and a change could overwrite what lies there");
    }
    // An edit writes through the directories' links: each must lead to a file index inside
    // the disk and to subdirectory records the disk's reading found.
    std::set<int> records = {0};
    for (const TSubdirectory& folder : disk.Subdirectories) {
        records.insert(folder.RecordSector / unit);
    }
    for (const int directory : records) {
        const int index = wordAt(unitBytes(directory) + win::kIndexUnit);
        bool sound = index > 0 && index < m_volume.Units;
        for (const int child : folders(directory)) {
            sound = sound && records.count(child) != 0;
        }
        if (!sound) {
            throw TEditRefusal("the disk is damaged: the directory record in unit " +
                               std::to_string(directory) +
                               " names a file index or a subdirectory that is none");
        }
    }
}

const std::uint8_t* THardDiskEdit::unitBytes(int unit) const {
    return m_image.data() + static_cast<std::size_t>(unit) *
                                static_cast<std::size_t>(m_volume.SectorsPerUnit) * kSectorSize;
}

std::uint8_t* THardDiskEdit::sector(SectorNumber n) {
    return m_image.data() + static_cast<std::size_t>(n) * kSectorSize;
}

bool THardDiskEdit::used(int unit) const {
    return WinUnitUsed(m_image, unit);
}

void THardDiskEdit::mark(int unit, bool inUse) {
    MarkWinUnit(m_image, unit, inUse);
}

int THardDiskEdit::takeUnit(int from, int to) {
    for (int unit = from; unit < to; ++unit) {
        if (!used(unit)) {
            mark(unit, true);
            return unit;
        }
    }
    return -1;
}

int THardDiskEdit::takeRecordUnit() {
    int unit = takeUnit(m_systemUnits, m_dataStart);
    if (unit < 0) {
        unit = takeUnit(m_systemUnits, m_volume.Units);
    }
    if (unit < 0) {
        throw TEditRefusal("the disk is full");
    }
    std::fill_n(unitRecord(unit), kSectorSize, 0);
    return unit;
}

int THardDiskEdit::directoryAt(const std::string& path) const {
    int directory = 0;
    if (path.empty()) {
        return directory;
    }
    for (const std::string& name : namesOf(path)) {
        directory = folderNamed(directory, padded(name));
        if (directory < 0) {
            throw TEditRefusal("no directory named " + path + " on this disk");
        }
    }
    return directory;
}

THardDiskEdit::TPlace THardDiskEdit::placeOf(const std::string& path) const {
    const std::vector<std::string> names = namesOf(path);
    return {directoryAt(ParentPath(path)), padded(names.back())};
}

std::vector<int> THardDiskEdit::files(int directory) const {
    const int indexUnit = wordAt(unitBytes(directory) + win::kIndexUnit);
    std::vector<int> units;
    if (indexUnit <= 0 || indexUnit >= m_volume.Units) {
        return units;
    }
    const std::uint8_t* index = unitBytes(indexUnit);
    for (int k = 0; k < win::kMostFiles; ++k) {
        const int unit = wordAt(index + 2 * k);
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return units;
}

std::vector<int> THardDiskEdit::folders(int directory) const {
    const std::uint8_t* record = unitBytes(directory);
    std::vector<int> units;
    for (int k = 0; k < std::min<int>(record[win::kFolderCount], win::kMostFolders); ++k) {
        const int unit = wordAt(record + win::kFolders + 2 * static_cast<std::size_t>(k));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return units;
}

std::vector<int> THardDiskEdit::filesWithRoom(int directory) const {
    std::vector<int> listed = files(directory);
    if (listed.size() >= static_cast<std::size_t>(win::kMostFiles)) {
        throw TEditRefusal("the directory holds 127 files, as many as its index can list");
    }
    return listed;
}

int THardDiskEdit::fileNamed(int directory, const std::string& name) const {
    for (const int unit : files(directory)) {
        if (unit < m_volume.Units && nameAt(unitBytes(unit)) == name) {
            return unit;
        }
    }
    return -1;
}

int THardDiskEdit::folderNamed(int directory, const std::string& name) const {
    for (const int unit : folders(directory)) {
        if (unit < m_volume.Units && nameAt(unitBytes(unit)) == name) {
            return unit;
        }
    }
    return -1;
}

void THardDiskEdit::requireFreeName(int directory, const std::string& name) const {
    if (const std::string reason = BadFileNameReason(trimmed(name)); !reason.empty()) {
        throw TEditRefusal(reason);
    }
    if (fileNamed(directory, name) >= 0 || folderNamed(directory, name) >= 0) {
        throw TEditRefusal("a file or directory named " + trimmed(name) +
                           " is already in that directory");
    }
}

void THardDiskEdit::writeFiles(int directory, std::vector<int> units) {
    std::stable_sort(units.begin(), units.end(), [this](int a, int b) {
        return nameAt(unitRecord(a)) < nameAt(unitRecord(b));
    });
    std::uint8_t* record = unitRecord(directory);
    std::uint8_t* index = unitRecord(wordAt(record + win::kIndexUnit));
    std::fill_n(index, win::kIndexRecordWord, 0);
    for (std::size_t k = 0; k < units.size(); ++k) {
        putWord(index + 2 * k, units[k]);
    }
    putWord(index + win::kIndexRecordWord, directory);
    record[win::kFileCount] = static_cast<std::uint8_t>(units.size());
}

void THardDiskEdit::writeFolders(int directory, std::vector<int> units) {
    std::stable_sort(units.begin(), units.end(), [this](int a, int b) {
        return nameAt(unitRecord(a)) < nameAt(unitRecord(b));
    });
    std::uint8_t* record = unitRecord(directory);
    std::fill(record + win::kFolders, record + kSectorSize, 0);
    for (std::size_t k = 0; k < units.size(); ++k) {
        putWord(record + win::kFolders + 2 * k, units[k]);
    }
    record[win::kFolderCount] = static_cast<std::uint8_t>(units.size());
}

TTIFileDescriptorRecord THardDiskEdit::fileAt(int unit) const {
    static const SectorBytes kZeros{};
    const TSectorFetch fetch = [this](SectorNumber n) -> const SectorBytes& {
        if (n < 0 || static_cast<std::size_t>(n + 1) * kSectorSize > m_image.size()) {
            return kZeros;
        }
        return *reinterpret_cast<const SectorBytes*>(m_image.data() +
                                                     static_cast<std::size_t>(n) * kSectorSize);
    };
    return DecodeWinDescriptor(m_volume, unit * m_volume.SectorsPerUnit, fetch);
}

std::vector<SectorNumber> THardDiskEdit::recordsOf(int unit) const {
    const TTIFileDescriptorRecord record = fileAt(unit);
    std::vector<SectorNumber> sectors = {record.Address};
    sectors.insert(sectors.end(), record.SiblingRecords.begin(), record.SiblingRecords.end());
    return sectors;
}

void THardDiskEdit::addFile(const std::string& path, const TFileToAdd& file) {
    const TPlace place = placeOf(path);
    requireFreeName(place.Directory, place.Name);
    std::vector<int> listed = filesWithRoom(place.Directory);
    const int unitSize = m_volume.SectorsPerUnit;
    const int count = static_cast<int>(file.Sectors.size());
    const int needed = (count + unitSize - 1) / unitSize;
    if ((needed + 1) * unitSize > freeSectors()) {
        throw TEditRefusal(trimmed(place.Name) + " needs " +
                           std::to_string((needed + 1) * unitSize) +
                           " sectors (its data and its descriptor record) and the disk has " +
                           std::to_string(freeSectors()) + " free");
    }
    const int first = takeRecordUnit();
    // Data units from the start of the data area upward, then from the first unit after the
    // volume's, first fit; neighbours make one run.
    std::vector<TUnitRun> runs;
    for (int taken = 0; taken < needed;) {
        int unit = takeUnit(m_dataStart, m_volume.Units);
        if (unit < 0) {
            unit = takeUnit(m_systemUnits, m_volume.Units);
        }
        if (unit < 0) {
            throw TEditRefusal(trimmed(place.Name) + " does not fit on the disk");
        }
        if (!runs.empty() && runs.back().Last + 1 == unit) {
            runs.back().Last = unit;
        } else {
            runs.push_back({unit, unit});
        }
        for (int s = 0; s < unitSize; ++s) {
            const int fileSector = taken * unitSize + s;
            std::uint8_t* to = unitRecord(unit) + static_cast<std::size_t>(s) * kSectorSize;
            if (fileSector < count) {
                const SectorBytes& bytes = file.Sectors[static_cast<std::size_t>(fileSector)];
                std::copy(bytes.begin(), bytes.end(), to);
            } else {
                std::fill_n(to, kSectorSize, 0);
            }
        }
        ++taken;
    }
    // One record for each 54 runs; a sibling goes in the next sector of its elder's unit while
    // there is one, else in a unit of its own.
    const int records = std::max(
        1, (static_cast<int>(runs.size()) + win::kRunsPerRecord - 1) / win::kRunsPerRecord);
    std::vector<SectorNumber> at = {first * unitSize};
    for (int r = 1; r < records; ++r) {
        at.push_back(at.back() % unitSize + 1 < unitSize ? at.back() + 1
                                                         : takeRecordUnit() * unitSize);
    }
    const TTIFilesHeader& header = file.Header;
    // A file keeps the dates it comes with; one without is stamped now, as the hard-disk
    // controllers stamp a file they write.
    const std::uint32_t now = PackTimeStamp(std::chrono::system_clock::now());
    const std::uint32_t created = header.Created != 0 ? header.Created : now;
    const std::uint32_t updated = header.Updated != 0 ? header.Updated : created;
    const int indexUnit = wordAt(unitRecord(place.Directory) + win::kIndexUnit);
    int fileSector = 0;
    for (int r = 0; r < records; ++r) {
        std::uint8_t* record = sector(at[static_cast<std::size_t>(r)]);
        std::fill_n(record, kSectorSize, 0);
        std::copy_n(place.Name.begin(), fdr::kNameLength, record);
        if (header.RecSize > 255) {
            putWord(record + win::kLongRecordLength, header.RecSize);
        } else {
            record[fdr::kRecordLength] = static_cast<std::uint8_t>(header.RecSize);
        }
        record[fdr::kStatus] = static_cast<std::uint8_t>(header.StatusFlag);
        record[fdr::kRecordsPerSector] = static_cast<std::uint8_t>(header.RecordsPerSec);
        // The eldest record counts the file's sectors; a sibling, the file sector it starts at.
        const int sectors = r == 0 ? count : fileSector;
        putWord(record + fdr::kSectorCount, sectors & 0xFFFF);
        record[fdr::kEofOffset] = static_cast<std::uint8_t>(header.EOFOffset);
        record[fdr::kRecordCount] = static_cast<std::uint8_t>(header.RecCount);
        record[fdr::kRecordCount + 1] = static_cast<std::uint8_t>(header.RecCount >> 8);
        putWord(record + fdr::kCreated, static_cast<int>(created >> 16));
        putWord(record + fdr::kCreated + 2, static_cast<int>(created & 0xFFFF));
        putWord(record + fdr::kUpdated, static_cast<int>(updated >> 16));
        putWord(record + fdr::kUpdated + 2, static_cast<int>(updated & 0xFFFF));
        record[win::kHighBits] =
            static_cast<std::uint8_t>((sectors >> 16 & 0x0F) << 4 | (header.RecCount >> 16 & 0x0F));
        record[win::kRecordMark] = 'F';
        record[win::kRecordMark + 1] = 'I';
        if (r > 0) {
            const SectorNumber previous = at[static_cast<std::size_t>(r - 1)];
            putWord(record + win::kPreviousSibling, previous / unitSize);
            record[win::kSiblingOffsets] |= static_cast<std::uint8_t>(previous % unitSize << 4);
        }
        if (r + 1 < records) {
            const SectorNumber next = at[static_cast<std::size_t>(r + 1)];
            putWord(record + win::kNextSibling, next / unitSize);
            record[win::kSiblingOffsets] |= static_cast<std::uint8_t>(next % unitSize);
        }
        putWord(record + win::kParentIndex, indexUnit);
        int held = 0;
        for (int k = 0;
             k < win::kRunsPerRecord && r * win::kRunsPerRecord + k < static_cast<int>(runs.size());
             ++k) {
            const TUnitRun& run = runs[static_cast<std::size_t>(r * win::kRunsPerRecord + k)];
            putWord(record + win::kRuns + 4 * static_cast<std::size_t>(k), run.First);
            putWord(record + win::kRuns + 4 * static_cast<std::size_t>(k) + 2, run.Last);
            held += run.Last - run.First + 1;
        }
        putWord(record + win::kSiblingUnits, held);
        fileSector += held * unitSize;
    }
    listed.push_back(first);
    writeFiles(place.Directory, listed);
}

void THardDiskEdit::deleteFile(const std::string& path) {
    const TPlace place = placeOf(path);
    const int unit = fileNamed(place.Directory, place.Name);
    if (unit < 0) {
        throw TEditRefusal("no file named " + path + " on this disk");
    }
    const TTIFileDescriptorRecord record = fileAt(unit);
    for (const TUnitRun& run : record.UnitRuns) {
        for (int u = run.First; u <= run.Last && u < m_volume.Units; ++u) {
            mark(u, false);
        }
    }
    for (const SectorNumber at : recordsOf(unit)) {
        mark(at / m_volume.SectorsPerUnit, false);
    }
    std::vector<int> listed = files(place.Directory);
    std::erase(listed, unit);
    writeFiles(place.Directory, listed);
}

void THardDiskEdit::rename(const std::string& path, const std::string& name) {
    const TPlace place = placeOf(path);
    const std::string wanted = padded(name);
    if (wanted == place.Name) {
        return;
    }
    requireFreeName(place.Directory, wanted);
    if (const int unit = fileNamed(place.Directory, place.Name); unit >= 0) {
        for (const SectorNumber at : recordsOf(unit)) {
            std::copy_n(wanted.begin(), fdr::kNameLength, sector(at));
        }
        writeFiles(place.Directory, files(place.Directory));
        return;
    }
    const int folder = folderNamed(place.Directory, place.Name);
    if (folder < 0) {
        throw TEditRefusal("no file or directory named " + path + " on this disk");
    }
    std::copy_n(wanted.begin(), fdr::kNameLength, unitRecord(folder));
    writeFolders(place.Directory, folders(place.Directory));
}

void THardDiskEdit::setProtected(const std::string& path, bool protect) {
    const TPlace place = placeOf(path);
    const int unit = fileNamed(place.Directory, place.Name);
    if (unit < 0) {
        throw TEditRefusal("no file named " + path + " on this disk");
    }
    for (const SectorNumber at : recordsOf(unit)) {
        std::uint8_t& flags = sector(at)[fdr::kStatus];
        flags = static_cast<std::uint8_t>(protect ? flags | status::kProtected
                                                  : flags & ~status::kProtected);
    }
}

void THardDiskEdit::moveFile(const std::string& path, const std::string& folder) {
    const TPlace place = placeOf(path);
    const int unit = fileNamed(place.Directory, place.Name);
    if (unit < 0) {
        throw TEditRefusal("no file named " + path + " on this disk");
    }
    const int target = directoryAt(folder);
    if (target == place.Directory) {
        return;
    }
    requireFreeName(target, place.Name);
    std::vector<int> into = filesWithRoom(target);
    std::vector<int> from = files(place.Directory);
    std::erase(from, unit);
    writeFiles(place.Directory, from);
    into.push_back(unit);
    writeFiles(target, into);
    // Each record names the index that lists the file.
    const int index = wordAt(unitRecord(target) + win::kIndexUnit);
    for (const SectorNumber at : recordsOf(unit)) {
        putWord(sector(at) + win::kParentIndex, index);
    }
}

void THardDiskEdit::makeDirectory(const std::string& path) {
    const TPlace place = placeOf(path);
    requireFreeName(place.Directory, place.Name);
    std::vector<int> listed = folders(place.Directory);
    if (listed.size() >= static_cast<std::size_t>(win::kMostFolders)) {
        throw TEditRefusal("the directory holds 114 subdirectories, as many as its record lists");
    }
    const int recordUnit = takeRecordUnit();
    const int indexUnit = takeRecordUnit();
    std::uint8_t* record = unitRecord(recordUnit);
    // Laid out as the volume record: the disk's size and parameters, "DIR", no files yet.
    std::copy_n(sector(0), win::kFileCount, record);
    std::copy_n(place.Name.begin(), fdr::kNameLength, record);
    std::copy_n(win::kDirectoryMark, win::kMarkLength, record + win::kMark);
    putWord(record + win::kIndexUnit, indexUnit);
    putWord(record + win::kIndexUnit + 2, place.Directory);
    putWord(unitRecord(indexUnit) + win::kIndexRecordWord, recordUnit);
    listed.push_back(recordUnit);
    writeFolders(place.Directory, listed);
}

void THardDiskEdit::removeDirectory(const std::string& path) {
    const TPlace place = placeOf(path);
    const int folder = folderNamed(place.Directory, place.Name);
    if (folder < 0) {
        throw TEditRefusal("no directory named " + path + " on this disk");
    }
    if (!files(folder).empty() || !folders(folder).empty()) {
        throw TEditRefusal(path + " is not empty; only an empty directory is removed");
    }
    mark(wordAt(unitRecord(folder) + win::kIndexUnit), false);
    mark(folder, false);
    std::vector<int> listed = folders(place.Directory);
    std::erase(listed, folder);
    writeFolders(place.Directory, listed);
}

void THardDiskEdit::setLabel(const std::string& name) {
    if (name.empty() || name.size() > fdr::kNameLength ||
        name.find_first_of(". ") != std::string::npos) {
        throw TEditRefusal("a disk name has 1 to 10 characters, no period and no blank: \"" + name +
                           "\"");
    }
    std::copy_n(padded(name).begin(), fdr::kNameLength, sector(0));
}

std::vector<std::string> THardDiskEdit::names() const {
    TTIDisk disk;
    loadHardDisk(m_image, disk);
    std::vector<std::string> names;
    for (const TCatalogRow& row : MakeVolumeListing(disk)) {
        names.push_back(trimmed(row.Cells[TCatalogRow::kFilename]));
    }
    return names;
}

int THardDiskEdit::freeSectors() const {
    int free = 0;
    for (int unit = m_systemUnits; unit < m_volume.Units; ++unit) {
        free += used(unit) ? 0 : m_volume.SectorsPerUnit;
    }
    return free;
}

std::vector<std::uint8_t> THardDiskEdit::finished() {
    TTIDisk disk;
    if (!loadHardDisk(m_image, disk)) {
        throw TEditRefusal("the change would leave the disk unreadable; nothing was written");
    }
    if (const std::string problem = ownershipProblem(disk); !problem.empty()) {
        throw TEditRefusal("the change would leave the disk damaged (" + problem +
                           "); nothing was written");
    }
    return std::move(m_image);
}

}  // namespace sw
