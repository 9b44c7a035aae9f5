#pragma once

// Hard disks laid out as the hard-disk controllers lay them out, for tests that need shapes
// the fixtures lack: other allocation units, nested directories, a file of more runs than one
// descriptor record holds. Directory records and descriptor records go from sector 64 on, data
// after them and from sector 512 on; a file asked to be fragmented gets each unit of data apart
// from the next.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/catalog.h"
#include "model/chd_image.h"
#include "model/forth_diskette.h"
#include "model/ide_disk.h"
#include "model/ti_disk.h"
#include "model/win_volume.h"

namespace sw::test {

struct THardDiskFile {
    std::vector<SectorBytes> Sectors;
    int Status = 0;
    int RecordLength = 80;
    int RecordsPerSector = 3;
    int Eof = 0;
    int Records = 0;
    bool Fragmented = false;  // every data unit apart from the next
};

class THardDiskBuilder {
public:
    THardDiskBuilder(int sectors, int sectorsPerUnit, std::string name = "HARDDISK")
        : m_unit(sectorsPerUnit), m_units(sectors / sectorsPerUnit), m_name(std::move(name)) {
        m_folders[""];
    }

    // A SCSI disk's volume record: no sectors a track, no heads, no step speed.
    THardDiskBuilder& scsi() {
        m_scsi = true;
        return *this;
    }

    // Directories are made as the files' paths need them, and by this for empty ones.
    void addDirectory(const std::string& path) { folder(path); }
    void addFile(const std::string& path, THardDiskFile file) {
        const std::string parent = ParentPath(path);
        folder(parent);
        m_folders[parent].Files[padded(leafOf(path))] = std::move(file);
    }

    std::vector<std::uint8_t> image() {
        m_image.assign(static_cast<std::size_t>(m_units * m_unit) * kSectorSize, 0);
        m_used.assign(static_cast<std::size_t>(m_units), false);
        for (int u = 0; u < (win::kSystemSectors + m_unit - 1) / m_unit; ++u) {
            m_used[static_cast<std::size_t>(u)] = true;
        }
        m_nextRecord = (win::kSystemSectors + m_unit - 1) / m_unit;
        // Data after the records, and at least from sector 512.
        int records = 0;
        for (const auto& [path, entry] : m_folders) {
            records += 2;
            for (const auto& [name, file] : entry.Files) {
                records += 1 + static_cast<int>(file.Sectors.size()) / m_unit / 54;
            }
        }
        m_nextData = std::max((512 + m_unit - 1) / m_unit, m_nextRecord + records);
        // Every directory's record and index first, so that parents know their children.
        for (auto& [path, entry] : m_folders) {
            entry.RecordUnit = path.empty() ? 0 : takeRecordUnit();
            entry.IndexUnit = takeRecordUnit();
        }
        for (auto& [path, entry] : m_folders) {
            writeDirectory(path, entry);
        }
        // The bitmap, lowest unit in the highest bit, bits past the last unit set.
        for (int u = 0; u < 31 * win::kUnitsPerBitmapSector; ++u) {
            if (u >= m_units || m_used[static_cast<std::size_t>(u)]) {
                m_image[kSectorSize + static_cast<std::size_t>(u / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (u % 8));
            }
        }
        std::copy_n(m_image.begin(), 32 * kSectorSize, m_image.begin() + 32 * kSectorSize);
        return m_image;
    }

private:
    struct TFolder {
        std::map<std::string, THardDiskFile> Files;  // by padded name, sorted
        int RecordUnit = 0;
        int IndexUnit = 0;
    };

    // The last name of a path.
    static std::string leafOf(const std::string& path) { return path.substr(path.rfind('.') + 1); }
    static std::string padded(std::string name) {
        name.resize(10, ' ');
        return name;
    }
    void folder(const std::string& path) {
        if (m_folders.count(path) == 0) {
            folder(ParentPath(path));
            m_folders[path];
        }
    }
    std::uint8_t* sector(int n) {
        return m_image.data() + static_cast<std::size_t>(n) * kSectorSize;
    }
    static void word(std::uint8_t* at, int value) {
        at[0] = static_cast<std::uint8_t>(value >> 8);
        at[1] = static_cast<std::uint8_t>(value);
    }
    int takeRecordUnit() {
        m_used[static_cast<std::size_t>(m_nextRecord)] = true;
        return m_nextRecord++;
    }
    int takeDataUnit(bool apart) {
        const int unit = m_nextData;
        m_used[static_cast<std::size_t>(unit)] = true;
        m_nextData += apart ? 2 : 1;
        return unit;
    }

    void writeDirectory(const std::string& path, const TFolder& entry) {
        std::uint8_t* record = sector(entry.RecordUnit * m_unit);
        const std::string name = path.empty() ? m_name : leafOf(path);
        std::copy_n(padded(name).begin(), 10, record);
        word(record + win::kUnitCount, m_units);
        if (path.empty()) {
            record[win::kSectorsPerTrack] = m_scsi ? 0 : 32;
            record[win::kMark] = 0x10;
        } else {
            std::copy_n(win::kDirectoryMark, 3, record + win::kMark);
        }
        word(record + win::kParameters, (m_unit - 1) << 12 | (m_scsi ? 0 : 1 << 8));
        record[win::kFileCount] = static_cast<std::uint8_t>(entry.Files.size());
        word(record + win::kIndexUnit, entry.IndexUnit);
        // The directories directly inside this one, sorted by name.
        std::map<std::string, int> children;
        for (const auto& [other, child] : m_folders) {
            if (!other.empty() && ParentPath(other) == path) {
                children[padded(leafOf(other))] = child.RecordUnit;
            }
        }
        record[win::kFolderCount] = static_cast<std::uint8_t>(children.size());
        if (!path.empty()) {
            word(record + 26, m_folders.at(ParentPath(path)).RecordUnit);
        }
        std::size_t k = 0;
        for (const auto& [childName, unit] : children) {
            word(record + win::kFolders + 2 * k++, unit);
        }
        std::uint8_t* index = sector(entry.IndexUnit * m_unit);
        k = 0;
        for (const auto& [fileName, file] : entry.Files) {
            word(index + 2 * k++, writeFile(fileName, file, entry.IndexUnit));
        }
        word(index + win::kIndexRecordWord, entry.RecordUnit);
    }

    // Writes the file's data and records; yields its first record's unit.
    int writeFile(const std::string& name, const THardDiskFile& file, int indexUnit) {
        std::vector<TUnitRun> runs;
        const int units = (static_cast<int>(file.Sectors.size()) + m_unit - 1) / m_unit;
        for (int u = 0; u < units; ++u) {
            const int unit = takeDataUnit(file.Fragmented);
            if (!runs.empty() && runs.back().Last + 1 == unit) {
                runs.back().Last = unit;
            } else {
                runs.push_back({unit, unit});
            }
            for (int s = 0; s < m_unit && u * m_unit + s < static_cast<int>(file.Sectors.size());
                 ++s) {
                const SectorBytes& bytes = file.Sectors[static_cast<std::size_t>(u * m_unit + s)];
                std::copy(bytes.begin(), bytes.end(), sector(unit * m_unit + s));
            }
        }
        // One record for each 54 runs; a sibling goes in the next sector of its elder's unit
        // while there is one, else in a unit of its own.
        std::vector<int> at;  // sectors of the records
        const int records = std::max<int>(1, (static_cast<int>(runs.size()) + 53) / 54);
        for (int r = 0; r < records; ++r) {
            at.push_back(r > 0 && at.back() % m_unit + 1 < m_unit ? at.back() + 1
                                                                  : takeRecordUnit() * m_unit);
        }
        int fileSector = 0;
        for (int r = 0; r < records; ++r) {
            std::uint8_t* record = sector(at[static_cast<std::size_t>(r)]);
            std::copy_n(name.begin(), 10, record);
            record[fdr::kStatus] = static_cast<std::uint8_t>(file.Status);
            record[fdr::kRecordsPerSector] = static_cast<std::uint8_t>(file.RecordsPerSector);
            word(record + fdr::kSectorCount, r == 0 ? units * m_unit : fileSector);
            record[fdr::kEofOffset] = static_cast<std::uint8_t>(file.Eof);
            record[fdr::kRecordLength] = static_cast<std::uint8_t>(file.RecordLength);
            record[fdr::kRecordCount] = static_cast<std::uint8_t>(file.Records);
            record[fdr::kRecordCount + 1] = static_cast<std::uint8_t>(file.Records >> 8);
            record[win::kRecordMark] = 'F';
            record[win::kRecordMark + 1] = 'I';
            if (r > 0) {
                word(record + win::kPreviousSibling, at[static_cast<std::size_t>(r - 1)] / m_unit);
                record[win::kSiblingOffsets] |=
                    static_cast<std::uint8_t>(at[static_cast<std::size_t>(r - 1)] % m_unit << 4);
            }
            if (r + 1 < records) {
                word(record + win::kNextSibling, at[static_cast<std::size_t>(r + 1)] / m_unit);
                record[win::kSiblingOffsets] |=
                    static_cast<std::uint8_t>(at[static_cast<std::size_t>(r + 1)] % m_unit);
            }
            word(record + win::kParentIndex, indexUnit);
            int held = 0;
            for (int k = 0; k < 54 && r * 54 + k < static_cast<int>(runs.size()); ++k) {
                const TUnitRun& run = runs[static_cast<std::size_t>(r * 54 + k)];
                word(record + win::kRuns + 4 * static_cast<std::size_t>(k), run.First);
                word(record + win::kRuns + 4 * static_cast<std::size_t>(k) + 2, run.Last);
                held += run.Last - run.First + 1;
            }
            word(record + win::kSiblingUnits, held);
            fileSector += held * m_unit;
        }
        return at[0] / m_unit;
    }

    int m_unit;
    int m_units;
    std::string m_name;
    bool m_scsi = false;
    std::map<std::string, TFolder> m_folders;  // by path; the root is ""
    std::vector<std::uint8_t> m_image;
    std::vector<bool> m_used;
    int m_nextRecord = 0;
    int m_nextData = 0;
};

// A PROGRAM of `count` sectors, each filled with its own byte from `seed` on.
inline THardDiskFile SeededProgram(int count, int seed, bool fragmented = false) {
    THardDiskFile file;
    for (int s = 0; s < count; ++s) {
        SectorBytes bytes;
        bytes.fill(static_cast<std::uint8_t>(seed + s));
        file.Sectors.push_back(bytes);
    }
    file.Status = status::kProgram;
    file.RecordLength = 0;
    file.RecordsPerSector = 0;
    file.Eof = 0x40;
    file.Fragmented = fragmented;
    return file;
}

// The catalog of a disk as "NAME TYPE" rows, names by path and trimmed, in listing order.
inline std::vector<std::string> ListingOf(const TTIDisk& disk) {
    std::vector<std::string> rows;
    for (const TCatalogRow& row : MakeVolumeListing(disk)) {
        rows.push_back(TrimTI(row.Cells[TCatalogRow::kFilename]) + " " +
                       row.Cells[TCatalogRow::kType]);
    }
    return rows;
}

// `raw` in MAME's CHD container, version 5, uncompressed: hunks of `hunkBytes`, one for the
// header and map, the rest the disk's, a hunk of zeros left unwritten as the format allows.
inline std::vector<std::uint8_t> ChdOf(const std::vector<std::uint8_t>& raw, int heads,
                                       int sectorsPerTrack, std::uint32_t hunkBytes = 4096,
                                       int bytesPerSector = 256) {
    const auto put = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value,
                        int length) {
        for (int k = 0; k < length; ++k) {
            bytes[at + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(value >> (8 * (length - 1 - k)));
        }
    };
    const std::size_t hunks = (raw.size() + hunkBytes - 1) / hunkBytes;
    const std::size_t mapHunks = (chd::kHeaderV5 + 4 * hunks + hunkBytes - 1) / hunkBytes;
    std::vector<std::uint8_t> bytes(mapHunks * hunkBytes, 0);
    std::copy_n(chd::kTag, chd::kTagLength, bytes.begin());
    put(bytes, 8, chd::kHeaderV5, 4);
    put(bytes, 12, 5, 4);
    put(bytes, chd::kLogicalBytes, raw.size(), 8);
    put(bytes, chd::kMapOffset, chd::kHeaderV5, 8);
    put(bytes, chd::kHunkBytes, hunkBytes, 4);
    put(bytes, chd::kUnitBytes, static_cast<std::uint64_t>(bytesPerSector), 4);
    std::size_t next = mapHunks;
    for (std::size_t h = 0; h < hunks; ++h) {
        const auto from = raw.begin() + static_cast<std::ptrdiff_t>(h * hunkBytes);
        const auto to =
            raw.begin() + static_cast<std::ptrdiff_t>(std::min(raw.size(), (h + 1) * hunkBytes));
        if (std::all_of(from, to, [](std::uint8_t b) { return b == 0; })) {
            continue;
        }
        put(bytes, chd::kHeaderV5 + 4 * h, next++, 4);
        bytes.insert(bytes.end(), from, to);
        bytes.resize(next * hunkBytes, 0);
    }
    const std::string geometry =
        "CYLS:" +
        std::to_string(raw.size() / static_cast<std::size_t>(bytesPerSector) /
                       static_cast<std::size_t>(heads * sectorsPerTrack)) +
        ",HEADS:" + std::to_string(heads) + ",SECS:" + std::to_string(sectorsPerTrack) +
        ",BPS:" + std::to_string(bytesPerSector);
    const std::size_t metaAt = bytes.size();
    bytes.resize(metaAt + chd::kMetadataHeader + geometry.size() + 1, 0);
    put(bytes, metaAt, chd::kHardDiskMetadata, 4);
    put(bytes, metaAt + 4, 0x01000000 | (geometry.size() + 1), 4);
    std::copy(geometry.begin(), geometry.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(metaAt + chd::kMetadataHeader));
    put(bytes, chd::kMetaOffset, metaAt, 8);
    return bytes;
}

// An IDE disk of `partitions` (each a hard disk's bytes, a whole count of blocks) in table
// entries 1 on, one after the other from block 1, `spareBlocks` of zeros after the last.
inline std::vector<std::uint8_t> IdeDiskOf(const std::vector<std::vector<std::uint8_t>>& partitions,
                                           std::uint64_t spareBlocks = 0) {
    std::vector<TIdePartition> table;
    std::uint64_t next = 1;
    for (const std::vector<std::uint8_t>& partition : partitions) {
        const std::uint64_t blocks = partition.size() / ide::kBlockSize;
        table.push_back({static_cast<int>(table.size()) + 1, next, blocks});
        next += blocks;
    }
    std::vector<std::uint8_t> disk = EncodeIdeTable("*TI99FSPT*", next + spareBlocks, table);
    for (const std::vector<std::uint8_t>& partition : partitions) {
        disk.insert(disk.end(), partition.begin(), partition.end());
    }
    disk.resize((next + spareBlocks) * ide::kBlockSize, 0);
    return disk;
}

}  // namespace sw::test
