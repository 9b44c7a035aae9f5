#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "cli/text_edge.h"
#include "files/file_gathering.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "model/catalog.h"
#include "model/diskette_display.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "model/ti_file.h"

namespace sw::cli {

namespace {

// A failure the user caused or can mend; its text is the whole error line.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* trueFalse(bool value) {
    return value ? "True" : "False";
}

// A name for standard output where a command takes a file to write.
constexpr char kStandardOutput[] = "-";

// The diskette as the window shows it: the same display, without a window to fill.
TTIDisk loadDiskette(const std::string& image) {
    TTIDisk disk;
    TSectorViewState view;
    TImageFileSource source(image);
    if (!DisplayDiskette(source, disk, view, {})) {
        throw CommandError("not a TI diskette image: " + image);
    }
    return disk;
}

void showInfo(const std::string& image, std::ostream& out) {
    const TTIDisk disk = loadDiskette(image);
    const TTIDiskInformation& info = disk.Info;
    out << "name: " << Latin1ToUtf8(info.Diskname) << "\n"
        << "sectors: " << info.SectorCount << "\n"
        << "sectors per track: " << info.SectorsPerTrack << "\n"
        << "tracks per side: " << info.TracksPerSide << "\n"
        << "sides: " << info.Sides << "\n"
        << "density: " << info.Density << "\n"
        << "protected: " << trueFalse(info.DiskProtected) << "\n"
        << "files: " << info.FileCount << "\n"
        << "used: " << UsedDataSectors(disk) << "\n";
}

void showCatalog(const std::string& image, std::ostream& out) {
    for (const TCatalogRow& row : MakeCatalogRows(loadDiskette(image))) {
        for (std::size_t cell = 0; cell < row.Cells.size(); ++cell) {
            out << (cell == 0 ? "" : "\t") << Latin1ToUtf8(row.Cells[cell]);
        }
        out << "\n";
    }
}

void showSector(const std::string& image, int sector, std::ostream& out) {
    const TTIDisk disk = loadDiskette(image);
    const int last = static_cast<int>(disk.SectorList.size()) - 1;
    if (sector < 0 || sector > last) {
        throw CommandError(image + ": sector " + std::to_string(sector) +
                           " is outside the diskette (0 to " + std::to_string(last) + ")");
    }
    out << HexDump(disk.SectorList[static_cast<std::size_t>(sector)].Contents.data(), kSectorSize);
}

void extractFile(const std::string& image, const std::string& name, std::string outPath,
                 std::ostream& out) {
    const TTIDisk disk = loadDiskette(image);
    const int index = FindFile(disk, name);
    if (index < 0) {
        throw CommandError(image + ": no file named " + name + " on this diskette");
    }
    TTIFile file;
    TSectorViewState view;
    ExtractDisketteFile(disk, index, file, view, {});
    const TExportHeader header = BuildExportHeader(file.Header);
    if (outPath == kStandardOutput) {
        const std::vector<std::uint8_t> bytes = TIFilesBytes(header, file);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return;
    }
    if (outPath.empty()) {
        outPath = Latin1ToUtf8(ProposedPCName(file.Name));
    }
    WriteTIFilesFile(outPath, header, file);
    out << std::filesystem::path(outPath).filename().string() << " stored in "
        << file.Header.Sectors << " sectors\n";
}

// The file opened as the window's "&File Open..." opens it.
int showTIFilesHeader(const std::string& path, std::ostream& out) {
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    OpenTIFilesFile(path, disk, file, view, {});
    const TTIFilesHeader& header = file.Header;
    if (!header.hasMark()) {
        out << "tifiles: False\n";
        throw CommandError(path + ": " + kNotATIFile);
    }
    char status[8];
    std::snprintf(status, sizeof status, "0x%02X", header.StatusFlag);
    const std::uint64_t length = PcFileReader(path).size();
    out << "tifiles: True\n"
        << "sectors: " << header.Sectors << "\n"
        << "status: " << status << "\n"
        << "records per sector: " << header.RecordsPerSec << "\n"
        << "eof offset: " << header.EOFOffset << "\n"
        << "record length: " << header.RecSize << "\n"
        << "record count: " << header.RecCount << "\n"
        << "program: " << trueFalse(header.ProgType) << "\n"
        << "data type: " << header.DataType << "\n"
        << "data size: " << header.DataSize << "\n"
        << "protected: " << trueFalse(header.ProtectBit) << "\n"
        << "file length: " << length << "\n";
    return 0;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Reads TI-99/4A diskette images and TIFILES files.", "sectorwise-cli"};
    app.require_subcommand(1);
    std::function<int()> command;
    std::string image;
    std::string name;
    std::string outPath;
    int sector = 0;

    CLI::App* info = app.add_subcommand("info", "Show the volume information of a diskette image");
    info->add_option("IMAGE", image, "Diskette image file")->required();
    info->callback([&] { command = [&] { return showInfo(image, out), 0; }; });

    CLI::App* catalog = app.add_subcommand("catalog", "List the files of a diskette image");
    catalog->add_option("IMAGE", image, "Diskette image file")->required();
    catalog->callback([&] { command = [&] { return showCatalog(image, out), 0; }; });

    CLI::App* dump = app.add_subcommand("sector", "Show one sector in hexadecimal and characters");
    dump->add_option("IMAGE", image, "Diskette image file")->required();
    dump->add_option("N", sector, "Sector number, from 0")->required();
    dump->callback([&] { command = [&] { return showSector(image, sector, out), 0; }; });

    CLI::App* extract =
        app.add_subcommand("extract", "Save a file of a diskette image as a TIFILES file");
    extract->add_option("IMAGE", image, "Diskette image file")->required();
    extract->add_option("NAME", name, "TI file name (trailing blanks optional)")->required();
    extract->add_option("OUT", outPath,
                        "PC file to write (default: the proposed PC name; - for standard output)");
    extract->callback([&] { command = [&] { return extractFile(image, name, outPath, out), 0; }; });

    CLI::App* tifiles = app.add_subcommand("tifiles", "Show the TIFILES header of a PC file");
    tifiles->add_option("FILE", image, "PC file")->required();
    tifiles->callback([&] { command = [&] { return showTIFilesHeader(image, out); }; });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err);
    }
    try {
        return command ? command() : 0;
    } catch (const std::exception& error) {
        err << "sectorwise-cli: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace sw::cli
