#pragma once

#include <optional>
#include <string>

#include "edit/file_packing.h"
#include "files/export_profile.h"

namespace sw {

// A PC file read to be put on a diskette, with the TI name it goes under unless the user
// gives another.
struct TPCFileToAdd {
    TFileToAdd File;
    std::string ProposedName;
};

// Reads the PC file `path` to add it: a TIFILES or v9t9 file (found by content) as it is, every
// header field kept, named by the name its header stores; any other file, with `asText`, as
// DIS/VAR 80 text. A file with no stored name is named by its PC name upper-cased, without
// its extension, cut to 10 characters. A plain PC file not taken as text is refused with
// TNotATIFile, a TIFILES file cut short or a text line too long with TEditRefusal; a file
// that cannot be read raises TIoError.
TPCFileToAdd ReadPCFileToAdd(const std::string& path, bool asText);

// The type a PC file that is no TIFILES or v9t9 file is added as: its bytes as a program
// image (PROGRAM), its lines as DIS/VAR 80 or DIS/FIX 80 records (a file without a line feed
// cut into DIS/FIX 80 records, as such a file is exported plain), or its bytes cut into
// DIS/FIX 128 or INT/FIX 128 records (the last padded, with blanks or zeros).
enum class TImportType { None, Program, DisVar80, DisFix80, DisFix128, IntFix128 };

// The type a command-line word names ("program", "dv80", "df80", "df128", "if128"), if any.
std::optional<TImportType> ImportTypeNamed(const std::string& word);

// Reads the PC file `path` to add it, as ReadPCFileToAdd does, but a file that is no TIFILES
// or v9t9 file goes in as `type` (None refuses it with TNotATIFile), and a name taken from
// the PC name is read back under `names` (TINameUnder), so that files exported under a
// profile come back under their TI names.
TPCFileToAdd ReadPCFileAs(const std::string& path, TImportType type, TNameProfile names);

// The three forms a program from BASIC source is saved in.
enum class TBasicSaveForm { Program, Long, Merge };

// BASIC source as a program to add: tokenised (TokeniseBasic), then packed in `form` (the
// PROGRAM memory image, the long form's INT/VAR 254 records, the merge form's DIS/VAR 163
// records), named by the PC name. A program image larger than the PROGRAM form holds is saved
// in the long form, and `said` learns it; one larger than Extended BASIC's memory holds is
// refused. Mistakes in the source are refused with TEditRefusal
// naming each ("SOURCE.bas: line 12, column 8: unclosed string; line 20, ..."), as is --protect
// with the merge form, which has no check word; a file that cannot be read raises TIoError.
TPCFileToAdd ReadBasicSourceToAdd(const std::string& path, TBasicSaveForm form, bool protect,
                                  std::string& said);

// The TI name a PC file goes under when nothing names it: the file name without folder and
// extension, ASCII letters upper-cased, cut to 10 characters.
std::string TINameFromPCName(const std::string& path);

}  // namespace sw
