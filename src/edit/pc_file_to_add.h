#pragma once

#include <string>

#include "edit/file_packing.h"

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
