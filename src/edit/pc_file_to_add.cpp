#include "edit/pc_file_to_add.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "edit/writable_diskette.h"
#include "files/tifiles_reader.h"
#include "format/basic_tokeniser.h"
#include "model/pc_file.h"

namespace sw {

namespace {

// A text line is a record of up to 80 bytes, as the editors keep them.
constexpr int kTextRecordLength = 80;

// A DIS/VAR 80 file of more than a diskette's sectors is no text file anyone meant to add.
constexpr std::uint64_t kLargestText = 1600ULL * kSectorSize * 2;

// A name of blanks alone comes back empty, which makes ReadPCFileToAdd fall back to the PC name.
std::string trimmed(const std::string& name) {
    const std::size_t last = name.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

std::string readText(const std::string& path) {
    // The size is checked before the whole file is loaded into memory.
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
    return TINameUnder(TNameProfile::Proposed, path);
}

std::optional<TImportType> ImportTypeNamed(const std::string& word) {
    static const std::map<std::string, TImportType> kTypes = {{"program", TImportType::Program},
                                                              {"dv80", TImportType::DisVar80},
                                                              {"df80", TImportType::DisFix80},
                                                              {"df128", TImportType::DisFix128},
                                                              {"if128", TImportType::IntFix128}};
    const auto found = kTypes.find(word);
    return found == kTypes.end() ? std::nullopt : std::optional(found->second);
}

TPCFileToAdd ReadPCFileAs(const std::string& path, TImportType type, TNameProfile names) {
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    OpenTIFilesFile(path, disk, file, view, {});
    const std::string pcName =
        names == TNameProfile::Proposed ? path : std::filesystem::path(path).filename().string();
    const std::string named = TINameUnder(names, pcName);
    try {
        if (file.SectorsRead) {
            const std::string stored = trimmed(file.Header.StoredName);
            return {FileToAddFrom(file), stored.empty() ? named : stored};
        }
        switch (type) {
            case TImportType::None:
                break;
            case TImportType::Program: {
                const std::string bytes = ReadWholeFile(path);
                if (bytes.size() > kLargestProgramImage) {
                    throw TEditRefusal("it is " + std::to_string(bytes.size()) +
                                       " bytes, more than a program image holds (" +
                                       std::to_string(kLargestProgramImage) + ")");
                }
                return {ProgramFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), named};
            }
            case TImportType::DisVar80:
                return {DisVar80FromText(readText(path)), named};
            case TImportType::DisFix80: {
                // Lines as records; a file without a line feed is records in a row, as a
                // fixed-record file is exported plain.
                const std::string text = readText(path);
                std::vector<std::string> lines;
                if (text.find('\n') == std::string::npos) {
                    for (std::size_t at = 0; at < text.size(); at += kTextRecordLength) {
                        lines.push_back(text.substr(at, kTextRecordLength));
                    }
                } else {
                    lines = TextLines(text);
                }
                for (std::size_t k = 0; k < lines.size(); ++k) {
                    if (lines[k].size() > static_cast<std::size_t>(kTextRecordLength)) {
                        throw TEditRefusal("line " + std::to_string(k + 1) + " is " +
                                           std::to_string(lines[k].size()) +
                                           " bytes, longer than a DIS/FIX 80 record");
                    }
                }
                return {FixedRecordsFile(lines, kTextRecordLength, false), named};
            }
            case TImportType::DisFix128:
            case TImportType::IntFix128: {
                const std::string bytes = readText(path);
                std::vector<std::string> records;
                for (std::size_t at = 0; at < bytes.size(); at += 128) {
                    records.push_back(bytes.substr(at, 128));
                }
                return {FixedRecordsFile(records, 128, type == TImportType::IntFix128), named};
            }
        }
    } catch (const TEditRefusal& refusal) {
        throw TEditRefusal(path + ": " + refusal.what());
    }
    throw TNotATIFile(path + " is " + NotATIFileText(path));
}

TPCFileToAdd ReadPCFileToAdd(const std::string& path, bool asText) {
    return ReadPCFileAs(path, asText ? TImportType::DisVar80 : TImportType::None,
                        TNameProfile::Proposed);
}

}  // namespace sw
