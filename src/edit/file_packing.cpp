/*
 * Turns bytes or text records into the sectors and header of a TI file, and lays out the on-disk
 * records that describe a file and a volume. Each packing function fills the sectors first and
 * then calls finish, which takes the sector count from them and decodes the status flags. The
 * resulting TFileToAdd is what WriteDescriptorRecord later turns into a descriptor, together with
 * a chain whose entries have the layout EncodeCluster makes.
 */
#include "edit/file_packing.h"

#include <algorithm>

#include "edit/writable_diskette.h"

namespace sw {

namespace {

// It stands where a length byte would, and cannot be mistaken for one because a variable record
// holds at most 254 bytes.
constexpr std::uint8_t kEndOfSectorRecords = 0xFF;
// A variable-record sector keeps its last byte for the end mark.
constexpr int kVariableRecordRoom = kSectorSize - 1;

// High byte first: 0x1234 is stored as 0x12, 0x34. Bits above the low 16 are dropped.
void putWordBE(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void putTimeStamp(std::uint8_t* at, std::uint32_t packed) {
    putWordBE(at, static_cast<int>(packed >> 16));
    putWordBE(at + 2, static_cast<int>(packed & 0xFFFF));
}

TFileToAdd withFields(int status, int recordLength, int recordsPerSector) {
    TFileToAdd file;
    file.Header.StatusFlag = status;
    file.Header.RecSize = recordLength;
    file.Header.RecordsPerSec = recordsPerSector;
    return file;
}

// Must run after the last sector is added and the status flag is set, since both header values are
// derived from them.
void finish(TFileToAdd& file) {
    file.Header.Sectors = static_cast<int>(file.Sectors.size());
    DecodeHeaderFlags(file.Header);
}

// Runs before the record length is used as a divisor, so zero never gets that far; the upper limit
// also keeps the length within the one byte it has in the descriptor.
void requireRecordLength(int recordLength, int most) {
    if (recordLength < 1 || recordLength > most) {
        throw TEditRefusal("a record length is 1 to " + std::to_string(most) + ", not " +
                           std::to_string(recordLength));
    }
}

}  // namespace

TFileToAdd ProgramFile(std::span<const std::uint8_t> bytes) {
    TFileToAdd file = withFields(status::kProgram, 0, 0);
    for (std::size_t at = 0; at < bytes.size(); at += kSectorSize) {
        // A fresh zeroed sector each time, so the tail of a short last sector is zeros.
        SectorBytes sector{};
        const std::size_t count = std::min<std::size_t>(kSectorSize, bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, sector.begin());
        file.Sectors.push_back(sector);
    }
    // The number of bytes used in the last sector, with 0 for a full one: 300 bytes make two
    // sectors and an offset of 44, 512 bytes make two and an offset of 0. Empty input gives no
    // sectors and 0.
    file.Header.EOFOffset = static_cast<int>(bytes.size() % kSectorSize);
    finish(file);
    return file;
}

TFileToAdd VariableRecordsFile(const std::vector<std::string>& records, int recordLength,
                               bool internal) {
    requireRecordLength(recordLength, kVariableRecordRoom - 1);
    // The records per sector are reckoned for records of full length, each with its length byte:
    // for length 80 that is 255 / 81 = 3. Shorter records are packed closer than this figure says.
    TFileToAdd file = withFields(status::kVariable | (internal ? status::kInternal : 0),
                                 recordLength, kVariableRecordRoom / (recordLength + 1));
    SectorBytes sector{};
    std::size_t at = 0;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::string& record = records[r];
        if (record.size() > static_cast<std::size_t>(recordLength)) {
            throw TEditRefusal("line " + std::to_string(r + 1) + " has " +
                               std::to_string(record.size()) + " characters, more than the " +
                               std::to_string(recordLength) + " of a record");
        }
        // Room for the length byte, the record and the end-of-sector mark.
        if (at + 1 + record.size() + 1 > kSectorSize) {
            sector[at] = kEndOfSectorRecords;
            file.Sectors.push_back(sector);
            sector.fill(0);
            at = 0;
        }
        // After this step `at` is at most 255, so the end mark always has a byte left. Three
        // records of 80 bytes bring it to 243; a fourth would need 82 more, so the mark goes at
        // 243 and the record opens the next sector. No second check is needed there, as the
        // longest record fits an empty sector.
        sector[at] = static_cast<std::uint8_t>(record.size());
        std::copy(record.begin(), record.end(),
                  sector.begin() + static_cast<std::ptrdiff_t>(at + 1));
        at += 1 + record.size();
    }
    // The loop only stores a sector when the next record does not fit, so the last one is still
    // pending here. Its offset is that of the end mark. No records means no sectors at all.
    if (!records.empty()) {
        sector[at] = kEndOfSectorRecords;
        file.Sectors.push_back(sector);
        file.Header.EOFOffset = static_cast<int>(at);
    }
    // A variable file's record count field counts the sectors in use.
    file.Header.RecCount = static_cast<int>(file.Sectors.size());
    finish(file);
    return file;
}

TFileToAdd FixedRecordsFile(const std::vector<std::string>& records, int recordLength,
                            bool internal) {
    requireRecordLength(recordLength, kSectorSize - 1);
    // With length 80 a sector takes 256 / 80 = 3 records and its last 16 bytes stay zero, as no
    // record crosses into the next sector.
    TFileToAdd file =
        withFields(internal ? status::kInternal : 0, recordLength, kSectorSize / recordLength);
    const auto perSector = static_cast<std::size_t>(file.Header.RecordsPerSec);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::size_t slot = r % perSector;
        if (slot == 0) {
            file.Sectors.emplace_back();
        }
        // Unlike a variable record, one that is too long is cut without a refusal. A short one is
        // filled up to the full length, because records are found by position alone.
        std::string record = records[r].substr(0, static_cast<std::size_t>(recordLength));
        record.resize(static_cast<std::size_t>(recordLength), internal ? '\0' : ' ');
        std::copy(record.begin(), record.end(),
                  file.Sectors.back().begin() +
                      static_cast<std::ptrdiff_t>(slot * static_cast<std::size_t>(recordLength)));
    }
    file.Header.RecCount = static_cast<int>(records.size());
    finish(file);
    return file;
}

TFileToAdd ProtectedFile(TFileToAdd file, bool protect) {
    file.Header.StatusFlag = protect ? file.Header.StatusFlag | status::kProtected
                                     : file.Header.StatusFlag & ~status::kProtected;
    // The decoded fields follow the status flag, so they are brought up to date after the bit
    // changes; the sectors are not touched.
    DecodeHeaderFlags(file.Header);
    return file;
}

// Packs two 12-bit numbers into three bytes, the middle one shared: start 0x123 and end offset
// 0x456 give 0x23, 0x61, 0x45. Higher bits are lost, so both must stay within 0xFFF.
TChainEntry EncodeCluster(int start, int endOffset) {
    return {static_cast<std::uint8_t>(start & 0xFF),
            static_cast<std::uint8_t>((start >> 8 & 0x0F) | (endOffset & 0x0F) << 4),
            static_cast<std::uint8_t>(endOffset >> 4 & 0xFF)};
}

void WriteDescriptorRecord(std::uint8_t* record, const std::string& name, const TFileToAdd& file,
                           std::span<const TChainEntry> chain) {
    // Clears the whole sector, so `record` must have kSectorSize bytes, and unused chain entries
    // read as zeros.
    std::fill(record, record + kSectorSize, 0);
    std::string stored = name.substr(0, fdr::kNameLength);
    stored.resize(fdr::kNameLength, ' ');
    std::copy(stored.begin(), stored.end(), record + fdr::kName);
    const TTIFilesHeader& header = file.Header;
    record[fdr::kStatus] = static_cast<std::uint8_t>(header.StatusFlag);
    record[fdr::kRecordsPerSector] = static_cast<std::uint8_t>(header.RecordsPerSec);
    // Counted from the sectors themselves and not from the header's own count.
    putWordBE(record + fdr::kSectorCount, static_cast<int>(file.Sectors.size()));
    record[fdr::kEofOffset] = static_cast<std::uint8_t>(header.EOFOffset);
    record[fdr::kRecordLength] = static_cast<std::uint8_t>(header.RecSize);
    // The record count is the one little-endian word of the record.
    record[fdr::kRecordCount] = static_cast<std::uint8_t>(header.RecCount & 0xFF);
    record[fdr::kRecordCount + 1] = static_cast<std::uint8_t>(header.RecCount >> 8 & 0xFF);
    putTimeStamp(record + v9t9::kCreated, header.Created);
    putTimeStamp(record + v9t9::kUpdated, header.Updated);
    // Entries beyond kChainEntries are not written, so the caller has to keep the chain within
    // that number.
    for (std::size_t r = 0; r < chain.size() && r < static_cast<std::size_t>(fdr::kChainEntries);
         ++r) {
        std::copy(chain[r].begin(), chain[r].end(),
                  record + fdr::kChain + r * fdr::kChainEntrySize);
    }
}

// Sets only the fields below and clears nothing, so whatever else the volume sector holds stays as
// it was. The name is cut or filled with blanks to its fixed length.
void WriteVolumeRecord(std::uint8_t* volume, const TVolumeFields& fields) {
    std::string name = fields.Name.substr(0, vib::kNameLength);
    name.resize(vib::kNameLength, ' ');
    std::copy(name.begin(), name.end(), volume + vib::kName);
    putWordBE(volume + vib::kSectorCount, fields.SectorCount);
    volume[vib::kSectorsPerTrack] = static_cast<std::uint8_t>(fields.SectorsPerTrack);
    std::copy_n(vib::kDiskMark, vib::kMarkLength, volume + vib::kMark);
    volume[vib::kProtection] = fields.Protected ? vib::kProtectedByte : ' ';
    volume[vib::kTracksPerSide] = static_cast<std::uint8_t>(fields.Tracks);
    volume[vib::kSides] = static_cast<std::uint8_t>(fields.Sides);
    volume[vib::kDensity] = static_cast<std::uint8_t>(fields.Density);
}

}  // namespace sw
