#include "edit/pc_file_to_add.h"

#include <algorithm>
#include <filesystem>

#include "edit/writable_diskette.h"
#include "files/tifiles_reader.h"
#include "format/basic_tokeniser.h"
#include "model/pc_file.h"

namespace sw {

namespace {

// A DIS/VAR 80 file of more than a diskette's sectors is no text file anyone meant to add.
constexpr std::uint64_t kLargestText = 1600ULL * kSectorSize * 2;

std::string trimmed(const std::string& name) {
    const std::size_t last = name.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

std::string readText(const std::string& path) {
    if (const std::uint64_t size = PcFileReader(path).size(); size > kLargestText) {
        throw TEditRefusal(path + " is " + std::to_string(size) +
                           " bytes, too large for a text file on a diskette");
    }
    return ReadWholeFile(path);
}

}  // namespace

TPCFileToAdd ReadBasicSourceToAdd(const std::string& path, TBasicSaveForm form, bool protect,
                                  std::string& said) {
    if (protect && form == TBasicSaveForm::Merge) {
        throw TEditRefusal(path + ": the merge form has no check word to protect the program with");
    }
    const TTokenisedBasic program = TokeniseBasic(readText(path));
    if (!program.Errors.empty()) {
        std::string text;
        for (const TBasicSourceError& error : program.Errors) {
            text += (text.empty() ? path + ": " : "; ") + error.text();
        }
        throw TEditRefusal(text);
    }
    if (program.Lines.empty()) {
        throw TEditRefusal(path + ": no program line");
    }
    const std::string name = TINameFromPCName(path);
    if (form == TBasicSaveForm::Program) {
        const std::vector<std::uint8_t> image = BasicProgramImageOf(program.Lines, protect);
        if (image.size() <= kLargestProgramImage) {
            return {ProgramFile(image), name};
        }
        said = path + ": the program takes " + std::to_string(image.size()) +
               " bytes, more than the PROGRAM form holds (" + std::to_string(kLargestProgramImage) +
               "); saved in the long form (INT/VAR 254)";
        form = TBasicSaveForm::Long;
    }
    try {
        if (form == TBasicSaveForm::Merge) {
            return {VariableRecordsFile(BasicMergeFormRecords(program.Lines), 163, false), name};
        }
        // The records after the header hold the table and texts as they lie in memory.
        const std::vector<std::string> records = BasicLongFormRecords(program.Lines, protect);
        std::size_t size = 0;
        for (std::size_t r = 1; r < records.size(); ++r) {
            size += records[r].size();
        }
        if (size > kLargestLongFormImage) {
            throw TEditRefusal("the program takes " + std::to_string(size) +
                               " bytes, more than Extended BASIC holds in memory (" +
                               std::to_string(kLargestLongFormImage) + ")");
        }
        return {VariableRecordsFile(records, 254, true), name};
    } catch (const TEditRefusal& refusal) {
        throw TEditRefusal(path + ": " + refusal.what());
    }
}

std::string TINameFromPCName(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return name.substr(0, fdr::kNameLength);
}

TPCFileToAdd ReadPCFileToAdd(const std::string& path, bool asText) {
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    OpenTIFilesFile(path, disk, file, view, {});
    try {
        if (file.SectorsRead) {
            const std::string stored = trimmed(file.Header.StoredName);
            return {FileToAddFrom(file), stored.empty() ? TINameFromPCName(path) : stored};
        }
        if (asText) {
            return {DisVar80FromText(readText(path)), TINameFromPCName(path)};
        }
    } catch (const TEditRefusal& refusal) {
        throw TEditRefusal(path + ": " + refusal.what());
    }
    throw TNotATIFile(path + " is " + NotATIFileText(path));
}

}  // namespace sw
