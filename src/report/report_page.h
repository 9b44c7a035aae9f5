#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "card/card.h"
#include "model/catalog.h"
#include "model/ti_disk.h"

namespace sw {

inline constexpr std::uint32_t kReportNavy = 0x000080;
inline constexpr std::uint32_t kReportBlack = 0x000000;

// One printed line: its text (TI bytes), the type it is drawn in, and the size of the type in
// effect when the step down to the next line is measured.
struct TReportLine {
    std::string Text;
    int Points = 8;
    bool Bold = false;
    std::uint32_t Colour = kReportBlack;  // RGB
    int AdvancePoints = 8;

    bool operator==(const TReportLine&) const = default;
};

// A report printed on one page, without a page break: every line starts at the left margin,
// page width / MarginDivisor device pixels; the first line's top is page height / TopDivisor;
// each next line stands one text height (of the line before, at its AdvancePoints) lower.
struct TReportPage {
    std::string DocumentName;
    int Columns = 1;
    int MarginDivisor = 1;
    int TopDivisor = 1;
    // The title and heading lines at the top; the rest of Lines are entries.
    std::size_t HeaderLines = 0;
    std::vector<TReportLine> Lines;
};

// The printed catalog of a diskette: one column up to 11 files, two up to 50, three beyond.
TReportPage DisketteCatalogReport(const TTIDiskInformation& info,
                                  const std::vector<TCatalogRow>& rows);

// The printed volume list of a card: one column up to 59 volumes, two up to 120, three beyond.
TReportPage VolumeListReport(const std::vector<TVolumeRow>& rows);

// The same list over as many pages as it takes when a page holds `entryLines` lines of entries
// below its title and headings: each page repeats them and runs down its own columns, so the
// volumes read in order page after page. A list that fits is the one page VolumeListReport
// gives.
std::vector<TReportPage> VolumeListReportPages(const std::vector<TVolumeRow>& rows,
                                               std::size_t entryLines);

// A FORTH screen as printed line by line: seven empty lines, the bold header (eight blanks,
// the disk name, " - Screen #" and the screen number), three empty lines, then each line of
// the screen after eight blanks, all at 10 points.
std::vector<TReportLine> ForthScreenPrintout(const std::string& diskName,
                                             SectorNumber currentSector,
                                             const std::vector<std::string>& screenLines);

// A sector as printed: the bold heading, an empty line, then the sector in hexadecimal and
// characters, 16 bytes a line, all at 10 points.
std::vector<TReportLine> SectorPrintout(const std::string& heading,
                                        std::span<const std::uint8_t> bytes);

}  // namespace sw
