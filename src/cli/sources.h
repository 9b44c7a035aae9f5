#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "archive/archive.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw::cli {

// Says on `err` that a file is saved with zeros for the sectors its source (`where`) lacks.
void WarnIfCutShort(const std::string& where, const TTIFile& file, std::ostream& err);

// A TI file kept on the PC (TIFILES or v9t9), opened as the window's "&File Open..." opens it.
TTIFile OpenPCTIFile(const std::string& path);

// The diskette's file the user typed (as the catalog shows names, else byte for byte); one
// that is not there ends the command.
int FindTypedFile(const TTIDisk& disk, const std::string& image, const std::string& name);

// The PC file a source names: SOURCE itself, or the IMAGE of IMAGE:NAME, which ends at the
// first colon whose left side is a file (a name may hold colons).
std::string SourceFile(const std::string& source);

// The TI file a source names: a TIFILES or v9t9 file; NAME on the diskette image of
// IMAGE:NAME (IMAGE:N:NAME on partition N of an IDE disk); a member, as IMAGE:ARCHIVE.NAME or
// ARCHIVE:NAME (ARCHIVE a TIFILES file). A member cut short is said on `err`.
TTIFile LoadSource(const std::string& source, std::ostream& err);

// The archive a location names, read: a TIFILES or v9t9 file that holds one, or IMAGE:NAME
// whose file does; nothing for any other location. `where` learns how to name it.
struct TArchiveAt {
    TTIFile File;
    TArchive Archive;
    std::string Where;  // "IMAGE:NAME" or the PC file
};
std::optional<TArchiveAt> ArchiveAt(const std::string& location);

// Member `name` of the archive as a TI file; one that is not there ends the command, one cut
// short is said on `err`.
TTIFile MemberOf(const TArchiveAt& archive, const std::string& name, std::ostream& err);

// File `name` of `location`: a member of the archive it names (a TIFILES file, or
// IMAGE:ARCHIVE), else as LoadSource reads LOCATION:NAME.
TTIFile LoadNamed(const std::string& location, const std::string& name, std::ostream& err);

// Says the archive's problems on `err`, one warning a line.
void WarnOfArchiveProblems(const TArchiveAt& archive, std::ostream& err);

}  // namespace sw::cli
