#include "format/forth_screen.h"

#include "model/forth_diskette.h"

namespace sw {

std::vector<std::string> ForthScreenLines(const TTIDisk& disk, SectorNumber first) {
    std::vector<std::string> lines;
    lines.reserve(kForthScreenLines);
    for (SectorNumber s = first; s < first + kForthScreenSectors; ++s) {
        const bool present = s >= 0 && s < static_cast<SectorNumber>(disk.SectorList.size());
        for (int quarter = 0; quarter < kSectorSize / kForthLineLength; ++quarter) {
            if (!present) {
                lines.emplace_back(kForthLineLength, ' ');
                continue;
            }
            const auto* bytes = reinterpret_cast<const char*>(
                disk.SectorList[static_cast<std::size_t>(s)].Contents.data());
            lines.emplace_back(bytes + quarter * kForthLineLength, kForthLineLength);
        }
    }
    return lines;
}

}  // namespace sw
