#include "model/disk_loader.h"

#include <algorithm>

#include "model/allocation.h"
#include "model/byte_reader.h"
#include "model/image_sources.h"
#include "model/win_volume.h"

namespace sw {

namespace {

// Takes the bitmap of sector 0 as counting `unit` sectors a bit.
void applyBitmapUnit(const SectorBytes& sector0, int unit, TTIDiskInformation& info) {
    info.AllocationUnit = unit;
    const int units = UnitCount(info.SectorCount, unit);
    // One bitmap byte per 8 units plus one; entries past the 200 bytes that sector 0
    // holds (a diskette of 1600 units or more) stay 0.
    info.Bitmap.assign(static_cast<std::size_t>(units / 8 + 1), 0);
    const std::size_t copied = std::min(info.Bitmap.size(), vib::kBitmapBytes);
    std::copy_n(sector0.begin() + vib::kBitmap, copied, info.Bitmap.begin());
}

// Decodes sector 0 into the volume information.
void decodeVolumeInformation(const SectorBytes& sector0, TTIDiskInformation& info) {
    const ByteReader reader(sector0);
    info.Diskname = reader.text(vib::kName, vib::kNameLength);
    info.SectorCount = reader.wordBE(vib::kSectorCount);
    info.SectorsPerTrack = reader.byte(vib::kSectorsPerTrack);
    applyBitmapUnit(sector0, AllocationUnitFor(info.SectorCount), info);
    info.DSRMark = reader.text(vib::kMark, vib::kMarkLength);
    info.DiskProtected = reader.byte(vib::kProtection) == vib::kProtectedByte;
    info.TracksPerSide = reader.byte(vib::kTracksPerSide);
    info.Sides = reader.byte(vib::kSides);
    info.Density = reader.byte(vib::kDensity);
}

// A diskette over 1600 sectors shows in its records how its bitmap and chains count.
void settleAllocation(const SectorBytes& sector0, TTIDisk& disk) {
    const TAllocation allocation = ChooseAllocation(disk);
    if (allocation.BitmapUnit != disk.Info.AllocationUnit) {
        applyBitmapUnit(sector0, allocation.BitmapUnit, disk.Info);
    }
    disk.Info.ClusterUnit = allocation.ClusterUnit;
}

// An index word naming a sector the diskette does not have keeps its catalog entry
// (so the file count stays that of the index) and decodes as an all-zero record.
TTIFileDescriptorRecord decodeListedFile(const TTIDisk& disk, SectorNumber address) {
    static const SectorBytes kEmptySector{};
    const bool present = address >= 0 && address < static_cast<int>(disk.SectorList.size());
    const SectorBytes& bytes = present ? disk.SectorList[address].Contents : kEmptySector;
    return DecodeFileDescriptor(address, bytes);
}

void decodeDirectory(TTIDisk& disk, const std::vector<SectorNumber>& index, const Tellem& tellem) {
    TTextBuilder progress;
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (tellem) {
            const auto entry = static_cast<long long>(i);
            tellem(progress.start("FDR array entry ")
                       .add(entry)
                       .add(" (")
                       .add(entry + 1)
                       .add(" files)")
                       .text());
        }
        disk.Directory[i] = decodeListedFile(disk, index[i]);
    }
}

// Reads the sectors `wanted` names that the list of `count` sectors does not hold yet, each
// alone; sectors that lie together (descriptor records as a controller writes them, from
// sector 2 on) in one transfer, and a run that cannot be read whole one sector at a time.
// Yields the count read whole.
std::size_t readWantedSectors(TSectorSource& source, TSectorList& sectors,
                              std::vector<SectorNumber> wanted) {
    const std::size_t count = sectors.size();
    std::erase_if(wanted, [&](SectorNumber n) {
        return n < 2 || static_cast<std::size_t>(n) >= count ||
               sectors[static_cast<std::size_t>(n)].EndOffset != 0;
    });
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::size_t whole = 0;
    const auto take = [&](SectorNumber n, const SectorBytes& bytes) {
        const TTISector sector = sectors[static_cast<std::size_t>(n)];
        sector.Contents = bytes;
        sector.EndOffset = kSectorSize;
        ++whole;
    };
    std::vector<SectorBytes> run;
    for (std::size_t k = 0; k < wanted.size();) {
        std::size_t end = k + 1;
        while (end < wanted.size() && wanted[end] == wanted[end - 1] + 1) {
            ++end;
        }
        run.assign(end - k, SectorBytes{});
        if (source.readSectorRun(wanted[k], run)) {
            for (std::size_t r = 0; r < run.size(); ++r) {
                take(wanted[k] + static_cast<SectorNumber>(r), run[r]);
            }
        } else {
            for (std::size_t r = k; r < end; ++r) {
                if (source.readSectorRun(wanted[r], std::span(run).first(1))) {
                    take(wanted[r], run[0]);
                }
            }
        }
        k = end;
    }
    return whole;
}

// The catalog's sectors alone, into a list of `count` empty sectors: sectors 0 and 1 as read,
// the descriptor records the file index names and the subdirectories' file indexes, then the
// records those name. Yields the count read whole.
std::size_t readCatalogSectors(TSectorSource& source, TSectorList& sectors, std::size_t count,
                               const SectorBytes& sector0, const SectorBytes& sector1,
                               const std::vector<SectorNumber>& index) {
    sectors.assignZeroed(count);
    std::size_t whole = 0;
    for (std::size_t n = 0; n < std::min<std::size_t>(count, 2); ++n) {
        const TTISector sector = sectors[n];
        sector.Contents = n == 0 ? sector0 : sector1;
        sector.EndOffset = kSectorSize;
        ++whole;
    }
    std::vector<SectorNumber> wanted = index;
    const std::vector<TSubdirectory> folders =
        DecodeSubdirectories(sector0, static_cast<int>(count));
    for (const TSubdirectory& folder : folders) {
        wanted.push_back(folder.IndexSector);
    }
    whole += readWantedSectors(source, sectors, wanted);
    wanted.clear();
    for (const TSubdirectory& folder : folders) {
        const std::vector<SectorNumber> listed =
            ScanFileIndex(sectors[static_cast<std::size_t>(folder.IndexSector)].Contents);
        wanted.insert(wanted.end(), listed.begin(), listed.end());
    }
    return whole + readWantedSectors(source, sectors, wanted);
}

// The files of each subdirectory the volume record names, after those of the file index.
void decodeSubdirectories(TTIDisk& disk, const SectorBytes& sector0) {
    disk.Subdirectories = DecodeSubdirectories(sector0, static_cast<int>(disk.SectorList.size()));
    for (const TSubdirectory& folder : disk.Subdirectories) {
        for (const SectorNumber address : ScanFileIndex(
                 disk.SectorList[static_cast<std::size_t>(folder.IndexSector)].Contents)) {
            disk.Directory.push_back(decodeListedFile(disk, address));
            disk.Directory.back().Folder = folder.Name;
        }
    }
}

// A hard disk: its sectors all read, or for a catalog from a source that reads sectors alone
// only the bitmap and the records its directories lead to, each read when first needed.
// Yields false, with nothing read but the sectors looked at, when the root's file index does
// not end as a hard disk's does.
bool loadHardDisk(TSectorSource& source, TTIDisk& disk, const TWinVolume& volume,
                  const SectorBytes& sector0, const Tellem& tellem, bool catalogOnly) {
    TTIDiskInformation& info = disk.Info;
    info.Structure = TStructure::HardDisk;
    info.SectorCount = volume.sectors();
    info.SectorsPerTrack = volume.SectorsPerTrack;
    info.Sides = volume.Heads;
    info.TracksPerSide =
        volume.SectorsPerTrack > 0 ? volume.sectors() / (volume.SectorsPerTrack * volume.Heads) : 0;
    info.Density = 0;
    info.DiskProtected = false;
    info.AllocationUnit = volume.SectorsPerUnit;
    info.ClusterUnit = volume.SectorsPerUnit;
    const auto count = static_cast<std::size_t>(volume.sectors());
    const bool lazy = source.readsSectorsAlone();
    const SectorNumber rootIndex = volume.IndexUnit * volume.SectorsPerUnit;
    if (lazy) {
        SectorBytes index{};
        if (static_cast<std::size_t>(rootIndex) >= count ||
            !source.readSectorRun(rootIndex, std::span(&index, 1)) || !IsRootIndex(index)) {
            return false;
        }
    }
    std::vector<bool> tried;
    if (lazy && catalogOnly) {
        disk.SectorList.assignZeroed(count);
        tried.assign(count, false);
        const TTISector first = disk.SectorList[0];
        first.Contents = sector0;
        first.EndOffset = kSectorSize;
        tried[0] = true;
        // What the source holds counts present, though only what the catalog needs is read.
        const std::optional<std::size_t> held = source.sectorsHeld();
        disk.SectorsPresent = static_cast<int>(held ? std::min(*held, count) : 1);
    } else {
        TSectorProgress progress(tellem);
        disk.SectorsPresent =
            static_cast<int>(source.readAllSectors(disk.SectorList, count, progress));
        if (!IsRootIndex(disk.SectorList[static_cast<std::size_t>(rootIndex)].Contents)) {
            disk.clear();
            return false;
        }
    }
    disk.SectorsRead = true;
    static const SectorBytes kZeros{};
    const TSectorFetch sector = [&](SectorNumber n) -> const SectorBytes& {
        if (n < 0 || static_cast<std::size_t>(n) >= count) {
            return kZeros;
        }
        const auto at = static_cast<std::size_t>(n);
        if (lazy && catalogOnly && !tried[at]) {
            tried[at] = true;
            SectorBytes bytes{};
            if (source.readSectorRun(n, std::span(&bytes, 1))) {
                const TTISector read = disk.SectorList[at];
                read.Contents = bytes;
                read.EndOffset = kSectorSize;
                disk.SectorsPresent += source.sectorsHeld() ? 0 : 1;
            }
        }
        return disk.SectorList[at].Contents;
    };
    info.Bitmap = DecodeWinBitmap(volume, sector);
    DecodeWinDirectories(volume, disk, sector);
    info.FileCount = static_cast<int>(disk.Directory.size());
    return true;
}

// What a load reads: every sector, the catalog's alone, or the catalog's alone of a hard
// disk whose source says how many sectors it holds.
enum class TReading { Whole, Catalog, HardDiskCatalog };

bool load(TSectorSource& source, TTIDisk& disk, const Tellem& tellem, TReading reading) {
    const bool catalogOnly = reading == TReading::Catalog;
    tell(tellem, "");
    source.open(disk);

    SectorBytes buffer{};
    source.readSectorZero(buffer);
    const SectorBytes sector0 = buffer;
    decodeVolumeInformation(sector0, disk.Info);
    if (disk.Info.DSRMark != vib::kDiskMark) {
        const std::optional<TWinVolume> volume = DecodeWinVolume(sector0);
        const bool hardDisk =
            volume && loadHardDisk(source, disk, *volume, sector0, tellem,
                                   reading != TReading::Whole &&
                                       (reading == TReading::Catalog || source.sectorsHeld()));
        source.close();
        if (hardDisk) {
            disk.PCName = source.pcName();
        } else if (volume) {
            decodeVolumeInformation(sector0, disk.Info);
        }
        return hardDisk;
    }

    buffer.fill(0);
    source.readSectorOne(buffer);
    const std::vector<SectorNumber> index = ScanFileIndex(buffer);
    disk.Info.FileCount = static_cast<int>(index.size());
    disk.Directory.assign(index.size(), TTIFileDescriptorRecord{});

    TSectorProgress progress(tellem);
    const auto count = static_cast<std::size_t>(disk.Info.SectorCount);
    disk.SectorsPresent =
        catalogOnly && source.readsSectorsAlone()
            ? static_cast<int>(
                  readCatalogSectors(source, disk.SectorList, count, sector0, buffer, index))
            : static_cast<int>(source.readAllSectors(disk.SectorList, count, progress));
    disk.SectorsRead = true;
    decodeDirectory(disk, index, tellem);
    decodeSubdirectories(disk, sector0);
    disk.Info.FileCount = static_cast<int>(disk.Directory.size());
    settleAllocation(sector0, disk);
    source.close();
    disk.PCName = source.pcName();
    return true;
}

}  // namespace

bool LoadDiskette(TSectorSource& source, TTIDisk& disk, const Tellem& tellem) {
    return load(source, disk, tellem, TReading::Whole);
}

bool LoadDisketteCatalog(TSectorSource& source, TTIDisk& disk, const Tellem& tellem) {
    return load(source, disk, tellem, TReading::Catalog);
}

bool LoadVolumeListing(TSectorSource& source, TTIDisk& disk, const Tellem& tellem) {
    return load(source, disk, tellem, TReading::HardDiskCatalog);
}

bool ReadImageFile(const std::string& path, TTIDisk& disk, const Tellem& tellem) {
    const std::unique_ptr<TSectorSource> source = OpenImageSource(path);
    return LoadDiskette(*source, disk, tellem);
}

}  // namespace sw
