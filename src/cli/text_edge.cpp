#include "cli/text_edge.h"

#include <cstdio>

#include "model/allocation.h"
#include "model/catalog.h"

namespace sw::cli {

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

void PrintInfo(const TTIDisk& disk, std::ostream& out) {
    const TTIDiskInformation& info = disk.Info;
    out << "name: " << VisibleUtf8(info.Diskname) << "\n"
        << "sectors: " << info.SectorCount << "\n"
        << "sectors per track: " << info.SectorsPerTrack << "\n"
        << "tracks per side: " << info.TracksPerSide << "\n"
        << "sides: " << info.Sides << "\n"
        << "density: " << info.Density << "\n"
        << "protected: " << TrueFalse(info.DiskProtected) << "\n"
        << "files: " << info.FileCount << "\n"
        << "used: " << UsedDataSectors(disk) << "\n";
    if (IsShortImage(disk)) {
        out << "short image: " << SectorsPresentText(disk) << "\n";
    }
    // A sector dump of 1600 sectors or fewer says nothing more; a decoded container says what
    // it was, a larger diskette how many sectors its bitmap bits count.
    if (!disk.Container.empty()) {
        out << "container: " << disk.Container << "\n";
    }
    if (!disk.ContainerNotes.empty()) {
        out << "decoding: " << disk.ContainerNotes << "\n";
    }
    if (const std::string unit = AllocationUnitText(info); !unit.empty()) {
        out << "allocation unit: " << unit << "\n";
    }
}

void PrintCatalog(const TTIDisk& disk, std::ostream& out) {
    for (const TCatalogRow& row : MakeCatalogRows(disk)) {
        for (std::size_t cell = 0; cell < row.Cells.size(); ++cell) {
            out << (cell == 0 ? "" : "\t") << VisibleUtf8(row.Cells[cell]);
        }
        out << (row.PastEnd ? std::string("\t") + kPastEndMark : "") << "\n";
    }
}

}  // namespace sw::cli
