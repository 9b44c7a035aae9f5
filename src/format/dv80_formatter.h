#pragma once

#include <string>
#include <vector>

#include "format/formatted_text.h"
#include "format/text_writer.h"
#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

// What TI-Writer's formatter commands set, carried from line to line through a whole run.
struct TTIWriterState {
    int CentreCount = 0;  // shown lines still to be centred
    int LineSpacing = 1;  // line breaks written before each shown line
    int LeftMargin = 8;
    int Width = 80;  // the width lines are centred in
};

inline constexpr char kFixedFileQuestion[] =
    "This is a DISplay FIXed file, which is usually an object file.\n"
    "Text display may not make sense. Proceed?";
inline constexpr char kConversionComplete[] = "  conversion complete";
inline constexpr char kConversionCancelled[] = "  conversion cancelled";
// Reported instead of "conversion complete" when a formatter stopped at its most lines.
std::string ConversionStoppedText();

// Whether the file's records are fixed-length (anything but "VAR"); such a file is shown
// only after the user agreed to kFixedFileQuestion.
bool HasFixedRecords(const TTIFile& file);

// The records of one sector of a variable-record file. A length byte of 255 ends them, and so
// does a 0 followed by nothing but zeros (an unused tail); any other 0 is an empty record,
// as TI files store blank lines. A record reaching past the sector keeps what the sector
// holds and ends its records.
std::vector<std::string> VariableSectorRecords(const SectorBytes& sector);

// The records of one sector of a fixed-record file: as many whole records as fit; none for
// a record length of 0.
std::vector<std::string> FixedSectorRecords(const SectorBytes& sector, int recordLength);

// Yields whether the line is to be shown; a line starting with a period is a formatter
// command and is hidden, after ".CE", ".LS", ".LM" or ".RM" set the state.
bool ParseDotCommand(const std::string& line, TTIWriterState& state);

// Writes a shown line: the line breaks of the line spacing, the blanks that centre it, and
// its text with "@" and "&" turned into a bold and an italic stretch.
void RenderTIWriterLine(const std::string& record, TTIWriterState& state, TTextWriter& out);

// The file's records as lines, with TI-Writer's commands interpreted when `tiWriter` is true
// (variable records only), reporting "   converting sector N.........." per sector and
// "  conversion complete" at the end. It stops at kMostFormattedLines lines.
TFormattedText FormatDV80(const TTIFile& file, bool tiWriter, const Tellem& tellem);

}  // namespace sw
