#include "model/ti_file.h"

#include <algorithm>

#include "model/byte_reader.h"
#include "model/pc_file.h"

namespace sw {

void DecodeHeaderFlags(TTIFilesHeader& header) {
    const int flags = header.StatusFlag;
    header.ProgType = (flags & status::kProgram) != 0;
    header.DataType = (flags & status::kInternal) != 0 ? "INT" : "DIS";
    header.ProtectBit = (flags & status::kProtected) != 0;
    header.DataSize = (flags & status::kVariable) != 0 ? "VAR" : "FIX";
    header.FileType = MakeFileType(flags, header.RecSize);
}

bool DecodeTIFilesHeader(std::span<const std::uint8_t> probe, TTIFilesHeader& header,
                         TSectorViewState& view) {
    const ByteReader reader(probe.first(std::min(probe.size(), tifiles::kProbeSize)));
    header.HeaderString = reader.text(0, tifiles::kMarkLength);
    if (reader.size() < tifiles::kMarkLength || !header.hasMark()) {
        return false;
    }
    view.FileSectorsShown = true;
    header.Sectors = reader.wordBE(tifiles::kSectors);
    view.LastSector = header.Sectors - 1;
    header.StatusFlag = reader.byte(tifiles::kStatus);
    header.RecordsPerSec = reader.byte(tifiles::kRecordsPerSector);
    header.EOFOffset = reader.byte(tifiles::kEofOffset);
    header.RecSize = reader.byte(tifiles::kRecordLength);
    header.RecCount = reader.wordLE(tifiles::kRecordCount);
    DecodeHeaderFlags(header);
    return true;
}

bool ReadTIFilesHeader(const std::string& path, TTIFilesHeader& header, TSectorViewState& view,
                       THeaderProbe* probe) {
    THeaderProbe bytes{};
    const std::size_t got = PcFileReader(path).readAt(0, bytes);
    if (probe != nullptr) {
        *probe = bytes;
    }
    return DecodeTIFilesHeader(std::span(bytes).first(got), header, view);
}

void MakeTIFilesHeader(const TTIFileDescriptorRecord& record, TTIFile& file,
                       TSectorViewState& view) {
    TTIFilesHeader& header = file.Header;
    header.HeaderString = kTIFilesMark;
    header.Sectors = record.SectorCount;
    header.StatusFlag = record.StatusFlag;
    header.RecSize = record.Recordlength;
    DecodeHeaderFlags(header);
    header.RecordsPerSec = record.RecordsPerSector;
    header.EOFOffset = record.LastByteInLastSector;
    header.RecCount = record.NumberRecordsSectors;
    view.LastSector = header.Sectors - 1;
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
    return out;
}

void ClearCurrentFile(TTIFile& file, TSectorViewState& view) {
    file = TTIFile{};
    view.FileSectorsShown = false;
}

}  // namespace sw
