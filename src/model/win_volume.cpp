#include "model/win_volume.h"

#include <algorithm>
#include <set>

#include "model/byte_reader.h"

namespace sw {

namespace {

// The most sibling records followed for one file: more runs than a disk of 65,535 units
// can hold apart.
constexpr int kMostSiblings = 65535 / win::kRunsPerRecord + 1;

// Whether ten name bytes are a TI name: printable, no period, blanks only after it.
bool isTIName(const std::string& name) {
    bool blank = false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            blank = true;
        } else if (blank || byte < 0x21 || byte > 0x7E || c == '.') {
            return false;
        }
    }
    return !name.empty() && name[0] != ' ';
}

std::string trimmed(const std::string& name) {
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::uint8_t reversedBits(std::uint8_t byte) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        out = static_cast<std::uint8_t>(out << 1 | (byte >> bit & 1));
    }
    return out;
}

class TDirectoryWalk {
public:
    TDirectoryWalk(const TWinVolume& volume, TTIDisk& disk, const TSectorFetch& sector)
        : m_volume(volume), m_disk(disk), m_sector(sector) {}

    // The files of the directory whose record is `record`, then its subdirectories.
    void walk(const SectorBytes& record, const std::string& path) {
        const ByteReader reader(record);
        listFiles(reader.wordBE(win::kIndexUnit), path);
        const int folders = std::min<int>(reader.byte(win::kFolderCount), win::kMostFolders);
        for (int k = 0; k < folders; ++k) {
            const int unit = reader.wordBE(win::kFolders + 2 * static_cast<std::size_t>(k));
            if (unit == 0) {
                break;
            }
            if (unit >= m_volume.Units || !m_visited.insert(unit).second) {
                continue;
            }
            const SectorNumber at = unit * m_volume.SectorsPerUnit;
            const SectorBytes folder = m_sector(at);
            const ByteReader folderReader(folder);
            if (folderReader.text(win::kMark, win::kMarkLength) != win::kDirectoryMark) {
                continue;
            }
            const std::string name = trimmed(folderReader.text(0, fdr::kNameLength));
            const std::string child = path.empty() ? name : path + "." + name;
            m_disk.Subdirectories.push_back(
                {child, folderReader.wordBE(win::kIndexUnit) * m_volume.SectorsPerUnit, at});
            walk(folder, child);
        }
    }

private:
    void listFiles(int indexUnit, const std::string& path) {
        if (indexUnit == 0 || indexUnit >= m_volume.Units) {
            return;
        }
        const SectorBytes index = m_sector(indexUnit * m_volume.SectorsPerUnit);
        const ByteReader reader(index);
        for (int k = 0; k < win::kMostFiles; ++k) {
            const int unit = reader.wordBE(2 * static_cast<std::size_t>(k));
            if (unit == 0) {
                break;
            }
            const SectorNumber address = unit * m_volume.SectorsPerUnit;
            TTIFileDescriptorRecord record = unit < m_volume.Units
                                                 ? DecodeWinDescriptor(m_volume, address, m_sector)
                                                 : DecodeFileDescriptor(address, SectorBytes{});
            record.Folder = path;
            m_disk.Directory.push_back(std::move(record));
        }
    }

    const TWinVolume& m_volume;
    TTIDisk& m_disk;
    const TSectorFetch& m_sector;
    std::set<int> m_visited;
};

}  // namespace

std::optional<TWinVolume> DecodeWinVolume(std::span<const std::uint8_t> sector0) {
    const ByteReader reader(sector0);
    if (sector0.size() < kSectorSize ||
        reader.text(vib::kMark, vib::kMarkLength) == vib::kDiskMark) {
        return std::nullopt;
    }
    TWinVolume volume;
    volume.Name = reader.text(0, fdr::kNameLength);
    volume.Units = reader.wordBE(win::kUnitCount);
    volume.SectorsPerUnit = (reader.wordBE(win::kParameters) >> 12) + 1;
    volume.Heads = (reader.wordBE(win::kParameters) >> 8 & 0x0F) + 1;
    volume.SectorsPerTrack = reader.byte(win::kSectorsPerTrack);
    volume.IndexUnit = reader.wordBE(win::kIndexUnit);
    volume.FirstVersion = reader.text(win::kMark, win::kMarkLength) == win::kVolumeMark;
    if ((!volume.FirstVersion && reader.byte(win::kStepSpeed) > win::kFastestStep) ||
        !isTIName(volume.Name) || volume.Units == 0 || volume.IndexUnit == 0 ||
        volume.IndexUnit >= volume.Units || reader.byte(win::kFileCount) > win::kMostFiles ||
        reader.byte(win::kFolderCount) > win::kMostFolders) {
        return std::nullopt;
    }
    return volume;
}

bool IsRootIndex(std::span<const std::uint8_t> index) {
    return ByteReader(index).wordBE(win::kIndexRecordWord) == 0;
}

namespace {

std::size_t bitmapByte(int unit) {
    return win::kFirstBitmapSector * kSectorSize + static_cast<std::size_t>(unit / 8);
}

std::uint8_t bitmapMask(int unit) {
    return static_cast<std::uint8_t>(0x80 >> (unit % 8));
}

}  // namespace

SectorNumber WinRootIndexSector(const TTIDisk& disk) {
    return ByteReader(disk.SectorList[0].Contents).wordBE(win::kIndexUnit) *
           std::max(1, disk.Info.AllocationUnit);
}

bool WinUnitUsed(std::span<const std::uint8_t> image, int unit) {
    return (image[bitmapByte(unit)] & bitmapMask(unit)) != 0;
}

void MarkWinUnit(std::span<std::uint8_t> image, int unit, bool used) {
    std::uint8_t& byte = image[bitmapByte(unit)];
    byte = static_cast<std::uint8_t>(used ? byte | bitmapMask(unit) : byte & ~bitmapMask(unit));
}

std::vector<std::uint8_t> DecodeWinBitmap(const TWinVolume& volume, const TSectorFetch& sector) {
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(volume.Units / 8 + 1), 0);
    for (std::size_t byte = 0; byte < bitmap.size(); ++byte) {
        const auto at = static_cast<SectorNumber>(byte / kSectorSize);
        if (at >= volume.bitmapSectors()) {
            break;
        }
        bitmap[byte] = reversedBits(sector(win::kFirstBitmapSector + at)[byte % kSectorSize]);
    }
    return bitmap;
}

TTIFileDescriptorRecord DecodeWinDescriptor(const TWinVolume& volume, SectorNumber address,
                                            const TSectorFetch& sector) {
    SectorBytes bytes = sector(address);
    TTIFileDescriptorRecord record = DecodeFileDescriptor(address, bytes);
    // Bytes 28 on are no floppy chain here.
    record.SegmentList = {};
    const ByteReader reader(bytes);
    record.SectorCount |= (reader.byte(win::kHighBits) >> 4) << 16;
    record.NumberRecordsSectors |= (reader.byte(win::kHighBits) & 0x0F) << 16;
    if (record.Recordlength == 0 && (record.StatusFlag & status::kProgram) == 0) {
        record.Recordlength = reader.wordBE(win::kLongRecordLength);
    }
    std::set<SectorNumber> seen = {address};
    for (int sibling = 0; sibling <= kMostSiblings; ++sibling) {
        const ByteReader runs(bytes);
        for (int k = 0; k < win::kRunsPerRecord; ++k) {
            const std::size_t at = win::kRuns + 4 * static_cast<std::size_t>(k);
            const int first = runs.wordBE(at);
            if (first == 0) {
                break;
            }
            record.UnitRuns.push_back({first, runs.wordBE(at + 2)});
        }
        const int next = runs.wordBE(win::kNextSibling);
        if (next == 0 || next >= volume.Units) {
            break;
        }
        const SectorNumber nextAt =
            next * volume.SectorsPerUnit + (runs.byte(win::kSiblingOffsets) & 0x0F);
        if (!seen.insert(nextAt).second) {
            break;
        }
        record.SiblingRecords.push_back(nextAt);
        bytes = sector(nextAt);
    }
    return record;
}

void DecodeWinDirectories(const TWinVolume& volume, TTIDisk& disk, const TSectorFetch& sector) {
    TDirectoryWalk walk(volume, disk, sector);
    walk.walk(sector(0), "");
}

}  // namespace sw
