#include "archive/archive.h"

#include <algorithm>
#include <cstring>

#include "archive/ark_lzw.h"
#include "edit/writable_diskette.h"
#include "files/content_rules.h"
#include "files/file_gathering.h"
#include "model/byte_reader.h"
#include "model/forth_diskette.h"
#include "model/stages.h"

namespace sw {

namespace {

// Where an entry keeps the fields a descriptor record keeps at bytes 12 to 19.
constexpr std::size_t kFieldsAt = fdr::kNameLength;
static_assert(kFieldsAt + ark::kFieldsInEntry - 2 == ark::kEntrySize);
constexpr std::size_t kDirectoryUsed = ark::kEntriesPerSector * ark::kEntrySize;
static_assert(kDirectoryUsed + ark::kEndMarkSize == kSectorSize);
// An uncompressed archive of the most members a diskette lists has this many directory
// sectors; one whose first sectors hold no end mark is not taken for an archive.
constexpr std::size_t kLongestDirectory = 10;

std::string withThousands(std::size_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

bool endsInMark(std::span<const std::uint8_t> data, std::size_t sector) {
    const std::size_t end = (sector + 1) * kSectorSize;
    return end <= data.size() && std::memcmp(data.data() + end - ark::kEndMarkSize, ark::kEndMark,
                                             ark::kEndMarkSize) == 0;
}

// The file's data as its source held it.
std::vector<std::uint8_t> fileData(const TTIFile& file) {
    const std::size_t held = std::min<std::size_t>(
        {file.SectorList.size(), static_cast<std::size_t>(std::max(file.SectorsHeld, 0)),
         static_cast<std::size_t>(std::max(file.Header.Sectors, 0))});
    std::vector<std::uint8_t> data;
    data.reserve(held * kSectorSize);
    for (std::size_t n = 0; n < held; ++n) {
        const SectorBytes& bytes = file.SectorList[n].Contents;
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return data;
}

bool isFixed128(const TTIFilesHeader& header, const char* dataType) {
    return !header.ProgType && header.DataSize == "FIX" && header.DataType == dataType &&
           header.RecSize == ark::kRecordLength;
}

// Reads the directory and the members' data from unpacked archive bytes.
void readMembers(std::span<const std::uint8_t> bytes, TArchive& archive) {
    std::size_t last = 0;
    while (!endsInMark(bytes, last) && (last + 1) * kSectorSize < bytes.size()) {
        ++last;
    }
    if (!endsInMark(bytes, last)) {
        archive.Problems.push_back("no directory: no sector ends in END!");
        return;
    }
    const std::size_t directoryEnd = (last + 1) * kSectorSize;
    const std::size_t entriesEnd = directoryEnd - ark::kEndMarkSize;
    std::size_t data = directoryEnd;
    const ByteReader reader(bytes);
    for (std::size_t at = 0; at < entriesEnd;) {
        if (bytes[at] == 0) {
            at = (at / kSectorSize + 1) * kSectorSize;
            continue;
        }
        if (at + ark::kEntrySize > entriesEnd) {
            archive.Problems.push_back("the directory entry at byte " + std::to_string(at) +
                                       " runs into the end mark");
            return;
        }
        TArchiveMember member;
        TTIFileDescriptorRecord& record = member.Record;
        record.Filename.assign(reinterpret_cast<const char*>(bytes.data() + at), fdr::kNameLength);
        const std::string trimmed = TrimTI(record.Filename);
        if (!BadFileNameReason(trimmed).empty()) {
            archive.Problems.push_back("the directory entry at byte " + std::to_string(at) +
                                       " holds no TI file name; the directory is read up to it");
            return;
        }
        const std::size_t fields = at + kFieldsAt;
        record.StatusFlag = bytes[fields];
        record.RecordsPerSector = bytes[fields + 1];
        record.SectorCount = reader.wordBE(fields + 2);
        record.LastByteInLastSector = bytes[fields + 4];
        record.Recordlength = bytes[fields + 5];
        record.NumberRecordsSectors = reader.wordLE(fields + 6);
        const auto claimed = static_cast<std::size_t>(record.SectorCount);
        const std::size_t held =
            data >= bytes.size() ? 0 : std::min(claimed, (bytes.size() - data) / kSectorSize);
        member.Sectors.resize(claimed);
        for (std::size_t n = 0; n < held; ++n) {
            std::copy_n(bytes.data() + data + n * kSectorSize, kSectorSize,
                        member.Sectors[n].begin());
        }
        member.SectorsHeld = static_cast<int>(held);
        if (held < claimed) {
            archive.Problems.push_back(trimmed + ": its data stops after " + std::to_string(held) +
                                       " of its " + std::to_string(claimed) + " sectors");
        }
        data += claimed * kSectorSize;
        archive.Members.push_back(std::move(member));
        at += ark::kEntrySize;
    }
}

}  // namespace

std::optional<TArchiveForm> ArchiveFormOf(const TTIFile& file) {
    const TTIFilesHeader& header = file.Header;
    if (file.SectorList.empty() || file.SectorsHeld < 1) {
        return std::nullopt;
    }
    const SectorBytes& first = file.SectorList.front().Contents;
    if (isFixed128(header, "INT") && StartsWithClearCode(first)) {
        return TArchiveForm::Packed;
    }
    // The first entry is a name, or nothing for an empty archive.
    if (isFixed128(header, "DIS") &&
        (first[0] == 0 ||
         BadFileNameReason(
             TrimTI(std::string(reinterpret_cast<const char*>(first.data()), fdr::kNameLength)))
             .empty())) {
        const std::vector<std::uint8_t> data = fileData(file);
        for (std::size_t sector = 0; sector < kLongestDirectory; ++sector) {
            if (endsInMark(data, sector)) {
                return TArchiveForm::Plain;
            }
        }
    }
    return std::nullopt;
}

TArchive ReadArchive(std::span<const std::uint8_t> data, TArchiveForm form) {
    TArchive archive;
    archive.Form = form;
    archive.StoredBytes = data.size();
    if (form == TArchiveForm::Plain) {
        archive.Bytes = data.size();
        readMembers(data, archive);
        return archive;
    }
    const TLzwUnpacked unpacked = LzwUnpack(data, ark::kLargestUnpacked);
    archive.Bytes = unpacked.Bytes.size();
    if (!unpacked.Problem.empty()) {
        archive.Problems.push_back("the packed stream breaks after " +
                                   withThousands(unpacked.Bytes.size()) +
                                   " bytes unpacked: " + unpacked.Problem);
    }
    readMembers(unpacked.Bytes, archive);
    return archive;
}

TArchive ReadArchiveFile(const TTIFile& file) {
    const std::vector<std::uint8_t> data = fileData(file);
    return ReadArchive(data, ArchiveFormOf(file).value_or(TArchiveForm::Packed));
}

int FindArchiveMember(const TArchive& archive, const std::string& name) {
    const std::string wanted = TrimTI(name);
    for (std::size_t m = 0; m < archive.Members.size(); ++m) {
        if (TrimTI(archive.Members[m].Record.Filename) == wanted) {
            return static_cast<int>(m);
        }
    }
    return -1;
}

TTIFile ArchiveMemberFile(const TArchive& archive, std::size_t index) {
    const TArchiveMember& member = archive.Members.at(index);
    TTIFile file;
    file.Name = member.Record.Filename;
    MakeTIFilesHeader(member.Record, file);
    file.SectorList.assignZeroed(member.Sectors.size());
    for (std::size_t n = 0; n < member.Sectors.size(); ++n) {
        file.SectorList[n].Contents = member.Sectors[n];
        file.SectorList[n].EndOffset =
            n < static_cast<std::size_t>(member.SectorsHeld) ? static_cast<int>(kSectorSize) : 0;
    }
    file.SectorsHeld = member.SectorsHeld;
    file.SectorsRead = true;
    RunContentTests(file);
    return file;
}

void OpenArchiveMember(const TArchive& archive, std::size_t index, TTIFile& file,
                       TSectorViewState& view, const Tellem& tellem, const TFileStages& stages) {
    tell(tellem, "");
    ClearCurrentFile(file, view);
    Report(stages.Cleared);
    file = ArchiveMemberFile(archive, index);
    file.SectorsRead = false;
    view.LastSector = file.Header.Sectors - 1;
    Report(stages.HeaderDecoded, std::span<const std::uint8_t>());
    Report(stages.ContentTested);
    CompleteFileRead(file, file.SectorsHeld, view, tellem);
    Report(stages.SectorsRead);
}

TArchiveMember ArchiveMemberFrom(const std::string& name, const TFileToAdd& file) {
    TArchiveMember member;
    TTIFileDescriptorRecord& record = member.Record;
    record.Filename = name.substr(0, fdr::kNameLength);
    record.Filename.resize(fdr::kNameLength, ' ');
    const TTIFilesHeader& header = file.Header;
    record.StatusFlag = header.StatusFlag;
    record.RecordsPerSector = header.RecordsPerSec;
    record.SectorCount = static_cast<int>(file.Sectors.size());
    record.LastByteInLastSector = header.EOFOffset;
    record.Recordlength = header.RecSize;
    record.NumberRecordsSectors = header.RecCount;
    member.Sectors = file.Sectors;
    member.SectorsHeld = record.SectorCount;
    return member;
}

std::vector<std::uint8_t> ArchiveBytes(const std::vector<TArchiveMember>& members) {
    const std::size_t directorySectors = std::max<std::size_t>(
        1, (members.size() + ark::kEntriesPerSector - 1) / ark::kEntriesPerSector);
    std::vector<std::uint8_t> bytes(directorySectors * kSectorSize, 0);
    std::copy_n(ark::kEndMark, ark::kEndMarkSize, bytes.end() - ark::kEndMarkSize);
    for (std::size_t m = 0; m < members.size(); ++m) {
        const TTIFileDescriptorRecord& record = members[m].Record;
        std::uint8_t* entry = bytes.data() + m / ark::kEntriesPerSector * kSectorSize +
                              m % ark::kEntriesPerSector * ark::kEntrySize;
        std::string name = record.Filename.substr(0, fdr::kNameLength);
        name.resize(fdr::kNameLength, ' ');
        std::copy(name.begin(), name.end(), entry);
        std::uint8_t* fields = entry + kFieldsAt;
        fields[0] = static_cast<std::uint8_t>(record.StatusFlag);
        fields[1] = static_cast<std::uint8_t>(record.RecordsPerSector);
        fields[2] = static_cast<std::uint8_t>(record.SectorCount >> 8);
        fields[3] = static_cast<std::uint8_t>(record.SectorCount);
        fields[4] = static_cast<std::uint8_t>(record.LastByteInLastSector);
        fields[5] = static_cast<std::uint8_t>(record.Recordlength);
        fields[6] = static_cast<std::uint8_t>(record.NumberRecordsSectors);
        fields[7] = static_cast<std::uint8_t>(record.NumberRecordsSectors >> 8);
    }
    for (const TArchiveMember& member : members) {
        for (const SectorBytes& sector : member.Sectors) {
            bytes.insert(bytes.end(), sector.begin(), sector.end());
        }
    }
    return bytes;
}

TFileToAdd ArchiveFile(const std::vector<TArchiveMember>& members, TArchiveForm form) {
    std::vector<std::uint8_t> bytes = ArchiveBytes(members);
    if (form == TArchiveForm::Packed) {
        bytes = LzwPack(bytes);
    }
    std::vector<std::string> records;
    for (std::size_t at = 0; at < bytes.size(); at += ark::kRecordLength) {
        const std::size_t size = std::min<std::size_t>(ark::kRecordLength, bytes.size() - at);
        records.emplace_back(reinterpret_cast<const char*>(bytes.data() + at), size);
    }
    const bool packed = form == TArchiveForm::Packed;
    TFileToAdd file = FixedRecordsFile(records, ark::kRecordLength, packed);
    return packed ? file : ProtectedFile(std::move(file));
}

}  // namespace sw
