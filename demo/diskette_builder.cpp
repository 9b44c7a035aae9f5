#include "demo/diskette_builder.h"

#include <algorithm>
#include <stdexcept>

#include "model/allocation.h"

namespace sw::demo {

namespace {

constexpr int kFirstDescriptorSector = 2;
constexpr int kFirstDataSector = 34;
// The index sector has room for 128 words; stopping at 127 leaves the last one zero to end the
// list.
constexpr std::size_t kMostFiles = 127;

// Stores the low 16 bits of the value, high byte first.
void putWord(std::vector<std::uint8_t>& image, std::size_t at, int value) {
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace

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
    // The check word, the table's last and first addresses, as the computer saves them.
    putWord(image, 0, base ^ tableEnd);
    putWord(image, 2, tableEnd);
    putWord(image, 4, base);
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

TFileToAdd LongFormProgram(const std::vector<TBasicLine>& lines) {
    constexpr std::size_t kRecordBytes = 254;
    const std::vector<std::uint8_t> image = BasicProgramImage(lines);
    const auto field = [&image](std::size_t at) {
        return std::string{static_cast<char>(image[at]), static_cast<char>(image[at + 1])};
    };
    // The PROGRAM header's words: the check word, the table's last address, its first, the
    // highest address.
    std::vector<std::string> records = {"\xAB\xCD" + field(4) + field(2) + field(0) + field(6)};
    for (std::size_t at = 8; at < image.size(); at += kRecordBytes) {
        records.emplace_back(
            image.begin() + static_cast<std::ptrdiff_t>(at),
            image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), at + kRecordBytes)));
    }
    return VariableRecordsFile(records, static_cast<int>(kRecordBytes), true);
}

TFileToAdd MergeFormProgram(const std::vector<TBasicLine>& lines, bool endRecord) {
    std::vector<std::string> records;
    for (const TBasicLine& line : lines) {
        std::string record{static_cast<char>(line.Number >> 8), static_cast<char>(line.Number)};
        record.append(line.Tokens.begin(), line.Tokens.end());
        record.push_back('\0');
        records.push_back(std::move(record));
    }
    if (endRecord) {
        records.emplace_back("\xFF\xFF");
    }
    return VariableRecordsFile(records, 163, false);
}

// The length has to fit in one byte; an empty value gives a single 0.
std::string InternalField(const std::string& value) {
    return std::string(1, static_cast<char>(value.size())) + value;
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

DisketteBuilder& DisketteBuilder::addFile(const std::string& name, const TFileToAdd& contents,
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
    // With only a bitmap unit set, clusters follow that unit and not the diskette's own.
    const int clusterUnit = m_clusterUnit > 0 ? m_clusterUnit : unit;
    std::vector<bool> used(static_cast<std::size_t>(m_sectorCount), false);
    used[0] = used[1] = true;

    // The sector index holds 127 files; past 32 of them the data starts after their records.
    if (m_files.size() > kMostFiles) {
        throw std::length_error("too many files for the sector index");
    }
    // With 40 files the descriptors take sectors 2 to 41, so the data starts at 42.
    int nextData =
        std::max(kFirstDataSector, kFirstDescriptorSector + static_cast<int>(m_files.size()));
    for (std::size_t f = 0; f < m_files.size(); ++f) {
        const TPlacedFile& file = m_files[f];
        const int address = kFirstDescriptorSector + static_cast<int>(f);
        used[static_cast<std::size_t>(address)] = true;
        putWord(image, fdi::kSector * kSectorSize + 2 * f, address);

        const int sectors = static_cast<int>(file.Contents.Sectors.size());
        std::vector<TChainEntry> chain;
        std::vector<int> runs =
            file.RunLengths.empty() ? std::vector<int>{sectors} : file.RunLengths;
        int fileSector = 0;
        // Lengths beyond the end of the file are cut: runs of 2 and 5 for four sectors become 2
        // and 2. The lengths must cover the file, as sectors past their sum are not written. An
        // empty file gets no chain entry.
        for (std::size_t r = 0; r < runs.size() && fileSector < sectors; ++r) {
            const int length = std::min(runs[r], sectors - fileSector);
            // A run can start only on a cluster boundary: with clusters of 2, sector 37 moves up
            // to 38, which is cluster 19.
            nextData = (nextData + clusterUnit - 1) / clusterUnit * clusterUnit;
            // The entry holds the last file sector reached so far, counted from 0, and not the
            // length of the run: runs of 2 and 2 give 1 and 3.
            chain.push_back(EncodeCluster(nextData / clusterUnit, fileSector + length - 1));
            if (nextData + length > m_sectorCount) {
                throw std::length_error("files do not fit on the diskette");
            }
            for (int k = 0; k < length; ++k, ++fileSector, ++nextData) {
                const SectorBytes& data =
                    file.Contents.Sectors[static_cast<std::size_t>(fileSector)];
                std::copy(data.begin(), data.end(), sectorAt(nextData));
                used[static_cast<std::size_t>(nextData)] = true;
            }
            ++nextData;  // leave a gap so the next run is not adjacent
        }
        WriteDescriptorRecord(&image[static_cast<std::size_t>(address) * kSectorSize], file.Name,
                              file.Contents, chain);
    }

    WriteVolumeRecord(image.data(), {m_name, m_sectorCount, m_sectorsPerTrack, m_tracksPerSide,
                                     m_sides, m_density, m_protected});
    // The bits are added to the volume record just written, so that call has to come first. One
    // used sector marks its whole unit: with a unit of 4, sector 42 is in unit 10, which is bit 2
    // of byte 1.
    std::uint8_t* volume = image.data();
    for (int n = 0; n < m_sectorCount && n / unit / 8 < static_cast<int>(vib::kBitmapBytes); ++n) {
        if (used[static_cast<std::size_t>(n)]) {
            volume[static_cast<std::ptrdiff_t>(vib::kBitmap) + n / unit / 8] |=
                static_cast<std::uint8_t>(1 << (n / unit % 8));
        }
    }
    return image;
}

}  // namespace sw::demo
