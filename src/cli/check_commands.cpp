#include "cli/check_commands.h"

#include "check/diskette_check.h"
#include "cli/card_session.h"
#include "cli/collection_commands.h"
#include "cli/command_error.h"
#include "cli/edit_commands.h"
#include "cli/text_edge.h"
#include "files/safe_file_writer.h"
#include "model/containers.h"
#include "model/disk_loader.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "model/sector_source.h"
#include "model/track_order.h"
#include "packed/packed_source.h"

namespace sw::cli {

namespace {

// The diskette IMAGE names, from any container or a card volume.
TTIDisk loadTarget(const std::string& location, std::ostream& err) {
    std::string card;
    int volume = 0;
    if (ParseCardVolume(location, card, volume)) {
        // The session may close on return, since the diskette is handed back by value.
        TCardSession session(card, err);
        return session.loadVolume(volume);
    }
    return LoadDiskette(location);
}

// The finding as one line, TI names shown as the catalog shows them.
std::string shownLine(TFinding finding) {
    // `finding` is the function's own copy, so the caller's names keep their TI bytes.
    for (std::string& name : finding.Files) {
        name = VisibleUtf8(name);
    }
    return FindingLine(finding);
}

int check(const TCheckArguments& a, std::ostream& out, std::ostream& err) {
    TTIDisk disk;
    // Caught here and not left to RunCli, which would answer with 1, the status that means
    // problems were found.
    try {
        disk = loadTarget(a.Image, err);
    } catch (const std::exception& error) {
        err << "sectorwise-cli: " << error.what() << "\n";
        return 2;
    }
    const TDisketteCheck result = CheckDiskette(disk);
    for (const TFinding& finding : result.Findings) {
        out << shownLine(finding) << "\n";
    }
    // Notes do not count as problems, so this line can follow printed findings.
    if (!result.hasProblems()) {
        out << a.Image << ": no problems found\n";
    }
    return result.hasProblems() ? 1 : 0;
}

int repair(const TCheckArguments& a, std::ostream& out, std::ostream& err) {
    if (a.InPlace == !a.Out.empty()) {
        throw CommandError(a.InPlace ? "give OUT or --in-place, not both"
                                     : "give OUT, the file to write the mended diskette to, "
                                       "or --in-place");
    }
    const TTIDisk disk = loadTarget(a.Image, err);
    std::vector<std::uint8_t> image = SectorDumpOf(disk);
    std::vector<std::string> changes;
    if (IsShortImage(disk)) {
        throw CommandError(a.Image + " is cut short (" + SectorsPresentText(disk) +
                           "); nothing was written");
    }
    // A volume record that counts no room for files leaves nothing a repair could go by.
    if (disk.Info.SectorCount <= fdi::kSector + 1) {
        throw CommandError(a.Image + ": its volume record counts " +
                           std::to_string(disk.Info.SectorCount) +
                           " sectors, too few for a diskette; repair does not guess how many "
                           "it has. Nothing was written");
    }
    const std::vector<std::uint8_t> mended = RepairDiskette(image, changes);
    if (a.InPlace) {
        if (mended != image) {
            TEditTarget target = OpenEditTarget(a.Image, a.Yes, err);
            target.Store->write(mended);
        }
    } else {
        std::string card;
        int volume = 0;
        RefuseOutputOverInput(a.Out, ParseCardVolume(a.Image, card, volume) ? card : a.Image);
        WriteFileReplacing(a.Out, mended);
        RefreshIndexOf(a.Out, 0, err);
    }
    for (const std::string& change : changes) {
        out << change << "\n";
    }
    TMemoryImageSource source(mended);
    TTIDisk again;
    LoadDiskette(source, again, {});
    const TDisketteCheck after = CheckDiskette(again);
    const std::string written = a.InPlace ? a.Image : a.Out;
    if (after.hasProblems()) {
        out << written << ": problems left that repair does not mend\n";
        return 1;
    }
    out << written << ": " << (changes.empty() ? "no problems found" : "checks clean") << "\n";
    return 0;
}

}  // namespace

int ConvertImage(const std::string& location, const std::string& outPath, const std::string& format,
                 bool force, int sides, int tracks, const std::string& order, std::ostream& out,
                 std::ostream& err) {
    TTIDisk disk;
    if (order.empty()) {
        disk = loadTarget(location, err);
    } else {
        // A sector dump in another track order, read as it lies and put in the TI's.
        const std::optional<TTrackOrder> named = TrackOrderNamed(order);
        if (!named) {
            throw CommandError("--order takes sequential, interleaved or double-step, not " +
                               order);
        }
        const std::string bytes = ReadWholeFile(location);
        std::string problem;
        const std::optional<std::vector<std::uint8_t>> dump = TISectorDumpOf(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), *named,
            problem);
        if (!dump) {
            throw CommandError(location + ": " + problem + "; nothing was written");
        }
        TMemoryImageSource source(*dump);
        if (!LoadDiskette(source, disk, {})) {
            throw CommandError(location + ": not a TI diskette in that order");
        }
    }
    if (!disk.ContainerNotes.empty() || IsShortImage(disk)) {
        const std::string problem = disk.ContainerNotes.empty()
                                        ? "cut short (" + SectorsPresentText(disk) + ")"
                                        : disk.ContainerNotes;
        if (!force) {
            throw CommandError(location + ": " + problem +
                               "; nothing was written. Add --force to write it with those "
                               "sectors as zeros");
        }
        err << "sectorwise-cli: warning: " << location << ": " << problem
            << "; those sectors are written as zeros\n";
    }
    if (sides != 0 || tracks != 0) {
        const TWritableDiskette resized =
            ResizedDiskette(disk, sides != 0 ? sides : disk.Info.Sides,
                            tracks != 0 ? tracks : disk.Info.TracksPerSide);
        TMemoryImageSource source(resized.image());
        disk = TTIDisk{};
        LoadDiskette(source, disk, {});
    }
    const TContainer container = format.empty()
                                     ? ContainerForName(outPath)
                                     : ContainerNamed(format).value_or(TContainer::SectorDump);
    std::string problem;
    const std::optional<std::vector<std::uint8_t>> bytes = EncodeDiskette(disk, container, problem);
    if (!bytes) {
        throw CommandError(location + ": " + problem + "; write it as a sector dump (.dsk)");
    }
    std::string card;
    int volume = 0;
    const std::optional<TPackedLocation> packed = ParsePackedLocation(location);
    RefuseOutputOverInput(outPath, ParseCardVolume(location, card, volume) ? card
                                   : packed                                ? packed->Path
                                                                           : location);
    WriteFileReplacing(outPath, *bytes);
    out << outPath << ": " << ContainerDescription(container, disk.Info.SectorsPerTrack == 9)
        << " of " << disk.SectorList.size() << " sectors\n";
    return 0;
}

void AddCheckCommands(CLI::App& app, TCheckArguments& a, std::function<int()>& command,
                      std::ostream& out, std::ostream& err) {
    CLI::App* check = app.add_subcommand(
        "check", "Compare a diskette's files with its bitmap and index; exit 1 on problems");
    check->add_option("IMAGE", a.Image, "Diskette image file, or CARD:VOL for a card volume")
        ->required();
    // The local pointer `check` hides the function of the same name, hence the qualified call; the
    // same holds for `repair` below.
    check->callback([&] { command = [&] { return sw::cli::check(a, out, err); }; });

    CLI::App* repair = app.add_subcommand(
        "repair", "Write a mended copy of a diskette: bitmap, index order, sector counts");
    repair->add_option("IMAGE", a.Image, "Diskette image file, or CARD:VOL for a card volume")
        ->required();
    // Not marked as required, because --in-place does without it; repair() tests the pair when it
    // runs.
    repair->add_option("OUT", a.Out, "Image file to write the mended diskette to");
    repair->add_flag("--in-place", a.InPlace, "Mend IMAGE itself instead (safely replaced)");
    repair->add_flag("--yes", a.Yes, "Write to the card when IMAGE is CARD:VOL and --in-place");
    repair->callback([&] { command = [&] { return sw::cli::repair(a, out, err); }; });
}

}  // namespace sw::cli
