#include "files/export_profile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "files/file_gathering.h"
#include "files/save_all.h"
#include "files/tifiles_export.h"
#include "format/visible_text.h"
#include "model/io_error.h"
#include "model/records.h"

namespace sw {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string trimmedName(const std::string& name) {
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The TI profile's reversible escapes: "/" (no file name holds it), "%" (the escape itself),
// control bytes and bytes from 128 on (so that the name is plain ASCII on any system).
std::string escaped(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '/' || c == '%' || code < 0x20 || code >= 0x7F) {
            out += '%';
            out += kHex[code >> 4];
            out += kHex[code & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescaped(const std::string& name) {
    std::string out;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '%' && at + 2 < name.size() && hexValue(name[at + 1]) >= 0 &&
            hexValue(name[at + 2]) >= 0) {
            out += static_cast<char>(hexValue(name[at + 1]) << 4 | hexValue(name[at + 2]));
            at += 2;
        } else {
            out += name[at];
        }
    }
    return out;
}

// A name a file system takes under the other profiles: a control byte (a damaged name's) is
// no character a folder should hold.
std::string replaced(const std::string& name, const std::string& unsafe, char with) {
    std::string out;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        out += code < 0x20 || unsafe.find(c) != std::string::npos ? with : c;
    }
    return Latin1ToUtf8(out);
}

// A program's image: its sectors, the last one to its end-of-file offset.
std::vector<std::uint8_t> programImage(const TTIFile& file) {
    std::vector<std::uint8_t> bytes = DataSectorBytes(file);
    const int eof = file.Header.EOFOffset;
    if (!bytes.empty() && eof != 0) {
        bytes.resize(bytes.size() - kSectorSize + static_cast<std::size_t>(eof));
    }
    return bytes;
}

// Each record of the file, in order, for `visit`.
template <typename TVisit>
void eachRecord(const TTIFile& file, TVisit&& visit) {
    const TTIFilesHeader& header = file.Header;
    const auto sectors =
        std::min<std::size_t>(static_cast<std::size_t>(header.Sectors), file.SectorList.size());
    const bool variable = (header.StatusFlag & status::kVariable) != 0;
    // A fixed-record file's record count field counts its records.
    long long left = variable ? -1 : header.RecCount;
    for (std::size_t n = 0; n < sectors && left != 0; ++n) {
        const std::span<const std::uint8_t> sector(file.SectorList[n].Contents);
        const std::vector<TRecordSpan> spans =
            variable ? VariableRecordSpans(sector) : FixedRecordSpans(sector, header.RecSize);
        for (const TRecordSpan& span : spans) {
            if (left == 0) {
                break;
            }
            visit(sector.subspan(span.Offset, span.Length));
            left -= left > 0 ? 1 : 0;
        }
    }
}

std::vector<std::uint8_t> v9t9Bytes(const TTIFile& file) {
    const TTIFilesHeader& header = file.Header;
    std::vector<std::uint8_t> bytes(tifiles::kHeaderSize, 0);  // as long as a TIFILES header
    std::string name = header.StoredName.empty() ? file.Name : header.StoredName;
    name.resize(fdr::kNameLength, ' ');
    std::copy(name.begin(), name.begin() + fdr::kNameLength, bytes.begin());
    bytes[fdr::kStatus] = static_cast<std::uint8_t>(header.StatusFlag);
    bytes[fdr::kRecordsPerSector] = static_cast<std::uint8_t>(header.RecordsPerSec);
    bytes[fdr::kSectorCount] = static_cast<std::uint8_t>(header.Sectors >> 8);
    bytes[fdr::kSectorCount + 1] = static_cast<std::uint8_t>(header.Sectors & 0xFF);
    bytes[fdr::kEofOffset] = static_cast<std::uint8_t>(header.EOFOffset);
    bytes[fdr::kRecordLength] = static_cast<std::uint8_t>(header.RecSize);
    // The record count is the one little-endian word of the record.
    bytes[fdr::kRecordCount] = static_cast<std::uint8_t>(header.RecCount & 0xFF);
    bytes[fdr::kRecordCount + 1] = static_cast<std::uint8_t>(header.RecCount >> 8 & 0xFF);
    const std::uint32_t stamps[] = {header.Created, header.Updated};
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[fdr::kCreated + 4 * s + b] = static_cast<std::uint8_t>(stamps[s] >> (24 - 8 * b));
        }
    }
    const std::vector<std::uint8_t> data = DataSectorBytes(file);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

}  // namespace

std::optional<TExportForm> ExportFormNamed(const std::string& word) {
    static const std::map<std::string, TExportForm> kForms = {{"tifiles", TExportForm::TIFiles},
                                                              {"v9t9", TExportForm::V9t9},
                                                              {"plain", TExportForm::Plain},
                                                              {"text", TExportForm::Text}};
    const auto found = kForms.find(word);
    return found == kForms.end() ? std::nullopt : std::optional(found->second);
}

std::optional<TNameProfile> NameProfileNamed(const std::string& word) {
    static const std::map<std::string, TNameProfile> kProfiles = {
        {"ti", TNameProfile::TI},
        {"tipi", TNameProfile::Tipi},
        {"classic99", TNameProfile::Classic99}};
    const auto found = kProfiles.find(word);
    return found == kProfiles.end() ? std::nullopt : std::optional(found->second);
}

std::string PCNameUnder(TNameProfile profile, const std::string& tiName) {
    std::string name = trimmedName(tiName);
    switch (profile) {
        case TNameProfile::Proposed:
            return Latin1ToUtf8(ProposedPCName(tiName));
        case TNameProfile::TI:
            // A blank name would be no name at all: its blank is kept, escaped.
            return name.empty() ? "%20" : escaped(name);
        case TNameProfile::Tipi:
            return replaced(name.empty() ? "_" : name, "/", '.');
        case TNameProfile::Classic99:
            return replaced(name.empty() ? "_" : name, "?/<>\"*|", '~');
    }
    return name;
}

std::string TINameUnder(TNameProfile profile, const std::string& pcName) {
    switch (profile) {
        case TNameProfile::Proposed: {
            std::string name = std::filesystem::path(pcName).stem().string();
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            });
            return name.substr(0, fdr::kNameLength);
        }
        case TNameProfile::TI:
            return unescaped(pcName).substr(0, fdr::kNameLength);
        case TNameProfile::Tipi: {
            std::string name = Utf8ToLatin1(pcName);
            std::replace(name.begin(), name.end(), '.', '/');
            return name.substr(0, fdr::kNameLength);
        }
        case TNameProfile::Classic99:
            return Utf8ToLatin1(pcName).substr(0, fdr::kNameLength);
    }
    return pcName;
}

TExportForm ExportFormFor(const TTIFilesHeader& header, TExportForm wanted) {
    const bool program = (header.StatusFlag & status::kProgram) != 0;
    const bool variable = !program && (header.StatusFlag & status::kVariable) != 0;
    const bool displayVariable = variable && (header.StatusFlag & status::kInternal) == 0;
    if ((wanted == TExportForm::Plain && variable) ||
        (wanted == TExportForm::Text && !displayVariable)) {
        return displayVariable ? TExportForm::Text : TExportForm::TIFiles;
    }
    return wanted;
}

std::vector<std::uint8_t> ExportBytes(const TTIFile& file, TExportForm form) {
    switch (form) {
        case TExportForm::TIFiles:
            return TIFilesBytes(BuildExportHeader(file.Header), file);
        case TExportForm::V9t9:
            return v9t9Bytes(file);
        case TExportForm::Plain: {
            if ((file.Header.StatusFlag & status::kProgram) != 0) {
                return programImage(file);
            }
            std::vector<std::uint8_t> bytes;
            eachRecord(file, [&bytes](std::span<const std::uint8_t> record) {
                bytes.insert(bytes.end(), record.begin(), record.end());
            });
            return bytes;
        }
        case TExportForm::Text: {
            std::vector<std::uint8_t> bytes;
            eachRecord(file, [&bytes](std::span<const std::uint8_t> record) {
                bytes.insert(bytes.end(), record.begin(), record.end());
                bytes.push_back('\n');
            });
            return bytes;
        }
    }
    return {};
}

std::string ExportFolderOf(TNameProfile profile, const std::string& folder) {
    if (profile == TNameProfile::Proposed || folder.empty()) {
        return {};
    }
    std::filesystem::path path;
    std::size_t from = 0;
    for (std::size_t dot = folder.find('.'); from <= folder.size(); dot = folder.find('.', from)) {
        const std::size_t end = dot == std::string::npos ? folder.size() : dot;
        path /= PCNameUnder(profile, folder.substr(from, end - from));
        from = end + 1;
    }
    return path.string();
}

std::vector<std::string> ExportPathsIn(const TTIDisk& disk, const std::vector<int>& indexes,
                                       const std::string& folder, TNameProfile profile) {
    if (profile == TNameProfile::Proposed) {
        return TIFilesPathsIn(disk, indexes, folder);
    }
    // Names a profile maps alike (Classic99's ~) are made distinct as Proposed's are,
    // ignoring case as the emulator's file system does.
    const auto key = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::vector<std::string> paths;
    std::set<std::string> taken;
    for (const int index : indexes) {
        const TTIFileDescriptorRecord& record = disk.Directory.at(static_cast<std::size_t>(index));
        const std::filesystem::path below =
            std::filesystem::path(folder) / ExportFolderOf(profile, record.Folder);
        const std::string name = PCNameUnder(profile, record.Filename);
        std::string path = (below / name).string();
        for (int suffix = 2; !taken.insert(key(path)).second; ++suffix) {
            path = (below / (name + "-" + std::to_string(suffix))).string();
        }
        paths.push_back(path);
    }
    return paths;
}

void SaveFilesAs(
    const TTIDisk& disk, const std::vector<int>& indexes, const std::string& folder,
    TExportForm form, TNameProfile profile,
    const std::function<void(const std::string& path)>& beforeEach,
    const std::function<void(const TTIFile&, const std::string& path, TExportForm)>& afterEach) {
    const auto makeFolder = [](const std::filesystem::path& path) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error || !std::filesystem::is_directory(path)) {
            throw TIoError(path.string(), error ? error.message() : "not a folder");
        }
    };
    makeFolder(folder);
    const std::vector<std::string> paths = ExportPathsIn(disk, indexes, folder, profile);
    // One flush of each folder for all its files, also when a file fails part way.
    TFolderFlushes flushes;
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        makeFolder(std::filesystem::path(paths[k]).parent_path());
        if (beforeEach) {
            beforeEach(paths[k]);
        }
        TTIFile file;
        TSectorViewState view;
        ExtractDisketteFile(disk, indexes[k], file, view, {});
        const TExportForm taken = ExportFormFor(file.Header, form);
        WriteFileReplacing(paths[k], ExportBytes(file, taken), &flushes);
        if (afterEach) {
            afterEach(file, paths[k], taken);
        }
    }
}

}  // namespace sw
