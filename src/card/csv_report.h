#pragma once

#include <functional>
#include <string>
#include <vector>

#include "card/card.h"
#include "model/sector_view_state.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

inline constexpr char kCsvHeader[] =
    "VolumeNum,Diskname,Diskformat,DiskSectors,UsedSectors,Filename,FileSize,Filetype";

// Writes the CSV report of every file on every formatted volume of the list to `path`, the
// catalog of each volume (its information sector, file index and descriptor records, no data)
// loaded into `disk` in turn; `file` and `disk` are cleared first and after the last (the
// window gives a diskette of the report's own, so that the one viewed stays). `cataloguing` hears
// of each volume's row before it is read. A volume whose first card sector cannot be read ends the
// report, with the lines written so far; then false.
bool WriteVolumeReport(TCard& card, const std::vector<TVolumeRow>& rows, const std::string& path,
                       TTIDisk& disk, TTIFile& file, TSectorViewState& view,
                       const std::function<void(int row)>& cataloguing = {});

// A name as a CSV cell (RFC 4180): enclosed in quotation marks, inner ones doubled, when it
// holds a comma, a quotation mark or a line end; a single quotation mark in front when it
// starts with "=", "+", "-" or "@", which a spreadsheet would take for a formula.
std::string CsvCell(const std::string& text);

// The report's lines for one loaded volume, each ended by CR LF; names as CsvCell makes them.
std::string VolumeReportLines(int volume, const TTIDisk& disk);

}  // namespace sw
