#include "demo/diskette_builder.h"

#include <algorithm>
#include <stdexcept>

#include "model/allocation.h"

namespace sw::demo {

namespace {

constexpr int kFirstDescriptorSector = 2;
constexpr int kFirstDataSector = 34;
constexpr std::size_t kMostFiles = 127;
constexpr std::uint8_t kEndOfSectorRecords = 0xFF;

void put(SectorBytes& sector, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), sector.begin() + static_cast<std::ptrdiff_t>(at));
}

void putWord(std::vector<std::uint8_t>& image, std::size_t at, int value) {
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value);
}

std::string padded(const std::string& name) {
    std::string out = name.substr(0, fdr::kNameLength);
    out.resize(fdr::kNameLength, ' ');
    return out;
}

}  // namespace

TFileContents ProgramImage(const std::vector<std::uint8_t>& bytes, bool isProtected) {
    TFileContents out;
    out.StatusFlag = status::kProgram | (isProtected ? status::kProtected : 0);
    for (std::size_t at = 0; at < bytes.size(); at += kSectorSize) {
        SectorBytes sector{};
        const std::size_t count = std::min<std::size_t>(kSectorSize, bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, sector.begin());
        out.Sectors.push_back(sector);
    }
    out.EofOffset = static_cast<int>(bytes.size() % kSectorSize);
    return out;
}

TFileContents VariableRecords(const std::vector<std::string>& records, int recordLength,
                              bool internal) {
    TFileContents out;
    out.StatusFlag = status::kVariable | (internal ? status::kInternal : 0);
    out.RecordLength = recordLength;
    out.RecordsPerSector = 255 / (recordLength + 1);
    SectorBytes sector{};
    std::size_t at = 0;
    for (const std::string& record : records) {
        if (record.empty() || record.size() > static_cast<std::size_t>(recordLength)) {
            throw std::invalid_argument("record length out of range");
        }
        // Room for the length byte, the record and the end-of-sector mark.
        if (at + 1 + record.size() + 1 > kSectorSize) {
            sector[at] = kEndOfSectorRecords;
            out.Sectors.push_back(sector);
            sector.fill(0);
            at = 0;
        }
        sector[at] = static_cast<std::uint8_t>(record.size());
        put(sector, at + 1, record);
        at += 1 + record.size();
    }
    sector[at] = kEndOfSectorRecords;
    out.Sectors.push_back(sector);
    out.EofOffset = static_cast<int>(at);
    // For variable files this field counts the sectors in use.
    out.RecordCount = static_cast<int>(out.Sectors.size());
    return out;
}

TFileContents FixedRecords(const std::vector<std::string>& records, int recordLength, bool internal,
                           bool isProtected) {
    TFileContents out;
    out.StatusFlag = (internal ? status::kInternal : 0) | (isProtected ? status::kProtected : 0);
    out.RecordLength = recordLength;
    out.RecordsPerSector = kSectorSize / recordLength;
    out.RecordCount = static_cast<int>(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::size_t slot = r % static_cast<std::size_t>(out.RecordsPerSector);
        if (slot == 0) {
            out.Sectors.emplace_back();
        }
        std::string record = records[r].substr(0, static_cast<std::size_t>(recordLength));
        record.resize(static_cast<std::size_t>(recordLength), internal ? '\0' : ' ');
        put(out.Sectors.back(), slot * static_cast<std::size_t>(recordLength), record);
    }
    return out;
}

std::vector<std::uint8_t> BasicProgramImage(const std::vector<TBasicLine>& lines) {
    constexpr int kHeaderSize = 8;
    constexpr int kTopOfMemory = 0x37FF;
    std::vector<std::uint8_t> texts;
    std::vector<int> textOffsets;
    for (const TBasicLine& line : lines) {
        texts.push_back(static_cast<std::uint8_t>(line.Tokens.size() + 1));
        textOffsets.push_back(static_cast<int>(texts.size()));
        texts.insert(texts.end(), line.Tokens.begin(), line.Tokens.end());
        texts.push_back(0);
    }
    const int tableSize = 4 * static_cast<int>(lines.size());
    const int base = kTopOfMemory + 1 - tableSize - static_cast<int>(texts.size());
    const int tableEnd = base + tableSize - 1;

    std::vector<std::uint8_t> image(kHeaderSize + static_cast<std::size_t>(tableSize));
    putWord(image, 0, base ^ tableEnd);
    putWord(image, 2, base);
    putWord(image, 4, tableEnd);
    putWord(image, 6, kTopOfMemory);
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return lines[a].Number > lines[b].Number; });
    std::size_t at = kHeaderSize;
    for (const std::size_t i : order) {
        putWord(image, at, lines[i].Number);
        putWord(image, at + 2, base + tableSize + textOffsets[i]);
        at += 4;
    }
    image.insert(image.end(), texts.begin(), texts.end());
    return image;
}

std::string InternalField(const std::string& value) {
    return std::string(1, static_cast<char>(value.size())) + value;
}

std::vector<std::uint8_t> EncodeCluster(int start, int endOffset) {
    return {static_cast<std::uint8_t>(start & 0xFF),
            static_cast<std::uint8_t>((start >> 8 & 0x0F) | (endOffset & 0x0F) << 4),
            static_cast<std::uint8_t>(endOffset >> 4)};
}

DisketteBuilder::DisketteBuilder(std::string name, int sectorCount, int sectorsPerTrack,
                                 int tracksPerSide, int sides, int density)
    : m_name(std::move(name)),
      m_sectorCount(sectorCount),
      m_sectorsPerTrack(sectorsPerTrack),
      m_tracksPerSide(tracksPerSide),
      m_sides(sides),
      m_density(density) {}

DisketteBuilder& DisketteBuilder::protect() {
    m_protected = true;
    return *this;
}

DisketteBuilder& DisketteBuilder::allocation(int bitmapUnit, int clusterUnit) {
    m_bitmapUnit = bitmapUnit;
    m_clusterUnit = clusterUnit;
    return *this;
}

DisketteBuilder& DisketteBuilder::addFile(const std::string& name, const TFileContents& contents,
                                          const std::vector<int>& runLengths) {
    m_files.push_back({name, contents, runLengths});
    return *this;
}

std::vector<std::uint8_t> DisketteBuilder::image() const {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(m_sectorCount) * kSectorSize, 0);
    auto sectorAt = [&](int n) {
        return image.begin() + static_cast<std::ptrdiff_t>(n) * kSectorSize;
    };
    const int unit = m_bitmapUnit > 0 ? m_bitmapUnit : AllocationUnitFor(m_sectorCount);
    const int clusterUnit = m_clusterUnit > 0 ? m_clusterUnit : unit;
    std::vector<bool> used(static_cast<std::size_t>(m_sectorCount), false);
    used[0] = used[1] = true;

    // The sector index holds 127 files; past 32 of them the data starts after their records.
    if (m_files.size() > kMostFiles) {
        throw std::length_error("too many files for the sector index");
    }
    int nextData =
        std::max(kFirstDataSector, kFirstDescriptorSector + static_cast<int>(m_files.size()));
    for (std::size_t f = 0; f < m_files.size(); ++f) {
        const TPlacedFile& file = m_files[f];
        const int address = kFirstDescriptorSector + static_cast<int>(f);
        used[static_cast<std::size_t>(address)] = true;
        putWord(image, fdi::kSector * kSectorSize + 2 * f, address);

        auto record = sectorAt(address);
        const std::string name = padded(file.Name);
        std::copy(name.begin(), name.end(), record + fdr::kName);
        const TFileContents& c = file.Contents;
        const int sectors = static_cast<int>(c.Sectors.size());
        record[fdr::kStatus] = static_cast<std::uint8_t>(c.StatusFlag);
        record[fdr::kRecordsPerSector] = static_cast<std::uint8_t>(c.RecordsPerSector);
        record[fdr::kSectorCount] = static_cast<std::uint8_t>(sectors >> 8);
        record[fdr::kSectorCount + 1] = static_cast<std::uint8_t>(sectors);
        record[fdr::kEofOffset] = static_cast<std::uint8_t>(c.EofOffset);
        record[fdr::kRecordLength] = static_cast<std::uint8_t>(c.RecordLength);
        record[fdr::kRecordCount] = static_cast<std::uint8_t>(c.RecordCount);
        record[fdr::kRecordCount + 1] = static_cast<std::uint8_t>(c.RecordCount >> 8);

        std::vector<int> runs =
            file.RunLengths.empty() ? std::vector<int>{sectors} : file.RunLengths;
        int fileSector = 0;
        for (std::size_t r = 0; r < runs.size() && fileSector < sectors; ++r) {
            const int length = std::min(runs[r], sectors - fileSector);
            nextData = (nextData + clusterUnit - 1) / clusterUnit * clusterUnit;
            const std::vector<std::uint8_t> cluster =
                EncodeCluster(nextData / clusterUnit, fileSector + length - 1);
            std::copy(cluster.begin(), cluster.end(),
                      record + static_cast<std::ptrdiff_t>(fdr::kChain + fdr::kChainEntrySize * r));
            if (nextData + length > m_sectorCount) {
                throw std::length_error("files do not fit on the diskette");
            }
            for (int k = 0; k < length; ++k, ++fileSector, ++nextData) {
                const SectorBytes& data = c.Sectors[static_cast<std::size_t>(fileSector)];
                std::copy(data.begin(), data.end(), sectorAt(nextData));
                used[static_cast<std::size_t>(nextData)] = true;
            }
            ++nextData;  // leave a gap so the next run is not adjacent
        }
    }

    auto volume = sectorAt(0);
    const std::string name = padded(m_name);
    std::copy(name.begin(), name.end(), volume + vib::kName);
    volume[vib::kSectorCount] = static_cast<std::uint8_t>(m_sectorCount >> 8);
    volume[vib::kSectorCount + 1] = static_cast<std::uint8_t>(m_sectorCount);
    volume[vib::kSectorsPerTrack] = static_cast<std::uint8_t>(m_sectorsPerTrack);
    std::copy_n(vib::kDiskMark, vib::kMarkLength, volume + vib::kMark);
    volume[vib::kProtection] = m_protected ? vib::kProtectedByte : ' ';
    volume[vib::kTracksPerSide] = static_cast<std::uint8_t>(m_tracksPerSide);
    volume[vib::kSides] = static_cast<std::uint8_t>(m_sides);
    volume[vib::kDensity] = static_cast<std::uint8_t>(m_density);
    for (int n = 0; n < m_sectorCount && n / unit / 8 < static_cast<int>(vib::kBitmapBytes); ++n) {
        if (used[static_cast<std::size_t>(n)]) {
            volume[static_cast<std::ptrdiff_t>(vib::kBitmap) + n / unit / 8] |=
                static_cast<std::uint8_t>(1 << (n / unit % 8));
        }
    }
    return image;
}

}  // namespace sw::demo
