#include "edit/writable_diskette.h"

#include <algorithm>
#include <array>
#include <optional>

#include "edit/hard_disk_edit.h"
#include "files/file_gathering.h"
#include "model/allocation.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"

namespace sw {

namespace {

// The most sectors a bitmap counts one a bit.
constexpr int kBitmapSectorLimit = static_cast<int>(vib::kBitmapBytes) * 8;

constexpr SectorNumber kFirstDescriptorSector = 2;
constexpr SectorNumber kFirstDataSector = 34;
constexpr std::size_t kMostFiles = 127;
constexpr int kMostRecordBytes = 80;
constexpr std::uint8_t kBlank = ' ';

std::string padded(const std::string& name) {
    std::string out = name;
    out.resize(fdr::kNameLength, static_cast<char>(kBlank));
    return out;
}

std::string trimmed(const std::string& name) {
    return name.substr(0, name.find_last_not_of(static_cast<char>(kBlank)) + 1);
}

void putWordBE(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

// Whether any file's chain names a run: then the diskette shows how it counts clusters.
bool anyDataRun(const TTIDisk& disk) {
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        if (record.SegmentList[0].StartSeg != 0) {
            return true;
        }
    }
    return false;
}

// Whether sector `address` of a diskette of `sectors` sectors can hold a descriptor record:
// not sectors 0 and 1, not past the end.
bool canHoldRecord(SectorNumber address, int sectors) {
    return address >= kFirstDescriptorSector && address < sectors;
}

// The allocation units (of `unit` sectors) a file's descriptor record and data lie in, each
// once, ascending.
std::vector<int> unitsOf(const TTIDisk& disk, int unit, const TTIFileDescriptorRecord& record) {
    const int sectors = disk.Info.SectorCount;
    std::vector<int> units;
    if (canHoldRecord(record.Address, sectors)) {
        units.push_back(record.Address / unit);
    }
    // Sectors 0 and 1 stay in use whatever a damaged chain claims.
    for (const TFileRun& run : FileRuns(disk, record, record.SectorCount)) {
        for (int k = 0; k < run.Count && run.DiskSector + k < sectors; ++k) {
            if (run.DiskSector + k >= kFirstDescriptorSector) {
                units.push_back((run.DiskSector + k) / unit);
            }
        }
    }
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    return units;
}

// How many files lie in each allocation unit of a loaded diskette.
std::vector<int> unitClaims(const TTIDisk& disk, int unit) {
    std::vector<int> claims(static_cast<std::size_t>((disk.Info.SectorCount + unit - 1) / unit), 0);
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        for (const int used : unitsOf(disk, unit, record)) {
            ++claims[static_cast<std::size_t>(used)];
        }
    }
    // A subdirectory's file index is as much in use as its files.
    for (const TSubdirectory& folder : disk.Subdirectories) {
        if (canHoldRecord(folder.IndexSector, disk.Info.SectorCount)) {
            ++claims[static_cast<std::size_t>(folder.IndexSector / unit)];
        }
    }
    return claims;
}

// Whether the bitmap in `vib` (sector 0) marks unit `unit` free and no file lies in it: a
// bitmap that lost a file's bits does not let a new file overwrite it.
bool isUnitFree(const std::uint8_t* vib, const std::vector<int>& claims, int unit, int unitSize,
                int sectors) {
    const std::size_t byte = vib::kBitmap + static_cast<std::size_t>(unit / 8);
    return unit >= 0 && byte < kSectorSize && unit * unitSize < sectors &&
           (vib[byte] >> (unit % 8) & 1) == 0 && claims[static_cast<std::size_t>(unit)] == 0;
}

// The sectors of the units `isUnitFree` finds free, as adding a file counts them.
int freeSectorsIn(const std::uint8_t* vib, const std::vector<int>& claims, int unitSize,
                  int sectors) {
    int free = 0;
    for (int unit = 0; unit < static_cast<int>(claims.size()); ++unit) {
        free += isUnitFree(vib, claims, unit, unitSize, sectors)
                    ? std::min(unitSize, sectors - unit * unitSize)
                    : 0;
    }
    return free;
}

// Whether a diskette counted in allocation units (more than 1,600 sectors) has a bitmap that
// calls a unit free which a file's record or data lies in: its reading is then a guess.
bool readingInDoubt(const std::uint8_t* vib, const std::vector<int>& claims, int sectors) {
    if (sectors <= kBitmapSectorLimit) {
        return false;
    }
    for (int unit = 0; unit < static_cast<int>(claims.size()); ++unit) {
        const std::size_t byte = vib::kBitmap + static_cast<std::size_t>(unit / 8);
        if (claims[static_cast<std::size_t>(unit)] > 0 && byte < kSectorSize &&
            (vib[byte] >> (unit % 8) & 1) == 0) {
            return true;
        }
    }
    return false;
}

// One edit on a copy of the image: what the loader reads of it, and the bitmap and index to
// change. The copy becomes the diskette only when the edit is whole.
class TEdit {
public:
    explicit TEdit(std::vector<std::uint8_t> image) : m_image(std::move(image)) {
        TMemoryImageSource source(m_image);
        if (!LoadDiskette(source, m_disk, {})) {
            throw TEditRefusal("not a TI diskette: sector 0 lacks the \"DSK\" mark");
        }
        // A hard disk comes here only when its image ends before its root's file index.
        if (m_disk.Info.Structure == TStructure::HardDisk) {
            throw TEditRefusal("a hard disk whose image ends before its root's file index (" +
                               SectorsPresentText(m_disk) + "); nothing was written");
        }
        if (IsShortImage(m_disk)) {
            throw TEditRefusal("the image is cut short (" + SectorsPresentText(m_disk) +
                               "); writing it would fill the rest with zeros");
        }
        if (m_disk.Info.SectorCount <= kFirstDescriptorSector) {
            throw TEditRefusal("the diskette counts no sectors for files");
        }
        m_unit = m_disk.Info.AllocationUnit;
        m_clusterUnit = anyDataRun(m_disk) ? m_disk.Info.ClusterUnit : NewClusterUnit(m_unit);
        m_claims = unitClaims(m_disk, m_unit);
        // A diskette counted in allocation units is read the way its bitmap and chains agree
        // on; a bitmap that leaves a file's sectors free makes that reading a guess, which an
        // edit's new bits could turn.
        if (readingInDoubt(m_image.data(), m_claims, m_disk.Info.SectorCount)) {
            throw TEditRefusal(
                "the allocation bitmap calls sectors free that files use, and on a diskette "
                "of more than 1,600 sectors that leaves it unclear how its files are read; "
                "repair it first");
        }
    }

    // The edited image, once it reads its files as the diskette did: an edit never changes
    // how the allocation units and clusters are counted.
    std::vector<std::uint8_t> finished() {
        TMemoryImageSource source(m_image);
        TTIDisk edited;
        // The chains are read back the way they were written: a damaged bitmap can make a
        // diskette that held no file read its first chain in other units.
        if (!LoadDiskette(source, edited, {}) ||
            edited.Info.AllocationUnit != m_disk.Info.AllocationUnit ||
            (anyDataRun(edited) && edited.Info.ClusterUnit != m_clusterUnit)) {
            throw TEditRefusal(
                "the change would alter how the diskette's allocation units are read, and "
                "with it where its files lie; repair it first");
        }
        return std::move(m_image);
    }

    // Calls `use` once for each unit the file's descriptor record and data lie in.
    template <typename TUse>
    void forEachUnitOf(const TTIFileDescriptorRecord& record, const TUse& use) const {
        for (const int unit : unitsOf(m_disk, m_unit, record)) {
            use(unit);
        }
    }
    // How many files lie in the unit of `sector`.
    int claimsOf(SectorNumber sector) const {
        const std::size_t unit = static_cast<std::size_t>(sector / m_unit);
        return unit < m_claims.size() ? m_claims[unit] : 0;
    }

    // Frees the units of a file being deleted that no other file lies in: a damaged diskette
    // may have two files share a sector, and the one kept must keep it.
    void releaseUnitsOf(const TTIFileDescriptorRecord& record) {
        forEachUnitOf(record, [this](int unit) {
            if (--m_claims[static_cast<std::size_t>(unit)] == 0) {
                markUnit(unit, false);
            }
        });
    }

    std::vector<std::uint8_t>& image() { return m_image; }
    const TTIDisk& disk() const { return m_disk; }
    int sectors() const { return m_disk.Info.SectorCount; }
    std::uint8_t* sector(SectorNumber n) {
        return m_image.data() + static_cast<std::size_t>(n) * kSectorSize;
    }

    bool holdsRecord(SectorNumber address) const { return canHoldRecord(address, sectors()); }

    // The index entry of the file named `name` (blanks trimmed or not); -1 when none.
    int find(const std::string& name) const { return FindFile(m_disk, name); }

    bool unitFree(int unit) const {
        return isUnitFree(m_image.data(), m_claims, unit, m_unit, sectors());
    }
    void markUnit(int unit, bool used) {
        const std::size_t byte = vib::kBitmap + static_cast<std::size_t>(unit / 8);
        if (byte >= kSectorSize) {
            return;
        }
        const auto bit = static_cast<std::uint8_t>(1 << (unit % 8));
        m_image[byte] = used ? m_image[byte] | bit : m_image[byte] & ~bit;
    }
    int unitCount() const { return (sectors() + m_unit - 1) / m_unit; }
    int freeSectors() const { return freeSectorsIn(m_image.data(), m_claims, m_unit, sectors()); }

    // A free unit for a descriptor record: one in sectors 2 to 33 first, else any.
    std::optional<SectorNumber> takeDescriptorSector() {
        for (int pass = 0; pass < 2; ++pass) {
            for (int unit = pass == 0 ? kFirstDescriptorSector / m_unit : 0;
                 unit < (pass == 0 ? kFirstDataSector / m_unit : unitCount()); ++unit) {
                if (unitFree(unit) && unit * m_unit >= kFirstDescriptorSector) {
                    markUnit(unit, true);
                    return unit * m_unit;
                }
            }
        }
        return std::nullopt;
    }

    // Free units for `count` sectors of data: from sector 34 upward, then from sector 2,
    // first fit. Empty when there are not enough.
    std::vector<int> takeDataUnits(int count) {
        std::vector<int> units;
        const int needed = (count + m_unit - 1) / m_unit;
        const int dataStart = (kFirstDataSector + m_unit - 1) / m_unit;
        for (int step = 0; step < unitCount() && static_cast<int>(units.size()) < needed; ++step) {
            const int unit = (dataStart + step) % unitCount();
            if (unitFree(unit) && unit * m_unit >= kFirstDescriptorSector) {
                units.push_back(unit);
            }
        }
        if (static_cast<int>(units.size()) < needed) {
            return {};
        }
        for (const int unit : units) {
            markUnit(unit, true);
        }
        return units;
    }

    // Rewrites the file index of `folder` (sector 1 for the diskette's own, ""; a
    // subdirectory's index sector otherwise) from `addresses`, sorted by the names their
    // descriptor records hold, as the controller keeps it.
    void writeIndex(const std::string& folder, std::vector<SectorNumber> addresses) {
        const auto nameAt = [this](SectorNumber address) {
            if (!holdsRecord(address)) {
                return std::string();
            }
            const std::uint8_t* record = sector(address);
            return std::string(record, record + fdr::kNameLength);
        };
        std::stable_sort(addresses.begin(), addresses.end(),
                         [&](SectorNumber a, SectorNumber b) { return nameAt(a) < nameAt(b); });
        std::uint8_t* index = sector(indexSectorOf(folder));
        std::fill(index, index + kSectorSize, 0);
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            putWordBE(index + 2 * i, addresses[i]);
        }
    }
    // The descriptor records the file index of `folder` lists, in its order.
    std::vector<SectorNumber> indexAddresses(const std::string& folder = {}) const {
        std::vector<SectorNumber> addresses;
        for (const TTIFileDescriptorRecord& record : m_disk.Directory) {
            if (record.Folder == folder) {
                addresses.push_back(record.Address);
            }
        }
        return addresses;
    }
    // The sector of `folder`'s file index: sector 1 for "", the one the volume record names
    // for a subdirectory; a subdirectory it does not name is refused.
    SectorNumber indexSectorOf(const std::string& folder) const {
        if (folder.empty()) {
            return fdi::kSector;
        }
        for (const TSubdirectory& entry : m_disk.Subdirectories) {
            if (entry.Name == folder) {
                return entry.IndexSector;
            }
        }
        throw TEditRefusal("no subdirectory named " + folder + " on this diskette");
    }
    int unitSize() const { return m_unit; }

    int clusterUnit() const { return m_clusterUnit; }

private:
    std::vector<std::uint8_t> m_image;
    TTIDisk m_disk;
    int m_unit = 1;
    int m_clusterUnit = 1;
    // How many files lie in each unit, by their records rather than the bitmap.
    std::vector<int> m_claims;
};

void requireGoodName(const std::string& name) {
    if (const std::string reason = BadFileNameReason(name); !reason.empty()) {
        throw TEditRefusal(reason);
    }
}

// The index entry of `name`; a missing file is refused, and so, where its descriptor record
// is to be changed (`changesRecord`), is one whose record lies where none can be.
int requireFile(const TEdit& edit, const std::string& name, bool changesRecord = true) {
    const int index = edit.find(name);
    if (index < 0) {
        throw TEditRefusal("no file named " + name + " on this diskette");
    }
    const SectorNumber address = edit.disk().Directory[static_cast<std::size_t>(index)].Address;
    if (changesRecord && edit.holdsRecord(address) && edit.claimsOf(address) > 1) {
        throw TEditRefusal(name + "'s descriptor record in sector " + std::to_string(address) +
                           " is also part of another file; the diskette is damaged there");
    }
    if (changesRecord && !edit.holdsRecord(address)) {
        throw TEditRefusal("the index puts " + name + "'s descriptor record in sector " +
                           std::to_string(address) +
                           ", where none can be; the diskette is damaged there");
    }
    return index;
}

// The subdirectory and the name a path DIR.NAME gives ("" and the name for a file of the
// diskette's own index).
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t dot = path.find('.');
    return dot == std::string::npos ? std::pair{std::string(), path}
                                    : std::pair{path.substr(0, dot), path.substr(dot + 1)};
}

// A new file's path: a good name, in a subdirectory the volume record names, not taken.
void requireNewName(const TEdit& edit, const std::string& path) {
    const auto [folder, name] = splitPath(path);
    requireGoodName(name);
    edit.indexSectorOf(folder);
    if (edit.find(path) >= 0) {
        throw TEditRefusal("a file named " + path + " is already on this diskette");
    }
}

// A new file's room in the index of `folder` ("" the diskette's own).
void requireRoomIn(const TEdit& edit, const std::string& folder) {
    if (edit.indexAddresses(folder).size() >= kMostFiles) {
        throw TEditRefusal((folder.empty() ? std::string("the diskette") : folder) +
                           " holds 127 files, as many as its index can list");
    }
}

// Subdirectory entry `k` of the volume record `vib`.
std::uint8_t* folderEntry(std::uint8_t* vib, int k) {
    return vib + subdir::kFirstEntry + static_cast<std::size_t>(k) * subdir::kEntrySize;
}

// The entry of the volume record naming subdirectory `name`; -1 when none does.
int folderEntryOf(std::uint8_t* vib, const std::string& name) {
    if (name.size() > fdr::kNameLength) {
        return -1;
    }
    for (int k = 0; k < subdir::kMostEntries; ++k) {
        const std::uint8_t* entry = folderEntry(vib, k);
        if (std::string(entry, entry + fdr::kNameLength) == padded(name)) {
            return k;
        }
    }
    return -1;
}

}  // namespace

int NewClusterUnit(int allocationUnit) {
    return allocationUnit <= 2 ? 1 : allocationUnit;
}

TGeometry TGeometry::of(int sides, int tracks, int density) {
    static constexpr int kSectorsPerTrack[] = {0, 9, 18, 36};
    if (sides < 1 || sides > 2 || (tracks != 40 && tracks != 80) || density < 1 || density > 3) {
        throw TEditRefusal(
            "a diskette has 1 or 2 sides, 40 or 80 tracks, and single, double "
            "or high density");
    }
    return {sides, tracks, kSectorsPerTrack[density], density};
}

std::string BadFileNameReason(const std::string& name) {
    if (name.empty() || name.size() > fdr::kNameLength) {
        return "a TI file name has 1 to 10 characters: \"" + name + "\"";
    }
    if (name.find_first_of(". ") != std::string::npos) {
        return "a TI file name holds no period and no blank: \"" + name + "\"";
    }
    return {};
}

std::string BadDiskNameReason(const std::string& name) {
    if (name.empty() || name.size() > vib::kNameLength || name.find('.') != std::string::npos) {
        return "a diskette name has 1 to 10 characters and no period: \"" + name + "\"";
    }
    return {};
}

TWritableDiskette TWritableDiskette::Blank(const TGeometry& geometry, const std::string& name) {
    if (const std::string reason = BadDiskNameReason(name); !reason.empty()) {
        throw TEditRefusal(reason);
    }
    std::vector<std::uint8_t> image(static_cast<std::size_t>(geometry.sectors()) * kSectorSize, 0);
    WriteVolumeRecord(image.data(), {name, geometry.sectors(), geometry.SectorsPerTrack,
                                     geometry.Tracks, geometry.Sides, geometry.Density});
    // Sectors 0 and 1 are in use, and the bits past the diskette's last unit are set, as a
    // controller formats it.
    const int unit = AllocationUnitFor(geometry.sectors());
    const int units = UnitCount(geometry.sectors(), unit);
    const auto mark = [&image](int bit) {
        image[vib::kBitmap + static_cast<std::size_t>(bit / 8)] |=
            static_cast<std::uint8_t>(1 << (bit % 8));
    };
    mark(0);
    mark(1 / unit);
    for (int bit = units; bit < static_cast<int>(vib::kBitmapBytes) * 8; ++bit) {
        mark(bit);
    }
    return TWritableDiskette(std::move(image));
}

TWritableDiskette::TWritableDiskette(std::vector<std::uint8_t> image) : m_image(std::move(image)) {
    // Refuses what is no whole TI diskette or hard disk.
    if (IsHardDiskImage(m_image)) {
        // Checked where it lies: a hard disk's image is too big to copy for a look.
        THardDiskEdit check(std::move(m_image));
        m_image = check.released();
    } else {
        TEdit check(m_image);
    }
}

bool TWritableDiskette::changeHardDisk(const std::function<void(THardDiskEdit&)>& change) {
    if (!IsHardDiskImage(m_image)) {
        return false;
    }
    THardDiskEdit edit(m_image);
    change(edit);
    m_image = edit.finished();
    return true;
}

void TWritableDiskette::makeDirectory(const std::string& path) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.makeDirectory(path); })) {
        return;
    }
    // A floppy's volume record names up to three subdirectories, in the root alone; an entry
    // of twelve zero bytes is free (bytes holding anything else are not touched).
    TEdit edit(m_image);
    requireGoodName(path);
    if (folderEntryOf(edit.sector(0), path) >= 0 || edit.find(path) >= 0) {
        throw TEditRefusal("a file or subdirectory named " + path + " is already on this diskette");
    }
    int free = -1;
    for (int k = subdir::kMostEntries - 1; k >= 0; --k) {
        const std::uint8_t* entry = folderEntry(edit.sector(0), k);
        free = std::all_of(entry, entry + subdir::kEntrySize, [](std::uint8_t b) { return b == 0; })
                   ? k
                   : free;
    }
    if (free < 0) {
        throw TEditRefusal(
            "the volume record has room for 3 subdirectories, and none is free; nothing was "
            "written");
    }
    const std::optional<SectorNumber> index = edit.takeDescriptorSector();
    if (!index) {
        throw TEditRefusal("the diskette has no free sector for the subdirectory's index");
    }
    std::fill(edit.sector(*index), edit.sector(*index) + kSectorSize, 0);
    std::uint8_t* entry = folderEntry(edit.sector(0), free);
    const std::string stored = padded(path);
    std::copy(stored.begin(), stored.end(), entry);
    putWordBE(entry + subdir::kIndexWord, *index);
    m_image = edit.finished();
}

void TWritableDiskette::moveFile(const std::string& path, const std::string& folder) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.moveFile(path, folder); })) {
        return;
    }
    TEdit edit(m_image);
    const int index = requireFile(edit, path);
    const TTIFileDescriptorRecord record = edit.disk().Directory[static_cast<std::size_t>(index)];
    if (record.Folder == folder) {
        return;
    }
    const std::string name = trimmed(record.Filename);
    requireNewName(edit, folder.empty() ? name : folder + "." + name);
    requireRoomIn(edit, folder);
    std::vector<SectorNumber> from = edit.indexAddresses(record.Folder);
    from.erase(std::find(from.begin(), from.end(), record.Address));
    edit.writeIndex(record.Folder, from);
    std::vector<SectorNumber> into = edit.indexAddresses(folder);
    into.push_back(record.Address);
    edit.writeIndex(folder, into);
    m_image = edit.finished();
}

void TWritableDiskette::removeDirectory(const std::string& path) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.removeDirectory(path); })) {
        return;
    }
    TEdit edit(m_image);
    const int entry = folderEntryOf(edit.sector(0), path);
    if (entry < 0) {
        throw TEditRefusal("no subdirectory named " + path + " on this diskette");
    }
    const SectorNumber index = edit.indexSectorOf(path);
    if (!edit.indexAddresses(path).empty()) {
        throw TEditRefusal(path + " is not empty; only an empty subdirectory is removed");
    }
    if (edit.claimsOf(index) == 1) {
        edit.markUnit(index / edit.unitSize(), false);
    }
    std::uint8_t* at = folderEntry(edit.sector(0), entry);
    std::fill(at, at + subdir::kEntrySize, 0);
    m_image = edit.finished();
}

std::vector<std::string> TWritableDiskette::fileNames() const {
    if (IsHardDiskImage(m_image)) {
        return THardDiskEdit(m_image).names();
    }
    const TEdit edit(m_image);
    std::vector<std::string> names;
    for (const TTIFileDescriptorRecord& record : edit.disk().Directory) {
        names.push_back(trimmed(ListedName(record)));
    }
    for (const TSubdirectory& folder : edit.disk().Subdirectories) {
        names.push_back(folder.Name);
    }
    return names;
}

int TWritableDiskette::freeSectors() const {
    if (IsHardDiskImage(m_image)) {
        return THardDiskEdit(m_image).freeSectors();
    }
    return TEdit(m_image).freeSectors();
}

std::optional<int> TWritableDiskette::FreeSectorsOf(const TTIDisk& disk) {
    // Counted on the loaded diskette itself (the window asks each time it shows one), with
    // the refusals an edit would meet.
    if (disk.Info.Structure == TStructure::HardDisk) {
        return HardDiskFreeSectors(disk);
    }
    if (!disk.SectorsRead || IsShortImage(disk) ||
        disk.Info.SectorCount <= kFirstDescriptorSector) {
        return std::nullopt;
    }
    const int unit = disk.Info.AllocationUnit;
    const std::vector<int> claims = unitClaims(disk, unit);
    if (readingInDoubt(disk.SectorList[0].Contents.data(), claims, disk.Info.SectorCount)) {
        return std::nullopt;
    }
    return freeSectorsIn(disk.SectorList[0].Contents.data(), claims, unit, disk.Info.SectorCount);
}

void TWritableDiskette::addFile(const std::string& name, const TFileToAdd& file) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.addFile(name, file); })) {
        return;
    }
    TEdit edit(m_image);
    requireNewName(edit, name);
    const auto [folder, leaf] = splitPath(name);
    requireRoomIn(edit, folder);
    const int count = static_cast<int>(file.Sectors.size());
    const int unit = edit.unitSize();
    const int needed = (count + unit - 1) / unit * unit + unit;
    const int free = edit.freeSectors();
    if (needed > free) {
        throw TEditRefusal(name + " needs " + std::to_string(needed) +
                           " sectors (its data and its descriptor record) and the diskette has " +
                           std::to_string(free) + " free");
    }
    const std::optional<SectorNumber> address = edit.takeDescriptorSector();
    const std::vector<int> units = edit.takeDataUnits(count);
    if (!address || (count > 0 && units.empty())) {
        throw TEditRefusal(name + " does not fit on the diskette");
    }
    // The units taken, in order, as runs of neighbours; each run a chain entry naming its
    // first cluster and the last file sector it holds.
    std::vector<std::array<std::uint8_t, fdr::kChainEntrySize>> chain;
    int fileSector = 0;
    for (std::size_t u = 0; u < units.size();) {
        std::size_t end = u + 1;
        while (end < units.size() && units[end] == units[end - 1] + 1) {
            ++end;
        }
        const int firstSector = units[u] * unit;
        const int length = std::min(static_cast<int>(end - u) * unit, count - fileSector);
        for (int k = 0; k < length; ++k) {
            std::copy(file.Sectors[static_cast<std::size_t>(fileSector + k)].begin(),
                      file.Sectors[static_cast<std::size_t>(fileSector + k)].end(),
                      edit.sector(firstSector + k));
        }
        fileSector += length;
        chain.push_back(EncodeCluster(firstSector / edit.clusterUnit(), fileSector - 1));
        u = end;
    }
    if (chain.size() > static_cast<std::size_t>(fdr::kChainEntries)) {
        throw TEditRefusal(name + " would need " + std::to_string(chain.size()) +
                           " pieces on this diskette, more than the " +
                           std::to_string(fdr::kChainEntries) +
                           " a descriptor record can list; nothing was written");
    }
    WriteDescriptorRecord(edit.sector(*address), leaf, file, chain);
    std::vector<SectorNumber> addresses = edit.indexAddresses(folder);
    addresses.push_back(*address);
    edit.writeIndex(folder, addresses);
    m_image = edit.finished();
}

void TWritableDiskette::deleteFile(const std::string& name) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.deleteFile(name); })) {
        return;
    }
    TEdit edit(m_image);
    const int index = requireFile(edit, name, false);
    const TTIFileDescriptorRecord record = edit.disk().Directory[static_cast<std::size_t>(index)];
    edit.releaseUnitsOf(record);
    // On a damaged diskette another file may still lie in the record's sector (the index lists
    // it twice, or a chain runs over it); that file keeps it as it is.
    if (edit.holdsRecord(record.Address) && edit.claimsOf(record.Address) == 0) {
        std::fill(edit.sector(record.Address), edit.sector(record.Address) + kSectorSize, 0);
    }
    std::vector<SectorNumber> addresses = edit.indexAddresses(record.Folder);
    addresses.erase(std::find(addresses.begin(), addresses.end(), record.Address));
    edit.writeIndex(record.Folder, addresses);
    m_image = edit.finished();
}

void TWritableDiskette::renameFile(const std::string& from, const std::string& to) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.rename(from, to); })) {
        return;
    }
    TEdit edit(m_image);
    // A subdirectory is renamed in the volume record's entry.
    if (const int entry = folderEntryOf(edit.sector(0), from); entry >= 0 && edit.find(from) < 0) {
        requireGoodName(to);
        if (folderEntryOf(edit.sector(0), to) >= 0 || edit.find(to) >= 0) {
            throw TEditRefusal("a file or subdirectory named " + to +
                               " is already on this diskette");
        }
        const std::string stored = padded(to);
        std::copy(stored.begin(), stored.end(), folderEntry(edit.sector(0), entry));
        m_image = edit.finished();
        return;
    }
    const int index = requireFile(edit, from);
    requireGoodName(to);  // a rename stays in its directory
    const std::string folder = edit.disk().Directory[static_cast<std::size_t>(index)].Folder;
    const std::string path = folder.empty() ? to : folder + "." + to;
    if (padded(trimmed(ListedName(edit.disk().Directory[static_cast<std::size_t>(index)]))) !=
        padded(path)) {
        requireNewName(edit, path);
    }
    const SectorNumber address = edit.disk().Directory[static_cast<std::size_t>(index)].Address;
    const std::string stored = padded(to);
    std::copy(stored.begin(), stored.end(), edit.sector(address) + fdr::kName);
    edit.writeIndex(folder, edit.indexAddresses(folder));
    m_image = edit.finished();
}

void TWritableDiskette::setProtected(const std::string& name, bool protect) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.setProtected(name, protect); })) {
        return;
    }
    TEdit edit(m_image);
    const int index = requireFile(edit, name);
    std::uint8_t& status =
        edit.sector(edit.disk().Directory[static_cast<std::size_t>(index)].Address)[fdr::kStatus];
    status = protect ? status | status::kProtected : status & ~status::kProtected;
    m_image = edit.finished();
}

void TWritableDiskette::setLabel(const std::string& name) {
    if (changeHardDisk([&](THardDiskEdit& edit) { edit.setLabel(name); })) {
        return;
    }
    if (const std::string reason = BadDiskNameReason(name); !reason.empty()) {
        throw TEditRefusal(reason);
    }
    TEdit edit(m_image);
    const std::string stored = padded(name);
    std::copy(stored.begin(), stored.end(), edit.sector(0) + vib::kName);
    m_image = edit.finished();
}

void TWritableDiskette::writeSectorBytes(int sector, std::size_t offset,
                                         std::span<const std::uint8_t> bytes) {
    const std::size_t sectors = m_image.size() / kSectorSize;
    if (sector < 0 || static_cast<std::size_t>(sector) >= sectors ||
        offset + bytes.size() > kSectorSize) {
        throw TEditRefusal("sector " + std::to_string(sector) + " byte " + std::to_string(offset) +
                           " is outside the image (sectors 0 to " +
                           std::to_string(sectors == 0 ? 0 : sectors - 1) + ", bytes 0 to 255)");
    }
    std::copy(bytes.begin(), bytes.end(),
              m_image.begin() + static_cast<std::ptrdiff_t>(
                                    static_cast<std::size_t>(sector) * kSectorSize + offset));
}

void TWritableDiskette::setDiskProtected(bool protect) {
    if (IsHardDiskImage(m_image)) {
        throw TEditRefusal("a hard disk's volume record keeps no protection mark");
    }
    TEdit edit(m_image);
    edit.sector(0)[vib::kProtection] = protect ? vib::kProtectedByte : ' ';
    m_image = edit.finished();
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

TFileToAdd DisVar80FromText(const std::string& text) {
    return VariableRecordsFile(TextLines(text), kMostRecordBytes, false);
}

TWritableDiskette ResizedDiskette(const TTIDisk& disk, int sides, int tracks) {
    if (disk.Info.Structure == TStructure::HardDisk) {
        throw TEditRefusal("a hard disk has no tracks and sides to change");
    }
    const int perTrack = disk.Info.SectorsPerTrack;
    const int density = perTrack <= 9 ? 1 : perTrack <= 18 ? 2 : 3;
    TWritableDiskette resized =
        TWritableDiskette::Blank(TGeometry::of(sides, tracks, density), TrimTI(disk.Info.Diskname));
    for (const TSubdirectory& folder : disk.Subdirectories) {
        resized.makeDirectory(TrimTI(folder.Name));
    }
    for (std::size_t k = 0; k < disk.Directory.size(); ++k) {
        const TTIFileDescriptorRecord& record = disk.Directory[k];
        TTIFile file;
        TSectorViewState view;
        ExtractDisketteFile(disk, static_cast<int>(k), file, view, {});
        const std::string leaf = TrimTI(record.Filename);
        const std::string path = record.Folder.empty() ? leaf : record.Folder + "." + leaf;
        try {
            resized.addFile(path, FileToAddFrom(file));
        } catch (const TEditRefusal& refusal) {
            throw TEditRefusal(path + ": " + refusal.what());
        }
    }
    return resized;
}

TFileToAdd FileToAddFrom(const TTIFile& file) {
    if (static_cast<int>(file.SectorList.size()) < file.Header.Sectors ||
        file.SectorsHeld < file.Header.Sectors) {
        throw TEditRefusal("the file is cut short: its header claims " +
                           std::to_string(file.Header.Sectors) + " sectors, it holds " +
                           std::to_string(file.SectorsHeld));
    }
    TFileToAdd out;
    out.Header = file.Header;
    for (int n = 0; n < file.Header.Sectors; ++n) {
        out.Sectors.push_back(file.SectorList[static_cast<std::size_t>(n)].Contents);
    }
    return out;
}

TTIFile TIFileFrom(const TFileToAdd& contents) {
    TTIFile file;
    file.Header = contents.Header;
    file.Header.HeaderString = kTIFilesMark;
    file.Header.Sectors = static_cast<int>(contents.Sectors.size());
    file.SectorList.assignZeroed(contents.Sectors.size());
    for (std::size_t n = 0; n < contents.Sectors.size(); ++n) {
        file.SectorList[n].Contents = contents.Sectors[n];
    }
    file.SectorsHeld = static_cast<int>(contents.Sectors.size());
    file.SectorsRead = true;
    return file;
}

}  // namespace sw
