#include "model/disk_loader.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "model/byte_reader.h"

namespace sw {

namespace {

void resizeUsedSectorMap(int sectorCount, TSectorViewState& view) {
    view.BitmapResizing = true;
    view.Map = TUsedSectorMapSize::forSectors(sectorCount);
    if (view.MapResized) {
        view.MapResized();
    }
    view.BitmapResizing = false;
}

// Decodes sector 0 into the volume information, resizing the used-sector map on the way.
void decodeVolumeInformation(const SectorBytes& sector0, TTIDiskInformation& info,
                             TSectorViewState& view) {
    const ByteReader reader(sector0);
    info.Diskname = reader.text(vib::kName, vib::kNameLength);
    info.SectorCount = reader.wordBE(vib::kSectorCount);
    info.SectorsPerTrack = reader.byte(vib::kSectorsPerTrack);
    resizeUsedSectorMap(info.SectorCount, view);
    // One bitmap byte per 8 sectors plus one; entries past the 200 bytes that sector 0
    // holds (a diskette of 1600 sectors or more) stay 0.
    info.Bitmap.assign(static_cast<std::size_t>(info.SectorCount / 8 + 1), 0);
    info.DSRMark = reader.text(vib::kMark, vib::kMarkLength);
    info.DiskProtected = reader.byte(vib::kProtection) == vib::kProtectedByte;
    info.TracksPerSide = reader.byte(vib::kTracksPerSide);
    info.Sides = reader.byte(vib::kSides);
    info.Density = reader.byte(vib::kDensity);
    const std::size_t copied = std::min(info.Bitmap.size(), vib::kBitmapBytes);
    std::copy_n(sector0.begin() + vib::kBitmap, copied, info.Bitmap.begin());
}

// "Reading Sector N" for every sector: one text buffer is reused, so a long load does not
// allocate a string per sector.
class SectorProgress {
public:
    explicit SectorProgress(const Tellem& tellem) : m_tellem(tellem), m_text(kPrefix) {
        m_text.reserve(kPrefix.size() + 24);
    }

    void report(std::size_t sector) {
        if (!m_tellem) {
            return;
        }
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), sector).ptr;
        m_text.resize(kPrefix.size());
        m_text.append(digits, end);
        m_tellem(m_text);
    }

private:
    static constexpr std::string_view kPrefix = "Reading Sector ";
    const Tellem& m_tellem;
    std::string m_text;
};

void readAllSectors(TSectorSource& source, TTIDisk& disk, const Tellem& tellem) {
    source.rewind();
    SectorProgress progress(tellem);
    for (std::size_t n = 0; n < disk.SectorList.size(); ++n) {
        progress.report(n);
        TTISector& sector = disk.SectorList[n];
        sector.EndOffset = source.readNextSector(sector.Contents);
    }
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
    for (std::size_t i = 0; i < index.size(); ++i) {
        tell(tellem,
             "FDR array entry " + std::to_string(i) + " (" + std::to_string(i + 1) + " files)");
        disk.Directory[i] = decodeListedFile(disk, index[i]);
    }
}

}  // namespace

bool LoadDiskette(TSectorSource& source, TTIDisk& disk, TSectorViewState& view,
                  const Tellem& tellem) {
    tell(tellem, "");
    source.open(disk);

    SectorBytes buffer{};
    source.readSectorZero(buffer);
    decodeVolumeInformation(buffer, disk.Info, view);
    if (disk.Info.DSRMark != vib::kDiskMark) {
        source.close();
        return false;
    }
    view.DiskSectorsShown = true;
    view.FileSectorsShown = false;
    view.LastSector = disk.Info.SectorCount - 1;

    buffer.fill(0);
    source.readSectorOne(buffer);
    const std::vector<SectorNumber> index = ScanFileIndex(buffer);
    disk.Info.FileCount = static_cast<int>(index.size());
    disk.SectorList.clear();
    disk.SectorList.resize(static_cast<std::size_t>(disk.Info.SectorCount));
    disk.Directory.assign(index.size(), TTIFileDescriptorRecord{});

    readAllSectors(source, disk, tellem);
    disk.SectorsRead = true;
    decodeDirectory(disk, index, tellem);
    source.close();
    return true;
}

bool ReadImageFile(const std::string& path, TTIDisk& disk, TSectorViewState& view,
                   const Tellem& tellem) {
    TImageFileSource source(path);
    const bool loaded = LoadDiskette(source, disk, view, tellem);
    if (loaded) {
        disk.PCName = path;
    }
    return loaded;
}

}  // namespace sw
