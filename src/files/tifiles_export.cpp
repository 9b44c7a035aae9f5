#include "files/tifiles_export.h"

#include <algorithm>

#include <set>

#include "files/safe_file_writer.h"

namespace sw {

std::string ProposedPCName(const std::string& tiName) {
    std::string name = tiName;
    for (char& c : name) {
        const auto code = static_cast<unsigned char>(c);
        // Codes 0 to 2 are replaced too: a NUL would cut the PC name short.
        if (code <= 47 || code == ':') {
            c = '_';
        }
    }
    return name;
}

std::vector<std::string> DistinctPCNames(const std::vector<std::string>& tiNames) {
    const auto folded = [](std::string name) {
        for (char& c : name) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return name;
    };
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const std::string& tiName : tiNames) {
        const std::string proposed = ProposedPCName(tiName);
        std::string name = proposed;
        for (int n = 2; !taken.insert(folded(name)).second; ++n) {
            name = proposed + "-" + std::to_string(n);
        }
        names.push_back(name);
    }
    return names;
}

std::vector<std::uint8_t> DataSectorBytes(const TTIFile& file) {
    const auto sectors = static_cast<std::size_t>(std::max(0, file.Header.Sectors));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(sectors * kSectorSize);
    for (std::size_t n = 0; n < sectors; ++n) {
        static const SectorBytes kZero{};
        const SectorBytes& data = n < file.SectorList.size() ? file.SectorList[n].Contents : kZero;
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

std::vector<std::uint8_t> TIFilesBytes(const TExportHeader& header, const TTIFile& file) {
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    const std::vector<std::uint8_t> data = DataSectorBytes(file);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

void WriteTIFilesFile(const std::string& path, const TExportHeader& header, const TTIFile& file,
                      TFolderFlushes* flushes) {
    WriteFileReplacing(path, TIFilesBytes(header, file), flushes);
}

}  // namespace sw
