#include "model/ti_file.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "model/byte_reader.h"
#include "model/pc_file.h"

namespace sw {

// StatusFlag and RecSize must be set before this call, since FileType is built from both; callers
// fill the other fields in any order.
void DecodeHeaderFlags(TTIFilesHeader& header) {
    const int flags = header.StatusFlag;
    header.ProgType = (flags & status::kProgram) != 0;
    header.DataType = (flags & status::kInternal) != 0 ? "INT" : "DIS";
    header.ProtectBit = (flags & status::kProtected) != 0;
    header.DataSize = (flags & status::kVariable) != 0 ? "VAR" : "FIX";
    header.FileType = MakeFileType(flags, header.RecSize);
}

bool IsTIFilesMark(const std::string& firstBytes) {
    // The length test comes first so that reading byte 0 is valid; the compare then skips that
    // byte, which may be 7 or 8.
    return firstBytes.size() == tifiles::kMarkLength &&
           (firstBytes[0] == kTIFilesMark[0] || firstBytes[0] == tifiles::kAltLengthByte) &&
           firstBytes.compare(1, std::string::npos, kTIFilesMark, 1) == 0;
}

namespace {

std::uint32_t timeStampAt(const ByteReader& reader, std::size_t at) {
    return static_cast<std::uint32_t>(reader.wordBE(at)) << 16 | reader.wordBE(at + 2);
}

// Blanks and zeros only: a field no tool filled in. Old tools fill the unused header bytes
// with 0xCA.
bool unfilled(const ByteReader& reader, std::size_t at, std::size_t length) {
    for (std::size_t i = at; i < at + length; ++i) {
        const std::uint8_t byte = reader.byte(i);
        // The fillers may be mixed: 00 20 CA still counts as unfilled.
        if (byte != 0 && byte != ' ' && byte != 0xCA) {
            return false;
        }
    }
    return true;
}

void keepRaw(std::span<const std::uint8_t> head, TTIFilesHeader& header) {
    // The header may be reused, so a short head must not leave an earlier file's bytes behind it.
    header.Raw.fill(0);
    std::copy_n(head.begin(), std::min(head.size(), header.Raw.size()), header.Raw.begin());
}

void putTimeStamp(TExportHeader& out, std::size_t at, std::uint32_t packed) {
    for (std::size_t k = 0; k < 4; ++k) {
        out[at + k] = static_cast<std::uint8_t>(packed >> (24 - 8 * k));
    }
}

bool validStamp(std::uint32_t packed) {
    const unsigned time = packed >> 16;
    const unsigned date = packed & 0xFFFF;
    const unsigned month = date >> 5 & 0x0F;
    const unsigned day = date & 0x1F;
    // Four bits can hold a month up to 15 and five bits a second count up to 31, so both need an
    // upper bound; a five-bit day can't pass 31 and needs just the lower one.
    return (time >> 11) < 24 && (time >> 5 & 0x3F) < 60 && (time & 0x1F) < 30 && month >= 1 &&
           month <= 12 && day >= 1 && (date >> 9) < 100;
}

}  // namespace

std::string TimeStampText(std::uint32_t packed) {
    // Tested before validStamp, which would reject 0 for its month 0 and have an absent stamp
    // shown as a bad one.
    if (packed == 0) {
        return {};
    }
    char text[40];
    if (!validStamp(packed)) {
        std::snprintf(text, sizeof text, "0x%04X 0x%04X (not a date)", packed >> 16,
                      packed & 0xFFFF);
        return text;
    }
    const unsigned time = packed >> 16;
    const unsigned date = packed & 0xFFFF;
    const unsigned year = date >> 9;
    // 0x2318358F: the time word 0x2318 gives 4, 24 and 24 * 2 = 48, the date word 0x358F gives 26,
    // 12 and 15, so the text is "2026-12-15 04:24:48". Year 79 reads as 2079, year 80 as 1980.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u",
                  year + (year < 80 ? 2000 : 1900), date >> 5 & 0x0F, date & 0x1F, time >> 11,
                  time >> 5 & 0x3F, (time & 0x1F) * 2);
    return text;
}

std::string DateText(std::uint32_t packed) {
    if (packed == 0) {
        return {};
    }
    char text[40];
    if (!validStamp(packed)) {
        std::snprintf(text, sizeof text, "0x%04X 0x%04X", packed >> 16, packed & 0xFFFF);
        return text;
    }
    return TimeStampText(packed).substr(0, 16);
}

std::uint32_t PackTimeStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto time = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 |
                                                 std::min(local.tm_sec, 59) / 2);
    const auto date = static_cast<std::uint32_t>((local.tm_year % 100) << 9 |
                                                 (local.tm_mon + 1) << 5 | local.tm_mday);
    return time << 16 | date;
}

std::vector<THeaderField> ExtendedHeaderFields(const TTIFilesHeader& header) {
    std::vector<THeaderField> fields;
    if (!header.StoredName.empty()) {
        fields.push_back({"stored name", header.StoredName});
    }
    // Each field is tested by itself because a v9t9 header can have time stamps while its flag
    // word stays -1.
    if (header.ExtendedFlags >= 0) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%04X", static_cast<unsigned>(header.ExtendedFlags));
        fields.push_back({"extended flags", flags});
    }
    if (header.Created != 0) {
        fields.push_back({"created", TimeStampText(header.Created)});
    }
    if (header.Updated != 0) {
        fields.push_back({"updated", TimeStampText(header.Updated)});
    }
    return fields;
}

bool DecodeTIFilesHeader(std::span<const std::uint8_t> probe, TTIFilesHeader& header) {
    const ByteReader reader(probe.first(std::min(probe.size(), tifiles::kHeaderSize)));
    header.HeaderString = reader.text(0, tifiles::kMarkLength);
    if (reader.size() < tifiles::kMarkLength || !header.hasMark()) {
        return false;
    }
    header.Sectors = reader.wordBE(tifiles::kSectors);
    header.StatusFlag = reader.byte(tifiles::kStatus);
    header.RecordsPerSec = reader.byte(tifiles::kRecordsPerSector);
    header.EOFOffset = reader.byte(tifiles::kEofOffset);
    header.RecSize = reader.byte(tifiles::kRecordLength);
    header.RecCount = reader.wordLE(tifiles::kRecordCount);
    DecodeHeaderFlags(header);
    header.V9t9 = false;
    header.StoredName = unfilled(reader, tifiles::kStoredName, fdr::kNameLength)
                            ? std::string()
                            : reader.text(tifiles::kStoredName, fdr::kNameLength);
    const bool extended = !unfilled(reader, tifiles::kExtendedFlags, 2);
    header.ExtendedFlags = extended ? reader.wordBE(tifiles::kExtendedFlags) : -1;
    header.Created = extended ? timeStampAt(reader, tifiles::kCreated) : 0;
    header.Updated = extended ? timeStampAt(reader, tifiles::kUpdated) : 0;
    keepRaw(probe, header);
    return true;
}

namespace {

// What a v9t9 probe found: no v9t9 header, one, or one whose records per sector cannot be
// right for its record length while every other field matches.
enum class V9t9Probe { None, Header, ImpossibleRecordsPerSector };

V9t9Probe probeV9t9(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    const ByteReader reader(head);
    if (reader.size() < tifiles::kHeaderSize || fileSize < tifiles::kHeaderSize) {
        return V9t9Probe::None;
    }
    // A TI file name: printable, no blank before its end, no period, not empty.
    const std::string name = reader.text(fdr::kName, fdr::kNameLength);
    const std::size_t end = name.find_last_not_of(' ');
    if (end == std::string::npos) {
        return V9t9Probe::None;
    }
    for (std::size_t i = 0; i <= end; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c <= ' ' || c > '~' || c == '.') {
            return V9t9Probe::None;
        }
    }
    const int flags = reader.byte(fdr::kStatus);
    const int recordsPerSector = reader.byte(fdr::kRecordsPerSector);
    const int recordLength = reader.byte(fdr::kRecordLength);
    if (MakeFileType(flags, recordLength).empty()) {
        return V9t9Probe::None;
    }
    bool recordsFit = true;
    if ((flags & status::kProgram) != 0) {
        if (recordLength != 0 || recordsPerSector != 0) {
            return V9t9Probe::None;
        }
    } else {
        if (recordLength == 0) {
            return V9t9Probe::None;
        }
        // The TI controllers store 255 / (length + 1) variable records a sector, other
        // tools 254 / length: any count of at least one whose records fit a sector reads.
        const int recordBytes = recordLength + ((flags & status::kVariable) != 0 ? 1 : 0);
        recordsFit = recordsPerSector >= 1 && recordsPerSector * recordBytes <= kSectorSize;
    }
    // The data: the sectors the record counts, the last of them perhaps cut short.
    const std::uint64_t sectors = reader.wordBE(fdr::kSectorCount);
    const std::uint64_t data = fileSize - tifiles::kHeaderSize;
    const bool sized = sectors == 0
                           ? data == 0
                           : data > (sectors - 1) * kSectorSize && data <= sectors * kSectorSize;
    if (!sized) {
        return V9t9Probe::None;
    }
    return recordsFit ? V9t9Probe::Header : V9t9Probe::ImpossibleRecordsPerSector;
}

}  // namespace

bool LooksLikeV9t9(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    return probeV9t9(head, fileSize) == V9t9Probe::Header;
}

std::string NotATIFileText(const std::string& path) {
    PcFileReader reader(path);
    TExportHeader bytes{};
    const std::size_t got = reader.readAt(0, bytes);
    const std::span<const std::uint8_t> head = std::span(bytes).first(got);
    if (probeV9t9(head, reader.size()) == V9t9Probe::ImpossibleRecordsPerSector) {
        const ByteReader fields(head);
        return "a v9t9 file whose records per sector (" +
               std::to_string(fields.byte(fdr::kRecordsPerSector)) + ") cannot hold records of " +
               std::to_string(fields.byte(fdr::kRecordLength)) + " bytes";
    }
    return "not a TIFILES or v9t9 file";
}

bool DecodeV9t9Header(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                      TTIFilesHeader& header) {
    if (!LooksLikeV9t9(head, fileSize)) {
        return false;
    }
    const ByteReader reader(head);
    SectorBytes sector{};
    std::copy_n(head.begin(), tifiles::kHeaderSize, sector.begin());
    const TTIFileDescriptorRecord record = DecodeFileDescriptor(0, sector);
    TTIFile file;
    MakeTIFilesHeader(record, file);
    header = file.Header;
    header.HeaderString = reader.text(0, tifiles::kMarkLength);
    header.V9t9 = true;
    header.StoredName = record.Filename;
    header.ExtendedFlags = -1;
    header.Created = timeStampAt(reader, v9t9::kCreated);
    header.Updated = timeStampAt(reader, v9t9::kUpdated);
    keepRaw(head, header);
    return true;
}

bool ReadTIFilesHeader(const std::string& path, TTIFilesHeader& header, THeaderProbe* probe) {
    PcFileReader reader(path);
    TExportHeader bytes{};
    const std::size_t got = reader.readAt(0, bytes);
    if (probe != nullptr) {
        std::copy_n(bytes.begin(), probe->size(), probe->begin());
    }
    const std::span<const std::uint8_t> head = std::span(bytes).first(got);
    return DecodeTIFilesHeader(head, header) || DecodeV9t9Header(head, reader.size(), header);
}

void MakeTIFilesHeader(const TTIFileDescriptorRecord& record, TTIFile& file) {
    TTIFilesHeader& header = file.Header;
    header.HeaderString = kTIFilesMark;
    header.Sectors = record.SectorCount;
    header.StatusFlag = record.StatusFlag;
    header.RecSize = record.Recordlength;
    DecodeHeaderFlags(header);
    header.RecordsPerSec = record.RecordsPerSector;
    header.EOFOffset = record.LastByteInLastSector;
    header.RecCount = record.NumberRecordsSectors;
    header.StoredName = record.Filename;
    header.ExtendedFlags = tifiles::kExtendedMark;
    header.Created = record.Created;
    header.Updated = record.Updated;
}

TExportHeader BuildConvertedHeader(const TTIFilesHeader& header) {
    // A v9t9 file's name and time stamps are the header's stored name and stamps, which
    // the export header writes in the extended fields.
    TExportHeader out = BuildExportHeader(header);
    if (!header.V9t9) {
        std::copy(header.Raw.begin() + tifiles::kProbeSize, header.Raw.end(),
                  out.begin() + tifiles::kProbeSize);
    }
    return out;
}

TExportHeader BuildExportHeader(const TTIFilesHeader& header) {
    TExportHeader out{};
    std::copy(kTIFilesMark.begin(), kTIFilesMark.end(), out.begin());
    out[tifiles::kSectors] = static_cast<std::uint8_t>(header.Sectors / 256);
    out[tifiles::kSectors + 1] = static_cast<std::uint8_t>(header.Sectors % 256);
    out[tifiles::kStatus] = static_cast<std::uint8_t>(header.StatusFlag);
    out[tifiles::kRecordsPerSector] = static_cast<std::uint8_t>(header.RecordsPerSec);
    out[tifiles::kEofOffset] = static_cast<std::uint8_t>(header.EOFOffset);
    out[tifiles::kRecordLength] = static_cast<std::uint8_t>(header.RecSize);
    out[tifiles::kRecordCount] = static_cast<std::uint8_t>(header.RecCount % 256);
    out[tifiles::kRecordCount + 1] = static_cast<std::uint8_t>(header.RecCount / 256);
    if (header.StoredName.empty()) {
        return out;
    }
    std::string name = header.StoredName.substr(0, fdr::kNameLength);
    name.resize(fdr::kNameLength, ' ');
    std::copy(name.begin(), name.end(), out.begin() + tifiles::kStoredName);
    const int flags = header.ExtendedFlags >= 0 ? header.ExtendedFlags : tifiles::kExtendedMark;
    out[tifiles::kExtendedFlags] = static_cast<std::uint8_t>(flags >> 8);
    out[tifiles::kExtendedFlags + 1] = static_cast<std::uint8_t>(flags & 0xFF);
    putTimeStamp(out, tifiles::kCreated, header.Created);
    putTimeStamp(out, tifiles::kUpdated, header.Updated);
    return out;
}

void ClearCurrentFile(TTIFile& file, TSectorViewState& view) {
    // Assigning a fresh TTIFile also brings back the "NOT  TI" mark, so isTIFile() is false
    // afterwards. LastSector in the view keeps its old value.
    file = TTIFile{};
    view.FileSectorsShown = false;
}

}  // namespace sw
