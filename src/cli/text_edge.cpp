#include "cli/text_edge.h"

#include <cstdio>
#include <optional>

#include "model/allocation.h"
#include "model/catalog.h"

namespace sw::cli {

namespace {

// The code point of the UTF-8 sequence at `at`, moving `at` past it; none for a byte that
// does not start a well-formed sequence of up to three bytes.
std::optional<char32_t> nextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const std::size_t length = lead >= 0xE0 && lead < 0xF0   ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || at + length > text.size()) {
        return std::nullopt;
    }
    char32_t code = lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = code << 6 | (byte(at + k) & 0x3F);
    }
    at += length;
    return code;
}

}  // namespace

std::string TypedNameBytes(const std::string& typed) {
    std::string bytes;
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t start = at;
        std::uint8_t byte = 0;
        if (const std::optional<char32_t> code = nextCodePoint(typed, at);
            code && VisibleCharacterByte(*code, byte)) {
            bytes += static_cast<char>(byte);
        } else {
            // Not a character a name shows: the typed bytes stand for themselves.
            at = start;
            bytes += typed[at++];
        }
    }
    return bytes;
}

void PrintInfo(const TTIDisk& disk, std::ostream& out) {
    const TTIDiskInformation& info = disk.Info;
    // A hard disk's geometry is its heads and cylinders; it has no density nor protection,
    // and its directories nest.
    const bool hardDisk = info.Structure == TStructure::HardDisk;
    out << "name: " << VisibleUtf8(info.Diskname) << "\n"
        << (hardDisk ? "structure: hard disk\n" : "") << "sectors: " << info.SectorCount << "\n"
        << "sectors per track: " << info.SectorsPerTrack << "\n";
    if (hardDisk) {
        out << "heads: " << info.Sides << "\n"
            << "cylinders: " << info.TracksPerSide << "\n";
    } else {
        out << "tracks per side: " << info.TracksPerSide << "\n"
            << "sides: " << info.Sides << "\n"
            << "density: " << info.Density << "\n"
            << "protected: " << TrueFalse(info.DiskProtected) << "\n";
    }
    out << "files: " << info.FileCount << "\n"
        << "used: " << UsedDataSectors(disk) << "\n";
    if (!disk.Subdirectories.empty()) {
        out << (hardDisk ? "directories:" : "subdirectories:");
        for (const TSubdirectory& folder : disk.Subdirectories) {
            out << " " << VisibleUtf8(folder.Name);
        }
        out << "\n";
    }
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

void PrintCatalog(const TTIDisk& disk, std::ostream& out, bool dates) {
    for (const TCatalogRow& row : MakeVolumeListing(disk)) {
        for (std::size_t cell = 0; cell < row.Cells.size(); ++cell) {
            out << (cell == 0 ? "" : "\t") << VisibleUtf8(row.Cells[cell]);
        }
        if (dates) {
            out << "\t" << row.Created << "\t" << row.Updated;
        }
        out << (row.PastEnd ? std::string("\t") + kPastEndMark : "") << "\n";
    }
}

std::string ControlsPictured(const std::string& utf8) {
    std::string shown;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // A control byte is never part of a UTF-8 sequence: it alone takes its picture.
        shown += byte < 0x20 || byte == 0x7F ? VisibleUtf8(std::string_view(utf8).substr(at, 1))
                                             : std::string(1, utf8[at]);
    }
    return shown;
}

}  // namespace sw::cli
