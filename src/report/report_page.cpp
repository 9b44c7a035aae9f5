#include "report/report_page.h"

#include <algorithm>
#include <charconv>

#include "format/hex_dump.h"

namespace sw {

namespace {

// `text` right-aligned in `width` characters; a longer text stays whole, as printf's %*d does.
std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// `text` followed by blanks up to `width` characters; a longer cell is never cut.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A number cell as "%Nd" prints it: leading blanks and zeros do not count.
std::string numberField(const std::string& cell, std::size_t width) {
    long long value = 0;
    const char* first = cell.data();
    const char* last = cell.data() + cell.size();
    // std::from_chars accepts no leading white space, so the blanks are skipped by hand: "  007"
    // in width 4 becomes "   7".
    while (first != last && *first == ' ') {
        ++first;
    }
    const auto [end, fault] = std::from_chars(first, last, value);
    // A cell that does not start with a number, is blank, or overflows long long is printed as it
    // stands, still right-aligned.
    return rightAligned(fault == std::errc() ? std::to_string(value) : cell, width);
}

// The name and type cells go in without padding, so the columns line up only when the rows bring
// cells of fixed width. The headings allow 22 characters for an entry.
std::string catalogEntry(const TCatalogRow& row) {
    return row.Cells[TCatalogRow::kFilename] + " " + numberField(row.Cells[TCatalogRow::kSize], 3) +
           " " + row.Cells[TCatalogRow::kType];
}

// Number, blank, name and format take 4 + 1 + 12 + 6 = 23 characters. A mount width of 5 makes 28,
// which is the 27-character heading plus the blank between columns.
std::string volumeEntry(const TVolumeRow& row, std::size_t mountWidth) {
    return numberField(row.Cells[TVolumeRow::kNumber], 4) + " " +
           padded(row.Cells[TVolumeRow::kName], 12) + padded(row.Cells[TVolumeRow::kFormat], 6) +
           padded(row.Cells[TVolumeRow::kMount], mountWidth);
}

// The rows in `columns` columns: down the first, then the second and the third. The one or
// two rows left over go on a last line after `leftoverIndent` blanks. `entry(row, first,
// last)` is told whether the entry starts or ends its line.
template <typename Row, typename Entry>
std::vector<std::string> columnLines(const std::vector<Row>& rows, std::size_t columns,
                                     std::size_t leftoverIndent, const Entry& entry) {
    std::vector<std::string> lines;
    // Rounded down, so 8 rows in 3 columns give 2 full lines, rows 0 2 4 and 1 3 5, and leave rows
    // 6 and 7 over. With fewer rows than columns there are no full lines at all.
    const std::size_t perColumn = rows.size() / columns;
    for (std::size_t i = 0; i < perColumn; ++i) {
        std::string line;
        for (std::size_t c = 0; c < columns; ++c) {
            line += entry(rows[c * perColumn + i], c == 0, c + 1 == columns);
        }
        lines.push_back(line);
    }
    // Less than `columns` by the division above; when it is zero no last line is added and the
    // indent goes unused.
    const std::size_t left = rows.size() - perColumn * columns;
    if (left > 0) {
        std::string line(leftoverIndent, ' ');
        for (std::size_t j = 0; j < left; ++j) {
            line += entry(rows[perColumn * columns + j], j == 0, j + 1 == left);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TReportPage DisketteCatalogReport(const TTIDiskInformation& info,
                                  const std::vector<TCatalogRow>& rows) {
    TReportPage page;
    page.DocumentName = "TI Catalog";
    page.MarginDivisor = 34;
    const std::size_t n = rows.size();
    page.Columns = n <= 11 ? 1 : n <= 50 ? 2 : 3;
    page.TopDivisor = page.Columns == 1 ? 40 : page.Columns == 2 ? 50 : 60;
    const int titlePoints = page.Columns == 1 ? 10 : 8;
    const int points = page.Columns == 1 ? 8 : page.Columns == 2 ? 6 : 4;
    const auto add = [&page](std::string text, int size, int advance) {
        page.Lines.push_back({std::move(text), size, false, kReportBlack, advance});
    };
    page.Lines.push_back({("Disk Image Name: " + info.Diskname).substr(0, 27), titlePoints, true,
                          kReportNavy, titlePoints});
    // A hard disk has no sides and density a floppy's format names.
    const std::string format =
        (info.Structure == TStructure::HardDisk
             ? std::string("Hard disk")
             : std::string(info.Sides == 2 ? "DS" : "SS") + (info.Density == 2 ? "DD" : "SD")) +
        " -- Total Sectors: " + std::to_string(info.SectorCount);
    if (page.Columns == 1) {
        add(format, points, points);
        add("        Total Files: " + std::to_string(info.FileCount), points, points);
        add("   ======================", points, points);
        add("   name      size  type p", points, points);
        add("   ----------------------", points, points);
        for (const TCatalogRow& row : rows) {
            add("   " + catalogEntry(row), points, points);
        }
        return page;
    }
    const std::size_t columns = static_cast<std::size_t>(page.Columns);
    // In three columns the summary is a size larger than the rest, which it steps down by.
    const int summaryPoints = columns == 2 ? points : 5;
    add(format + "  --  Total Files: " + std::to_string(info.FileCount), summaryPoints, points);
    std::string headings = "name      size  type p";
    for (std::size_t c = 1; c < columns; ++c) {
        headings += "    name      size  type p";
    }
    add(std::string(headings.size(), '='), points, points);
    add(headings, points, points);
    add(std::string(headings.size(), '-'), points, points);
    const auto entry = [](const TCatalogRow& row, bool first, bool) {
        return (first ? "" : "    ") + catalogEntry(row);
    };
    // Left-over rows stand under the rightmost columns, 26 characters apart.
    const std::size_t left = n % columns;
    for (std::string& line : columnLines(rows, columns, (columns - left) * 26, entry)) {
        add(std::move(line), points, points);
    }
    return page;
}

namespace {

// The volume list of `rows` laid out in `columns` columns on one page.
TReportPage volumeListPage(const std::vector<TVolumeRow>& rows, std::size_t columns) {
    // `columns` must be 1, 2 or 3, since it picks the title from a table of three.
    TReportPage page;
    page.DocumentName = "CF7 Catalog";
    page.MarginDivisor = 17;
    page.Columns = static_cast<int>(columns);
    page.TopDivisor = page.Columns == 1 ? 45 : 60;
    static const char* const kTitles[] = {
        "CF Volume List             ",
        "CF Volumes Col #1     CF Volumes Col #2",
        "CF Volumes Col #1   CF Volumes Col #2   CF Volumes Col #1",
    };
    page.Lines.push_back({kTitles[columns - 1], 14, true, kReportNavy, 14});
    const auto add = [&page](std::string text) {
        page.Lines.push_back({std::move(text), 10, true, kReportBlack, 10});
    };
    // Joins the copies with one blank, so 27-character columns start 28 characters apart.
    const auto repeated = [columns](const std::string& column) {
        std::string line = column;
        for (std::size_t c = 1; c < columns; ++c) {
            line += " " + column;
        }
        return line;
    };
    add(repeated(std::string(27, '=')));
    std::string headings = "vol# diskname    type  mnt ";
    for (std::size_t c = 1; c < columns; ++c) {
        headings += " vol# diskname    type  mnt ";
    }
    add(headings);
    add(repeated(std::string(27, '-')));
    // Taken before any entry is added, so it counts the title, two rules and the headings: 4.
    // Paging relies on it to tell headings from entries.
    page.HeaderLines = page.Lines.size();
    if (columns == 1) {
        for (const TVolumeRow& row : rows) {
            add(volumeEntry(row, 6));
        }
        return page;
    }
    // The last entry needs no blank after it to reach a next column, so it keeps the mount width
    // of the one-column list.
    const auto entry = [](const TVolumeRow& row, bool, bool last) {
        return volumeEntry(row, last ? 6 : 5);
    };
    // Left-over rows start under the second column.
    for (std::string& line : columnLines(rows, columns, 28, entry)) {
        add(std::move(line));
    }
    return page;
}

std::size_t volumeListColumns(std::size_t volumes) {
    return volumes <= 59 ? 1 : volumes <= 120 ? 2 : 3;
}

}  // namespace

TReportPage VolumeListReport(const std::vector<TVolumeRow>& rows) {
    return volumeListPage(rows, volumeListColumns(rows.size()));
}

std::vector<TReportPage> VolumeListReportPages(const std::vector<TVolumeRow>& rows,
                                               std::size_t entryLines) {
    // Chosen from the whole list and used for each slice, so a short last page keeps the layout of
    // the pages before it.
    const std::size_t columns = volumeListColumns(rows.size());
    TReportPage whole = volumeListPage(rows, columns);
    // An empty list has no entry lines and always ends here, as one page with headings only.
    if (whole.Lines.size() - whole.HeaderLines <= entryLines) {
        return {std::move(whole)};
    }
    // A full page runs down `columns` columns of `entryLines` rows; at least one row a page,
    // however small the paper.
    const std::size_t perPage = columns * std::max<std::size_t>(entryLines, 1);
    std::vector<TReportPage> pages;
    for (std::size_t first = 0; first < rows.size(); first += perPage) {
        const auto from = rows.begin() + static_cast<std::ptrdiff_t>(first);
        const auto to =
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(first + perPage, rows.size()));
        pages.push_back(volumeListPage(std::vector<TVolumeRow>(from, to), columns));
    }
    return pages;
}

std::vector<TReportLine> ForthScreenPrintout(const std::string& diskName,
                                             SectorNumber currentSector,
                                             const std::vector<std::string>& screenLines) {
    std::vector<TReportLine> lines(7, TReportLine{"", 10, true, kReportBlack, 10});
    // Four sectors make one screen, and the division rounds down: sectors 8 to 11 all print as
    // screen 2.
    lines.push_back({"        " + diskName + " - Screen #" + std::to_string(currentSector / 4), 10,
                     true, kReportBlack, 10});
    lines.insert(lines.end(), 3, TReportLine{"", 10, true, kReportBlack, 10});
    for (const std::string& line : screenLines) {
        lines.push_back({"        " + line, 10, false, kReportBlack, 10});
    }
    return lines;
}

std::vector<TReportLine> SectorPrintout(const std::string& heading,
                                        std::span<const std::uint8_t> bytes) {
    std::vector<TReportLine> lines{{heading, 10, true, kReportBlack, 10},
                                   {"", 10, false, kReportBlack, 10}};
    // The dump comes as one string and is split at its newlines, which are left out of the text
    // because each TReportLine stands for a single printed line.
    const std::string dump = HexDump(bytes.data(), static_cast<int>(bytes.size()));
    for (std::size_t start = 0; start < dump.size();) {
        const std::size_t end = dump.find('\n', start);
        lines.push_back({dump.substr(start, end - start), 10, false, kReportBlack, 10});
        start = end + 1;
    }
    return lines;
}

}  // namespace sw
