#include "format/forth_screen.h"

#include <algorithm>
#include <cctype>

#include "model/forth_diskette.h"

namespace sw {

std::vector<std::string> ForthScreenLines(const TTIDisk& disk, SectorNumber first) {
    return ForthScreenLines(disk.SectorList, first);
}

std::vector<std::string> ForthScreenLines(const TSectorList& sectors, SectorNumber first) {
    std::vector<std::string> lines;
    lines.reserve(kForthScreenLines);
    for (SectorNumber s = first; s < first + kForthScreenSectors; ++s) {
        const bool present = s >= 0 && s < static_cast<SectorNumber>(sectors.size());
        for (int quarter = 0; quarter < kSectorSize / kForthLineLength; ++quarter) {
            if (!present) {
                lines.emplace_back(kForthLineLength, ' ');
                continue;
            }
            const auto* bytes =
                reinterpret_cast<const char*>(sectors[static_cast<std::size_t>(s)].Contents.data());
            lines.emplace_back(bytes + quarter * kForthLineLength, kForthLineLength);
        }
    }
    return lines;
}

bool IsForthBlockFile(const TTIFile& file) {
    constexpr int kBlockRecordLength = 128;
    const TTIFilesHeader& header = file.Header;
    return !header.ProgType && header.DataType == "DIS" && header.DataSize == "FIX" &&
           header.RecSize == kBlockRecordLength && header.Sectors >= kForthScreenSectors &&
           header.Sectors % kForthScreenSectors == 0;
}

SectorNumber FindForthScreen(const TTIDisk& disk, const std::string& word) {
    if (word.empty()) {
        return -1;
    }
    // toupper is undefined for negative values other than EOF, hence the casts for bytes from 128
    // up.
    const auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    const auto sectors = static_cast<SectorNumber>(disk.SectorList.size());
    for (SectorNumber first = 0; first < sectors; first += kForthScreenSectors) {
        for (const std::string& line : ForthScreenLines(disk, first)) {
            // The search takes one line at a time, so a match has to lie within 64 characters.
            if (std::search(line.begin(), line.end(), word.begin(), word.end(), same) !=
                line.end()) {
                return first;
            }
        }
    }
    return -1;
}

}  // namespace sw
