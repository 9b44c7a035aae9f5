#include "cli/card_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "card/card.h"
#include "card/card_source.h"
#include "card/csv_report.h"
#include "card/device_use.h"
#include "card/volume_format.h"
#include "card/volume_transfer.h"
#include "cli/card_session.h"
#include "cli/command_error.h"
#include "cli/text_edge.h"
#include "files/safe_file_writer.h"

namespace sw::cli {

namespace {

void listVolumes(const std::string& path, std::ostream& err, std::ostream& out) {
    TCardSession session(path, err);
    for (const TVolumeRow& row : session.rows()) {
        for (std::size_t cell = 0; cell < row.Cells.size(); ++cell) {
            out << (cell == 0 ? "" : "\t") << VisibleUtf8(row.Cells[cell]);
        }
        out << (row.Short.empty() ? "" : "\t" + row.Short) << "\n";
    }
    const TCardState& state = session.card().state();
    out << "mount table:";
    if (!state.MountTableFound) {
        out << " none\n";
        return;
    }
    for (std::size_t d = 0; d < state.MountedVolumes.size(); ++d) {
        out << " DSK" << d + 1 << "=" << state.MountedVolumes[d];
    }
    out << "\n";
}

// read() leaves both forms of the sector in the card state and throws if the number is out of
// range or the read fails, so what is printed here comes from a read that worked. `raw` only picks
// which of the two buffers is dumped.
void showCardSector(const std::string& path, std::ostream& err, std::int64_t sector, bool raw,
                    std::ostream& out) {
    TCardSession session(path, err);
    session.read(sector);
    const TCardState& state = session.card().state();
    if (raw) {
        out << HexDump(state.CFRawSector.data(), static_cast<int>(state.CFRawSector.size()));
    } else {
        out << HexDump(state.CFTISector.data(), static_cast<int>(state.CFTISector.size()));
    }
}

// The checks come before the transfer: an output path that is the card itself, an unlisted volume
// and one without a finished format all end the command before CFVoltoImageFile is given the
// output path.
void saveVolume(const std::string& path, std::ostream& err, int volume, const std::string& outPath,
                bool trueCount, std::ostream& out) {
    RefuseOutputOverInput(outPath, path);
    TCardSession session(path, err);
    session.startVolume(volume);
    const int saved = CFVoltoImageFile(session.card(), volume, outPath, trueCount);
    out << "volume " << volume << " saved to " << outPath << ": " << saved << " sectors\n";
}

void writeReport(const std::string& path, std::ostream& err, const std::string& outPath,
                 std::ostream& out) {
    RefuseOutputOverInput(outPath, path);
    TCardSession session(path, err);
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    // `disk`, `file` and `view` are work areas for the report; nothing here reads them afterwards.
    // A false result becomes an error, so the closing message appears only for a report that ran
    // to its end.
    if (!WriteVolumeReport(session.card(), session.rows(), outPath, disk, file, view)) {
        throw CommandError(path + ": the report stopped at a volume that cannot be read");
    }
    out << "report written to " << outPath << "\n";
}

// A command that writes to the card runs only when the user said --yes.
void requireYes(bool yes, const std::string& what) {
    if (!yes) {
        // Both callers ask before they open their session, which is what makes "nothing was
        // written" true.
        throw CommandError(what + "; nothing was written. Add --yes to write to the card.");
    }
}

// Returns 1 when the transfer itself fails; missing consent, a card that cannot be opened and an
// unlisted volume leave as exceptions instead.
int writeImage(const TCardArguments& a, std::ostream& err, std::ostream& out) {
    requireYes(a.Yes, "this replaces volume " + std::to_string(a.Volume) + " of " + a.Card +
                          " with " + a.Image);
    TCardSession session(a.Card, err);
    // Only the list is consulted, not startVolume: that one throws for a volume that is
    // unformatted or was left unfinished, and writing an image is a way to bring such a volume
    // back into use.
    session.requireListed(a.Volume);
    TTIDisk disk;
    TPadShortImage pad;
    // --pad answers the question about a short image with yes in advance; without it the callback
    // stays empty.
    if (a.Pad) {
        pad = [](const TTIDisk&) { return true; };
    }
    if (!ImageFiletoCF(session.card(), a.Volume, a.Image, disk, pad)) {
        // The hint is tied to a short image without --pad, so that a failure with another cause
        // does not suggest an option that would not help.
        if (IsShortImage(disk) && !a.Pad) {
            err << "sectorwise-cli: add --pad to write it with zero bytes for the missing "
                   "sectors\n";
        }
        return 1;  // the reason is on the error stream
    }
    out << a.Image << " written to volume " << a.Volume << " of " << a.Card << "\n";
    return 0;
}

int formatVolumes(const TCardArguments& a, std::ostream& err, std::ostream& out) {
    const bool all = a.Target == "all";
    int volume = 0;
    if (!all) {
        const auto [end, fault] =
            std::from_chars(a.Target.data(), a.Target.data() + a.Target.size(), volume);
        if (fault != std::errc() || end != a.Target.data() + a.Target.size()) {
            throw CommandError("VOL must be a volume number or \"all\", not \"" + a.Target + "\"");
        }
    }
    requireYes(a.Yes, "this erases " + (all ? std::string("every volume") : "volume " + a.Target) +
                          " of " + a.Card);
    TCardSession session(a.Card, err);
    if (all) {
        // A last volume the card's end cuts short is listed, but never formatted.
        const int count = session.wholeCount();
        if (count == 0) {
            throw CommandError(a.Card + ": the card lists no volumes; nothing was written");
        }
        const int done = FormatAllCFVols(session.card(), count, a.TrueCount);
        if (session.notices() > 0 || done < count) {
            return 1;
        }
        out << count << " volumes of " << a.Card << " formatted\n";
        return 0;
    }
    session.requireListed(volume);
    if (!FormatCFVol(session.card(), volume, true, a.TrueCount)) {
        return 1;
    }
    out << "volume " << volume << " of " << a.Card << " formatted\n";
    return 0;
}

}  // namespace

std::vector<TVolumeRow> ListCardVolumes(const std::string& card, std::ostream& err) {
    TCardSession session(card, err);
    // The rows are copied out, because rows() gives a reference into the session, which ends with
    // this function.
    return session.rows();
}

namespace {

// CARD is added here, before the callers add VOL, N, OUT or IMAGE, and positional arguments are
// filled in the order they were added; so it comes first in every card subcommand.
CLI::App* cardCommand(CLI::App& card, const char* name, const char* description,
                      TCardArguments& a) {
    CLI::App* command = card.add_subcommand(name, description);
    command->add_option("CARD", a.Card, "Card device or card image file")->required();
    return command;
}

}  // namespace

// The callbacks and the closures they store capture by reference, so `a`, `command`, `out` and
// `err` must live until the stored command has run, not just until parsing ends.
void AddCardCommands(CLI::App& app, TCardArguments& a, std::function<int()>& command,
                     std::ostream& out, std::ostream& err) {
    CLI::App* card = app.add_subcommand("card", "Read and write a CF7a+ card or card image file");
    card->require_subcommand(1);

    CLI::App* list = cardCommand(*card, "list", "List the volumes and the mount table", a);
    // The comma expression gives a void function the exit status 0; its failures travel as
    // exceptions.
    list->callback([&] { command = [&] { return listVolumes(a.Card, err, out), 0; }; });

    CLI::App* sector = cardCommand(*card, "sector", "Show the TI bytes of one card sector", a);
    sector->add_option("N", a.Sector, "Card sector number, from 0")->required();
    sector->add_flag("--raw", a.Raw, "Show all 512 bytes, the unused odd ones too");
    sector->callback(
        [&] { command = [&] { return showCardSector(a.Card, err, a.Sector, a.Raw, out), 0; }; });

    CLI::App* catalog = cardCommand(*card, "catalog", "List the files of a volume", a);
    catalog->add_option("VOL", a.Volume, "Volume number, from 1")->required();
    catalog->callback([&] {
        command = [&] {
            // The session is a temporary that lasts to the end of this expression, which is
            // enough, as loadVolume returns the diskette by value.
            return PrintCatalog(TCardSession(a.Card, err).loadVolume(a.Volume), out), 0;
        };
    });

    CLI::App* info = cardCommand(*card, "info", "Show the volume information of a volume", a);
    info->add_option("VOL", a.Volume, "Volume number, from 1")->required();
    info->callback([&] {
        command = [&] { return PrintInfo(TCardSession(a.Card, err).loadVolume(a.Volume), out), 0; };
    });

    CLI::App* save = cardCommand(*card, "save", "Save a volume as a diskette image file", a);
    save->add_option("VOL", a.Volume, "Volume number, from 1")->required();
    save->add_option("OUT", a.OutPath, "Diskette image file to write")->required();
    save->add_flag("--true-count", a.TrueCount,
                   "Save sectors per track x tracks x sides sectors, and that count");
    save->callback([&] {
        command = [&] { return saveVolume(a.Card, err, a.Volume, a.OutPath, a.TrueCount, out), 0; };
    });

    CLI::App* csv = cardCommand(*card, "csv", "Write the CSV report of every volume's files", a);
    csv->add_option("OUT", a.OutPath, "CSV file to write")->required();
    csv->callback([&] { command = [&] { return writeReport(a.Card, err, a.OutPath, out), 0; }; });

    CLI::App* write = cardCommand(*card, "write", "Write a diskette image into a volume", a);
    write->add_option("VOL", a.Volume, "Volume number, from 1")->required();
    write->add_option("IMAGE", a.Image, "Diskette image file to write")->required();
    write->add_flag("--yes", a.Yes, "Replace the volume's contents");
    write->add_flag("--pad", a.Pad,
                    "Write an image cut short, with zero bytes for the sectors it lacks");
    write->callback([&] { command = [&] { return writeImage(a, err, out); }; });

    CLI::App* format = cardCommand(*card, "format", "Write blank numbered diskettes", a);
    // Goes to Target and not to Volume, since "all" could not be converted to an int.
    format->add_option("VOL", a.Target, "Volume number, from 1, or \"all\"")->required();
    format->add_flag("--true-count", a.TrueCount, "Count 1280 sectors, as 40 tracks of 32 hold");
    format->add_flag("--yes", a.Yes, "Erase the volumes");
    format->callback([&] { command = [&] { return formatVolumes(a, err, out); }; });
}

}  // namespace sw::cli
