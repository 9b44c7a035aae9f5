#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "cli/archive_commands.h"
#include "cli/card_commands.h"
#include "cli/check_commands.h"
#include "cli/collection_commands.h"
#include "cli/command_error.h"
#include "cli/edit_commands.h"
#include "cli/report_commands.h"
#include "cli/sources.h"
#include "cli/text_edge.h"
#include "files/export_profile.h"
#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/save_all.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "format/format_choice.h"
#include "format/forth_screen.h"
#include "format/rtf_writer.h"
#include "model/catalog.h"
#include "model/disk_loader.h"
#include "model/diskette_display.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "model/ti_file.h"
#include "packed/packed_source.h"

namespace sw::cli {

// The diskette as the window shows it: the same display, without a window to fill.
TTIDisk LoadDiskette(const std::string& image) {
    TTIDisk disk;
    TSectorViewState view;
    // A packed file holding the image, or X.zip:A.dsk naming one of several.
    const std::unique_ptr<TSectorSource> source = OpenLocationSource(image);
    if (!DisplayDiskette(*source, disk, view, {})) {
        throw CommandError("not a TI diskette image: " + image);
    }
    return disk;
}

namespace {

// The diskette at `image` for its catalog: a hard disk's directories and records alone.
TTIDisk loadListing(const std::string& image) {
    const std::unique_ptr<TSectorSource> source = OpenLocationSource(image);
    TTIDisk disk;
    if (!LoadVolumeListing(*source, disk, {})) {
        throw CommandError("not a TI diskette image: " + image);
    }
    return disk;
}

// info of an IDE disk of several partitions: the disk, then each partition's volume name, size
// and the location that opens it. Anything else: the diskette's volume information.
void printInfo(const std::string& image, std::ostream& out) {
    const std::optional<TIdeListing> ide =
        std::filesystem::is_regular_file(image) ? ListIdeDisk(image) : std::nullopt;
    if (!ide || ide->Disk.Partitions.size() < 2) {
        PrintInfo(LoadDiskette(image), out);
        return;
    }
    out << "name: " << VisibleUtf8(ide->Disk.Name) << "\n"
        << "structure: IDE disk\n"
        << "blocks: " << ide->Disk.Blocks << "\n"
        << "partitions: " << ide->Disk.Partitions.size() << "\n";
    for (std::size_t i = 0; i < ide->Disk.Partitions.size(); ++i) {
        const TIdePartition& partition = ide->Disk.Partitions[i];
        const std::string location = PartitionLocation(image, partition.Number);
        out << "partition " << partition.Number << ": " << VisibleUtf8(ide->VolumeNames[i]) << ", "
            << partition.Blocks * (ide::kBlockSize / kSectorSize) << " sectors from block "
            << partition.FirstBlock << " (" << location << ")\n";
    }
}

// A name for standard output where a command takes a file to write.
constexpr char kStandardOutput[] = "-";

// Sector numbers run from 0 to one less than the number of sectors held: 360 sectors admit 0 to
// 359, and a diskette without sectors admits none.
void showSector(const std::string& image, int sector, std::ostream& out) {
    const TTIDisk disk = LoadDiskette(image);
    const int last = static_cast<int>(disk.SectorList.size()) - 1;
    // Compared as int, before the cast to std::size_t below, where -1 would turn into a huge
    // index.
    if (sector < 0 || sector > last) {
        throw CommandError(image + ": sector " + std::to_string(sector) +
                           " is outside the diskette (0 to " + std::to_string(last) + ")");
    }
    out << HexDump(disk.SectorList[static_cast<std::size_t>(sector)].Contents.data(), kSectorSize);
}

// Writes `file` behind `header` as the PC file `outPath` and says so.
void storeTIFilesFile(const std::string& outPath, const TExportHeader& header, const TTIFile& file,
                      std::ostream& out) {
    WriteTIFilesFile(outPath, header, file);
    // Printed after the write, so a write that throws leaves no message of success. Only the file
    // name is shown, without its folder.
    out << std::filesystem::path(outPath).filename().string() << " stored in "
        << file.Header.Sectors << " sectors\n";
}

void extractFile(const std::string& image, const std::string& name, std::string outPath,
                 std::ostream& out, std::ostream& err) {
    if (outPath != kStandardOutput) {
        RefuseOutputOverInput(outPath, SourceFile(image));
    }
    const TTIFile file = LoadNamed(image, name, err);
    const TExportHeader header = BuildExportHeader(file.Header);
    if (outPath == kStandardOutput) {
        const std::vector<std::uint8_t> bytes = TIFilesBytes(header, file);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return;
    }
    if (outPath.empty()) {
        outPath = Latin1ToUtf8(ProposedPCName(file.Name));
        RefuseOutputOverInput(outPath, SourceFile(image));
    }
    storeTIFilesFile(outPath, header, file, out);
}

// Saves every member of the archive into `folder` (made if missing), under names distinct
// within the folder.
void extractMembers(const TArchiveAt& archive, const std::string& folder, std::ostream& out,
                    std::ostream& err) {
    WarnOfArchiveProblems(archive, err);
    std::vector<std::string> names;
    for (const TArchiveMember& member : archive.Archive.Members) {
        names.push_back(member.Record.Filename);
    }
    const std::vector<std::string> pcNames = DistinctPCNames(names);
    std::filesystem::create_directories(folder);
    for (std::size_t m = 0; m < names.size(); ++m) {
        const std::string path =
            (std::filesystem::path(folder) / Latin1ToUtf8(pcNames[m])).string();
        RefuseOutputOverInput(path, SourceFile(archive.Where));
        const TTIFile file = ArchiveMemberFile(archive.Archive, m);
        storeTIFilesFile(path, BuildExportHeader(file.Header), file, out);
    }
}

// Saves every file of the diskette, or every member of the archive IMAGE names, into `folder`
// (made if missing), each as extracting it alone would, under names distinct within the
// folder.
void extractAll(const std::string& image, const std::string& folder, const std::string& as,
                const std::string& names, std::ostream& out, std::ostream& err) {
    const std::optional<TExportForm> form = as.empty() ? TExportForm::TIFiles : ExportFormNamed(as);
    const std::optional<TNameProfile> profile =
        names.empty() ? TNameProfile::Proposed : NameProfileNamed(names);
    if (!form || !profile) {
        throw CommandError(!form ? "--as takes tifiles, v9t9, plain or text, not " + as
                                 : "--names takes ti, tipi or classic99, not " + names);
    }
    if (const std::optional<TArchiveAt> archive = ArchiveAt(image)) {
        if (*form != TExportForm::TIFiles || *profile != TNameProfile::Proposed) {
            throw CommandError(archive->Where +
                               ": an archive's members are saved as TIFILES "
                               "files under their proposed names");
        }
        return extractMembers(*archive, folder, out, err);
    }
    const TTIDisk disk = LoadDiskette(image);
    SaveFilesAs(
        disk, EveryFile(disk), folder, *form, *profile,
        [&](const std::string& path) { RefuseOutputOverInput(path, image); },
        [&](const TTIFile& file, const std::string& path, TExportForm taken) {
            WarnIfCutShort(image, file, err);
            const std::string shown =
                std::filesystem::path(path).lexically_relative(folder).string();
            out << shown << " stored in " << file.Header.Sectors << " sectors";
            if (taken == TExportForm::Text && *form != TExportForm::Text) {
                out << " (as text: its variable records are written as lines)";
            } else if (taken != *form) {
                out << " (kept as TIFILES: " << as
                    << (*form == TExportForm::Text ? " holds DIS/VAR files only"
                                                   : " holds no INTERNAL, VARIABLE records")
                    << ")";
            }
            out << "\n";
        });
}

// The members of an archive as the catalog lists files: name, size and type, TAB-separated;
// where it breaks, on the error stream.
void printArchive(const TArchiveAt& archive, std::ostream& out, std::ostream& err) {
    WarnOfArchiveProblems(archive, err);
    for (const TArchiveMember& member : archive.Archive.Members) {
        const TCatalogRow row = MakeCatalogRow(member.Record);
        out << VisibleUtf8(row.Cells[TCatalogRow::kFilename]) << "\t"
            << row.Cells[TCatalogRow::kSize] << "\t" << row.Cells[TCatalogRow::kType] << "\n";
    }
}

// The files a packed file holds, one a line as a location that opens each, and the size.
void printPackedFiles(const TPackedLocation& location, std::ostream& out) {
    for (const TPackedEntry& entry : ListPackedFile(location.Path)) {
        out << location.Path << ":" << ControlsPictured(entry.Name) << "\t"
            << (entry.Size < 0 ? std::string("?") : std::to_string(entry.Size))
            << (entry.Packed ? "\tpacked itself: unpack it first" : "") << "\n";
    }
}

int printCatalog(const std::string& location, bool dates, std::ostream& out, std::ostream& err) {
    // A packed file of several files lists them, each as catalog takes it.
    if (const std::optional<TPackedLocation> packed = ParsePackedLocation(location);
        packed && packed->Entry.empty() && ListPackedFile(packed->Path).size() != 1) {
        printPackedFiles(*packed, out);
        return 0;
    }
    if (const std::optional<TArchiveAt> archive = ArchiveAt(location)) {
        printArchive(*archive, out, err);
    } else {
        PrintCatalog(loadListing(location), out, dates);
    }
    return 0;
}

// The header's fields; with `extended`, also those past the first 16 bytes.
int showTIFilesHeader(const std::string& path, bool extended, std::ostream& out) {
    const TTIFile file = OpenPCTIFile(path);
    const TTIFilesHeader& header = file.Header;
    if (!header.isTIFile()) {
        out << "tifiles: False\n";
        throw CommandError(path + ": " + kNotATIFile);
    }
    char status[8];
    std::snprintf(status, sizeof status, "0x%02X", header.StatusFlag);
    const std::uint64_t length = PcFileReader(path).size();
    out << "tifiles: " << TrueFalse(header.hasMark()) << "\n";
    if (header.V9t9) {
        out << "v9t9: True\n";
    }
    out << "sectors: " << header.Sectors << "\n"
        << "status: " << status << "\n"
        << "records per sector: " << header.RecordsPerSec << "\n"
        << "eof offset: " << header.EOFOffset << "\n"
        << "record length: " << header.RecSize << "\n"
        << "record count: " << header.RecCount << "\n"
        << "program: " << TrueFalse(header.ProgType) << "\n"
        << "data type: " << header.DataType << "\n"
        << "data size: " << header.DataSize << "\n"
        << "protected: " << TrueFalse(header.ProtectBit) << "\n"
        << "file length: " << length << "\n";
    if (file.SectorsHeld < header.Sectors) {
        out << "short file: the header claims " << header.Sectors << " sectors, the file holds "
            << file.SectorsHeld << "\n";
    }
    if (extended) {
        for (const THeaderField& field : ExtendedHeaderFields(header)) {
            out << field.Label << ": " << VisibleUtf8(field.Value) << "\n";
        }
    }
    return 0;
}

// Writes a TI file kept on the PC, TIFILES or v9t9, as a TIFILES file.
void convertFile(const std::string& path, const std::string& outPath, std::ostream& out) {
    RefuseOutputOverInput(outPath, path);
    const TTIFile file = OpenPCTIFile(path);
    if (!file.SectorsRead) {
        throw CommandError(path + ": " + NotATIFileText(path));
    }
    storeTIFilesFile(outPath, BuildConvertedHeader(file.Header), file, out);
}

// What --format takes: the command line's name of every container.
std::vector<std::string> containerNames() {
    std::vector<std::string> names;
    for (const TContainerFormat& format : ContainerFormats()) {
        names.emplace_back(format.Name);
    }
    return names;
}

// What OUT's extension asks for: ".dsk, .tidisk or .v9 sector dump, .pc99 or .tdf PC99 track
// dump, ...", as the save dialog's filter names each container.
std::string containerExtensionsText() {
    std::string text;
    for (const TContainerFormat& format : ContainerFormats()) {
        std::string extensions;
        for (std::size_t e = 0; e < format.Extensions.size(); ++e) {
            extensions += (e == 0                              ? "."
                           : e + 1 == format.Extensions.size() ? " or ."
                                                               : ", .") +
                          std::string(format.Extensions[e]);
        }
        std::string kind(format.Filter, std::strchr(format.Filter, '|'));
        // "Sector dump" reads as "sector dump"; "PC99" and "HFE" keep their capitals.
        if (kind.size() > 1 && std::islower(static_cast<unsigned char>(kind[1])) != 0) {
            kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
        }
        text += (text.empty() ? "" : ", ") + extensions + " " + kind;
    }
    return text;
}

// The rich text view's font as a first run has it.
constexpr char kFormattedFont[] = "WP MultinationalA Helve";
constexpr double kFormattedPoints = 8;

void renderFile(const std::string& source, const std::string& as, const std::string& rtfPath,
                std::ostream& out, std::ostream& err) {
    if (!rtfPath.empty()) {
        RefuseOutputOverInput(rtfPath, SourceFile(source));
    }
    const TTIFile file = LoadSource(source, err);
    const TRendering rendering = as.empty() ? DefaultRendering(file) : *RenderingNamed(as);
    const TFormattedText text = RenderFile(file, rendering, {});
    for (const TFormattedLine& line : text) {
        out << VisibleUtf8(line.Text, TTabs::Kept) << "\n";
    }
    if (!rtfPath.empty()) {
        const std::string rtf = WriteRtf(RtfParagraphs(text, kFormattedFont, kFormattedPoints));
        WriteFileReplacing(rtfPath,
                           {reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()});
    }
}

// A screen of a FORTH diskette, or of a FORTH block file (IMAGE:NAME, or a TIFILES or v9t9
// file on the PC), its screen 0 in its first data sectors.
void showForthScreen(const std::string& source, int screen, std::ostream& out, std::ostream& err) {
    const bool ofFile = SourceFile(source) != source ||
                        (std::filesystem::is_regular_file(source) && IsPCTIFile(source));
    TSectorList sectors;
    if (ofFile) {
        TTIFile file = LoadSource(source, err);
        if (!IsForthBlockFile(file)) {
            throw CommandError(source +
                               " is no FORTH block file: DIS/FIX 128 records in whole screens "
                               "of four sectors");
        }
        sectors = std::move(file.SectorList);
    } else {
        sectors = LoadDiskette(source).SectorList;
    }
    const long long first = static_cast<long long>(screen) * kForthScreenSectors;
    if (screen < 0 || first >= static_cast<long long>(sectors.size())) {
        throw CommandError(source + ": screen " + std::to_string(screen) + " is outside the " +
                           (ofFile ? "file" : "diskette") + " (0 to " +
                           std::to_string(ForthScreenCount(sectors.size()) - 1) + ")");
    }
    for (const std::string& line : ForthScreenLines(sectors, static_cast<SectorNumber>(first))) {
        out << VisibleUtf8(line) << "\n";
    }
}

// What the commands are given.
struct TArguments {
    std::string Image;
    std::string Name;
    std::string OutPath;
    std::string Rendering;
    std::string RtfPath;
    std::string Folder;
    std::string Format;
    std::string Names;
    int Number = 0;
    std::string Order;  // convert --order
    int Sides = 0;      // convert --sides; 0 keeps the diskette's
    int Tracks = 0;     // convert --tracks
    bool Extended = false;
    bool Force = false;
    bool Long = false;
};

// Whether convert's input is a diskette (a card volume, or a file that loads as one) rather
// than a TI file kept on the PC.
bool isDisketteSource(const std::string& location) {
    std::string card;
    int volume = 0;
    if (ParseCardVolume(location, card, volume) || ParsePackedLocation(location)) {
        return true;
    }
    try {
        if (ClassifyPCFile(location) == TPCFileKind::TIFiles) {
            return false;
        }
        TTIDisk disk;
        return ReadImageFile(location, disk, {});
    } catch (const std::exception&) {
        return false;  // convertFile says what is wrong with it
    }
}

void addDisketteCommands(CLI::App& app, TArguments& a, std::function<int()>& command,
                         std::ostream& out, std::ostream& err) {
    CLI::App* info = app.add_subcommand("info", "Show the volume information of a diskette image");
    info->add_option("IMAGE", a.Image,
                     "Diskette image file; of an IDE disk, its partitions (IMAGE:N names one)")
        ->required();
    info->callback([&] { command = [&] { return printInfo(a.Image, out), 0; }; });

    CLI::App* catalog = app.add_subcommand("catalog", "List the files of a diskette image");
    catalog
        ->add_option("IMAGE", a.Image,
                     "Diskette image file; or an archive: a TIFILES file, or IMAGE:NAME")
        ->required();
    catalog->add_flag("--long", a.Long,
                      "Also each file's creation and update dates (YYYY-MM-DD HH:MM)");
    catalog->callback([&] { command = [&] { return printCatalog(a.Image, a.Long, out, err); }; });

    CLI::App* dump = app.add_subcommand("sector", "Show one sector in hexadecimal and characters");
    dump->add_option("IMAGE", a.Image, "Diskette image file")->required();
    dump->add_option("N", a.Number, "Sector number, from 0")->required();
    dump->callback([&] { command = [&] { return showSector(a.Image, a.Number, out), 0; }; });

    CLI::App* extract =
        app.add_subcommand("extract", "Save a file of a diskette image as a TIFILES file");
    extract
        ->add_option("IMAGE", a.Image,
                     "Diskette image file; or an archive: a TIFILES file, or IMAGE:NAME")
        ->required();
    extract->add_option("NAME", a.Name,
                        "TI file name (trailing blanks optional); ARCHIVE.NAME for a member of "
                        "an archive on the diskette");
    extract->add_option("OUT", a.OutPath,
                        "PC file to write (default: the proposed PC name; - for standard output)");
    CLI::Option* all =
        extract->add_option("--all", a.Folder, "Save every file into this folder instead");
    all->excludes(extract->get_option("NAME"))->excludes(extract->get_option("OUT"));
    extract
        ->add_option("--as", a.Format,
                     "With --all: tifiles (the default), v9t9, plain (a program's image, fixed "
                     "records in a row) or text (DIS/VAR records as lines)")
        ->needs(all);
    extract
        ->add_option("--names", a.Names,
                     "With --all: PC names by ti (the TI name, escaped as %XX where needed), "
                     "tipi (\"/\" as \".\", folders for directories) or classic99")
        ->needs(all);
    extract->callback([&] {
        if (a.Folder.empty() && a.Name.empty()) {
            throw CLI::RequiredError("NAME (or --all DIR)");
        }
        command = [&] {
            if (!a.Folder.empty()) {
                return extractAll(a.Image, a.Folder, a.Format, a.Names, out, err), 0;
            }
            return extractFile(a.Image, a.Name, a.OutPath, out, err), 0;
        };
    });
}

void addFileCommands(CLI::App& app, TArguments& a, std::function<int()>& command, std::ostream& out,
                     std::ostream& err) {
    CLI::App* tifiles = app.add_subcommand(
        "tifiles", "Show the header of a TI file kept on the PC (TIFILES, v9t9)");
    tifiles->add_option("FILE", a.Image, "PC file")->required();
    tifiles->add_flag("--extended", a.Extended,
                      "Also show the stored name, extended flags and time stamps");
    tifiles->callback(
        [&] { command = [&] { return showTIFilesHeader(a.Image, a.Extended, out); }; });

    CLI::App* convert = app.add_subcommand(
        "convert",
        "Write a TI file kept on the PC as a TIFILES file, or a diskette image in another "
        "container");
    convert
        ->add_option("FILE", a.Image,
                     "TIFILES or v9t9 file, or diskette image (any container, or CARD:VOL)")
        ->required();
    convert
        ->add_option(
            "OUT", a.OutPath,
            "File to write: TIFILES for a TI file; for a diskette " + containerExtensionsText())
        ->required();
    convert->add_option("--format", a.Format, "Container for a diskette, whatever OUT's name")
        ->check(CLI::IsMember(containerNames()));
    convert->add_flag("--force", a.Force,
                      "Write a diskette whose container had unreadable sectors, with zeros");
    convert
        ->add_option("--tracks", a.Tracks,
                     "Move the files onto a diskette of this many tracks a side (40 or 80)")
        ->check(CLI::IsMember({40, 80}));
    convert->add_option("--sides", a.Sides, "Move the files onto a diskette of this many sides")
        ->check(CLI::IsMember({1, 2}));
    convert
        ->add_option("--order", a.Order,
                     "Read IMAGE as a sector dump in this track order and write it in the TI's: "
                     "sequential (side 1 upward), interleaved (both sides of each cylinder in "
                     "turn) or double-step (each track twice)")
        ->check(CLI::IsMember({"sequential", "interleaved", "double-step"}));
    convert->callback([&] {
        command = [&] {
            return isDisketteSource(a.Image) ? ConvertImage(a.Image, a.OutPath, a.Format, a.Force,
                                                            a.Sides, a.Tracks, a.Order, out, err)
                                             : (convertFile(a.Image, a.OutPath, out), 0);
        };
    });

    CLI::App* render = app.add_subcommand("render", "Show a TI file's contents as text");
    render
        ->add_option("SOURCE", a.Image,
                     "A TIFILES or v9t9 file; IMAGE:NAME for a diskette's file; "
                     "IMAGE:ARCHIVE.NAME or ARCHIVE:NAME for a member of an archive")
        ->required();
    render->add_option("--as", a.Rendering, "How to read the file (default: as the window would)")
        ->check(CLI::IsMember({"basic", "text", "tiwriter", "companion"}));
    render->add_option("--rtf", a.RtfPath, "Also save the text as a Rich Text Format file");
    render->callback([&] {
        command = [&] { return renderFile(a.Image, a.Rendering, a.RtfPath, out, err), 0; };
    });

    CLI::App* forth = app.add_subcommand(
        "forth", "Show a FORTH screen of a diskette image or of a FORTH block file");
    forth
        ->add_option("IMAGE", a.Image,
                     "Diskette image file, or a block file: IMAGE:NAME or a TIFILES file")
        ->required();
    forth->add_option("SCREEN", a.Number, "Screen number, from 0")->required();
    forth->callback(
        [&] { command = [&] { return showForthScreen(a.Image, a.Number, out, err), 0; }; });
}

// Whether everything the command wrote reached standard output: a full disk or a closed pipe
// behind it is a failure, said on the error stream, never a silent success.
bool outputWritten(std::ostream& out, std::ostream& err) {
    // Cleared so that an error left by an earlier call is not given as the reason. Whether the
    // output failed is decided by the stream alone: a write that failed earlier leaves it in a
    // failed state, which the test after the flush also catches, perhaps with no reason to show.
    errno = 0;
    out.flush();
    if (out) {
        return true;
    }
    const int error = errno;
    err << "sectorwise-cli: standard output could not be written"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return false;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Reads TI-99/4A diskette images, TIFILES files and CF7a+ cards.",
                 "sectorwise-cli"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("sectorwise-cli ") + SW_VERSION);
    std::function<int()> command;
    TArguments arguments;
    addDisketteCommands(app, arguments, command, out, err);
    addFileCommands(app, arguments, command, out, err);
    TCardArguments cardArguments;
    AddCardCommands(app, cardArguments, command, out, err);
    TEditArguments editArguments;
    AddEditCommands(app, editArguments, command, out, err);
    TCollectionArguments collectionArguments;
    AddCollectionCommands(app, collectionArguments, command, out, err);
    TCheckArguments checkArguments;
    AddCheckCommands(app, checkArguments, command, out, err);
    TReportArguments reportArguments;
    AddReportCommands(app, reportArguments, command, out, err);
    TArchiveArguments archiveArguments;
    AddArchiveCommands(app, archiveArguments, command, out, err);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err);
    }
    int status = 0;
    try {
        status = command ? command() : 0;
    } catch (const std::exception& error) {
        err << "sectorwise-cli: " << error.what() << "\n";
        status = 1;
    }
    // Where status 1 is an answer (find: none found; check: problems found), output that
    // could not be written is the commands' error, 2.
    const bool answers = app.got_subcommand("find") || app.got_subcommand("check");
    return outputWritten(out, err) ? status : answers ? 2 : 1;
}

}  // namespace sw::cli
