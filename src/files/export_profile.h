#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// How a TI file is kept on the PC once exported.
enum class TExportForm {
    TIFiles,  // the TIFILES header (with the stored name and dates), then the data sectors
    V9t9,     // the first 128 bytes of the descriptor record, then the data sectors
    Plain,    // the data alone: a program's image, a fixed-record file's records in a row
    Text,     // a DISPLAY, VARIABLE file's records as lines, each ended by a line feed
};

// How exported files are named on the PC.
enum class TNameProfile {
    Proposed,   // ProposedPCName, made distinct in the folder: what Extract All always wrote
    TI,         // the TI name itself, "/", "%", control bytes and bytes from 128 on as %XX
    Tipi,       // the TI name, "/" as ".": the TIPI peripheral's folders (and xdm99's -t -N)
    Classic99,  // the TI name, each of ? / < > " * | as ~: the emulator's folders, made distinct
};

// The form or profile a command-line word names ("tifiles", "v9t9", "plain", "text"; "ti",
// "tipi", "classic99"), if any.
std::optional<TExportForm> ExportFormNamed(const std::string& word);
std::optional<TNameProfile> NameProfileNamed(const std::string& word);

// The PC name of the TI name `tiName` (raw bytes, trailing blanks dropped) under `profile`.
std::string PCNameUnder(TNameProfile profile, const std::string& tiName);

// The TI name the PC file name `pcName` stands for under `profile`, as PCNameUnder undone:
// %XX read back (TI), "." back to "/" (TIPI); Classic99's "~" stays, its mapping keeping no
// record of what it replaced. Proposed takes the name up to its extension, in upper case.
std::string TINameUnder(TNameProfile profile, const std::string& pcName);

// The form a file is written in when `wanted` is asked for: a form that cannot hold it
// (plain for variable records, text for anything but DISPLAY, VARIABLE) gives text for a
// DISPLAY, VARIABLE file and TIFILES for any other, so that nothing is lost.
TExportForm ExportFormFor(const TTIFilesHeader& header, TExportForm wanted);

// The PC file's bytes of `file` in `form` (one ExportFormFor gave).
std::vector<std::uint8_t> ExportBytes(const TTIFile& file, TExportForm form);

// The folder below the export's folder where a file of TI directory `folder` ("PROGS.BASIC",
// empty for the root) goes under `profile`: each directory a folder, named as a file would
// be; none for Proposed, which keeps every file in the one folder.
std::string ExportFolderOf(TNameProfile profile, const std::string& folder);

// Where each of the diskette's files at `indexes` goes when saved into `folder` under
// `profile`: below the folders of its directories, made distinct within each folder.
std::vector<std::string> ExportPathsIn(const TTIDisk& disk, const std::vector<int>& indexes,
                                       const std::string& folder, TNameProfile profile);

// Saves the diskette's files at `indexes` into `folder` in `form`, named under `profile`;
// what happens around each file is as SaveFilesAsTIFiles (`afterEach` also hears the form the
// file took).
void SaveFilesAs(
    const TTIDisk& disk, const std::vector<int>& indexes, const std::string& folder,
    TExportForm form, TNameProfile profile,
    const std::function<void(const std::string& path)>& beforeEach,
    const std::function<void(const TTIFile&, const std::string& path, TExportForm)>& afterEach);

}  // namespace sw
