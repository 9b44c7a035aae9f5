#include "files/content_rules.h"

#include "format/basic_lister.h"
#include "model/byte_reader.h"

namespace sw {

namespace {

const SectorBytes* firstSector(const TTIFile& file) {
    return file.SectorList.empty() ? nullptr : &file.SectorList.front().Contents;
}

// The type texts are compared by their first five characters: "IMAGE", "IV254", "DV 80".
bool typeStartsWith(const TTIFilesHeader& header, const char* prefix) {
    return header.FileType.rfind(prefix, 0) == 0;
}

constexpr char kProgramType[] = "IMAGE";
constexpr char kCompanionType[] = "IV254";
constexpr char kTIWriterType[] = "DV 80";

}  // namespace

bool IsBasicFile(const TTIFile& file) {
    const SectorBytes* sector = firstSector(file);
    if (sector == nullptr) {
        return false;
    }
    // A program image starts with a check word: the XOR of the two words after it, or its
    // negation where the program was saved protected against listing.
    const ByteReader reader(*sector);
    const auto check = static_cast<std::uint16_t>(reader.wordBE(2) ^ reader.wordBE(4));
    const std::uint16_t word = reader.wordBE(0);
    return word == check || word == static_cast<std::uint16_t>(-check);
}

bool IsCompanionFile(const TTIFile& file) {
    const SectorBytes* sector = firstSector(file);
    return sector != nullptr && (*sector)[0] == (*sector)[1] + 1 &&
           typeStartsWith(file.Header, kCompanionType);
}

bool IsTIWriterFile(const TTIFile& file) {
    return firstSector(file) != nullptr && typeStartsWith(file.Header, kTIWriterType);
}

void RunContentTests(TTIFile& file) {
    if (file.Header.ProgType) {
        file.BasicFlag = IsBasicFile(file);
    } else {
        // A program saved in the long or merge form is a BASIC program in records.
        file.BasicFlag = RecordBasicForm(file).has_value();
        file.CompanionFlag = !file.BasicFlag && IsCompanionFile(file);
        file.TIWriterFlag = !file.BasicFlag && IsTIWriterFile(file);
    }
}

TContentBoxes EnabledContentBoxes(const TTIFilesHeader& header) {
    return {typeStartsWith(header, kProgramType), typeStartsWith(header, kCompanionType),
            typeStartsWith(header, kTIWriterType)};
}

}  // namespace sw
