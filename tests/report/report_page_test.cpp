#include "report/report_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace sw {
namespace {

// Row k of a catalog: name FILEk padded to ten characters, k + 1 sectors, type "DV 80 U".
std::vector<TCatalogRow> catalogRows(std::size_t n) {
    std::vector<TCatalogRow> rows(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::string name = "FILE" + std::to_string(k);
        // Growing the name with resize pads it with spaces, which gives the fixed ten places of a
        // catalog name.
        name.resize(10, ' ');
        rows[k].Cells[TCatalogRow::kFilename] = name;
        rows[k].Cells[TCatalogRow::kSize] = std::to_string(k + 1);
        rows[k].Cells[TCatalogRow::kType] = "DV 80 U";
    }
    return rows;
}

// The text row k should print as: the name in ten places, a space, the size right-aligned in three
// and the type, 22 characters in all. k must stay below 999, because a four-digit size would make
// the padding count wrap around.
std::string catalogEntry(std::size_t k) {
    std::string name = "FILE" + std::to_string(k);
    name.resize(10, ' ');
    std::string size = std::to_string(k + 1);
    return name + " " + std::string(3 - size.size(), ' ') + size + " DV 80 U";
}

// Row k is volume k + 1, not mounted. The name is padded to ten characters here, while the report
// gives it twelve places.
std::vector<TVolumeRow> volumeRows(std::size_t n) {
    std::vector<TVolumeRow> rows(n);
    for (std::size_t k = 0; k < n; ++k) {
        rows[k].Cells = {std::to_string(k + 1), "VOL" + std::to_string(k + 1), "SSSD", "N/A"};
        rows[k].Cells[TVolumeRow::kName].resize(10, ' ');
    }
    return rows;
}

// Volume entry k (row k) with mount width m.
std::string volumeEntry(std::size_t k, std::size_t m) {
    std::string number = std::to_string(k + 1);
    std::string name = "VOL" + number;
    name.resize(12, ' ');
    // The width is 4 + 1 + 12 + 6 + m, so 28 characters for m = 5 and 29 for m = 6. The report
    // uses 6 for the entry that ends a line and 5 for those before it, which puts the columns 28
    // characters apart. m must be at least 3, the length of "N/A".
    return std::string(4 - number.size(), ' ') + number + " " + name + "SSSD  " + "N/A" +
           std::string(m - 3, ' ');
}

// Leaves out type sizes and colours, so that a page can be compared as plain lines.
std::vector<std::string> texts(const TReportPage& page, std::size_t from = 0) {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < page.Lines.size(); ++i) {
        lines.push_back(page.Lines[i].Text);
    }
    return lines;
}

// The file count stays at 3 however many rows a test passes along with it. The heading prints this
// count, while the columns depend on the rows.
TTIDiskInformation diskInfo() {
    TTIDiskInformation info;
    info.Diskname = "WORKDISK  ";
    info.SectorCount = 360;
    info.Sides = 1;
    info.Density = 1;
    info.FileCount = 3;
    return info;
}

// The entry lines of each size of catalog: one column to 11 files, two to 50, three beyond,
// every row once, left-over rows under the rightmost columns.
TEST(CatalogReportTest, PutsEveryRowOnceInOneTwoOrThreeColumns) {
    struct Case {
        std::size_t N;
        int Columns;
        std::vector<std::string> FirstEntries;  // the first entry lines
        std::string LastLine;
        std::size_t EntryLines;
    };
    const std::string four(4, ' ');
    // An entry is 22 wide and the gap 4, so a left-over row is indented by 26 to stand under
    // column two and by 52 to stand under column three. With 53 rows each column gets 53 / 3 = 17,
    // and rows 51 and 52 are left for the last line.
    const Case cases[] = {
        {0, 1, {}, "   ----------------------", 0},
        {11, 1, {"   " + catalogEntry(0)}, "   " + catalogEntry(10), 11},
        {12,
         2,
         {catalogEntry(0) + four + catalogEntry(6)},
         catalogEntry(5) + four + catalogEntry(11),
         6},
        {13,
         2,
         {catalogEntry(0) + four + catalogEntry(6)},
         std::string(26, ' ') + catalogEntry(12),
         7},
        {50,
         2,
         {catalogEntry(0) + four + catalogEntry(25)},
         catalogEntry(24) + four + catalogEntry(49),
         25},
        {51,
         3,
         {catalogEntry(0) + four + catalogEntry(17) + four + catalogEntry(34)},
         catalogEntry(16) + four + catalogEntry(33) + four + catalogEntry(50),
         17},
        {52,
         3,
         {catalogEntry(0) + four + catalogEntry(17) + four + catalogEntry(34)},
         std::string(52, ' ') + catalogEntry(51),
         18},
        {53,
         3,
         {catalogEntry(0) + four + catalogEntry(17) + four + catalogEntry(34)},
         std::string(26, ' ') + catalogEntry(51) + four + catalogEntry(52),
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const TReportPage page = DisketteCatalogReport(diskInfo(), catalogRows(c.N));
        EXPECT_EQ(page.Columns, c.Columns);
        EXPECT_EQ(page.DocumentName, "TI Catalog");
        EXPECT_EQ(page.MarginDivisor, 34);
        EXPECT_EQ(page.TopDivisor, c.Columns == 1 ? 40 : c.Columns == 2 ? 50 : 60);
        // In one column the file total has a line of its own; the wider layouts put it on the
        // summary line, which makes their heading one line shorter.
        const std::size_t heading = c.Columns == 1 ? 6 : 5;  // title, summary, rule, names, rule
        // The lines are indexed below, so a page of the wrong length must stop the test here.
        ASSERT_EQ(page.Lines.size(), heading + c.EntryLines);
        for (std::size_t i = 0; i < c.FirstEntries.size(); ++i) {
            EXPECT_EQ(page.Lines[heading + i].Text, c.FirstEntries[i]);
        }
        EXPECT_EQ(page.Lines.back().Text, c.LastLine);
    }
}

TEST(CatalogReportTest, HeadingLinesAndTypeOfEachVariant) {
    const TReportPage one = DisketteCatalogReport(diskInfo(), catalogRows(3));
    EXPECT_EQ(texts(one), (std::vector<std::string>{
                              "Disk Image Name: WORKDISK  ",
                              "SSSD -- Total Sectors: 360",
                              "        Total Files: 3",
                              "   ======================",
                              "   name      size  type p",
                              "   ----------------------",
                              "   " + catalogEntry(0),
                              "   " + catalogEntry(1),
                              "   " + catalogEntry(2),
                          }));
    EXPECT_EQ(one.Lines[0],
              (TReportLine{"Disk Image Name: WORKDISK  ", 10, true, kReportNavy, 10}));
    EXPECT_EQ(one.Lines[1], (TReportLine{"SSSD -- Total Sectors: 360", 8, false, kReportBlack, 8}));

    TTIDiskInformation info = diskInfo();
    info.Sides = 2;
    info.Density = 2;
    info.Diskname = "A NAME THAT IS FAR TOO LONG";
    const TReportPage two = DisketteCatalogReport(info, catalogRows(20));
    EXPECT_EQ(two.Lines[0].Text, "Disk Image Name: A NAME THA");
    EXPECT_EQ(two.Lines[0].Points, 8);
    EXPECT_EQ(two.Lines[1], (TReportLine{"DSDD -- Total Sectors: 360  --  Total Files: 3", 6, false,
                                         kReportBlack, 6}));
    EXPECT_EQ(two.Lines[2].Text, std::string(48, '='));
    EXPECT_EQ(two.Lines[3].Text, "name      size  type p    name      size  type p");
    EXPECT_EQ(two.Lines[4].Text, std::string(48, '-'));
    EXPECT_EQ(two.Lines[5].Points, 6);

    // A hard disk is named as one, not by a floppy's sides and density.
    TTIDiskInformation hardDisk = diskInfo();
    hardDisk.Structure = TStructure::HardDisk;
    hardDisk.SectorCount = 39360;
    EXPECT_EQ(DisketteCatalogReport(hardDisk, catalogRows(3)).Lines[1].Text,
              "Hard disk -- Total Sectors: 39360");

    // In three columns the summary is drawn at 5 points and steps down at 4.
    const TReportPage three = DisketteCatalogReport(diskInfo(), catalogRows(60));
    EXPECT_EQ(three.Lines[0].Points, 8);
    EXPECT_EQ(three.Lines[1].Points, 5);
    EXPECT_EQ(three.Lines[1].AdvancePoints, 4);
    EXPECT_EQ(three.Lines[2].Text, std::string(74, '='));
    EXPECT_EQ(three.Lines[3].Text,
              "name      size  type p    name      size  type p    name      size  type p");
    EXPECT_EQ(three.Lines[5].Points, 4);
}

// Fourteen rows make two columns of seven, so rows 0 and 7 share the first entry line. The size
// 1440 is not cut but takes a fourth place and pushes what follows one to the right; with an empty
// type the entry ends in the space after the size.
TEST(CatalogReportTest, WideSizesShiftTheLineAndAMissingTypeEndsAfterTheSize) {
    std::vector<TCatalogRow> rows = catalogRows(14);
    rows[0].Cells[TCatalogRow::kSize] = "1440";
    rows[7].Cells[TCatalogRow::kType] = "";
    const TReportPage page = DisketteCatalogReport(diskInfo(), rows);
    EXPECT_EQ(page.Lines[5].Text, "FILE0      1440 DV 80 U    FILE7        8 ");
    // The line below keeps its normal places, so the shift stays within the line that has the wide
    // size.
    EXPECT_EQ(page.Lines[6].Text, catalogEntry(1) + "    " + catalogEntry(8));
}

// Default information and an empty list still give the one-column heading, with an empty name,
// zero totals and nothing under the last rule.
TEST(CatalogReportTest, NoDisketteStillPrintsTheHeadings) {
    const TReportPage page = DisketteCatalogReport(TTIDiskInformation{}, {});
    EXPECT_EQ(texts(page), (std::vector<std::string>{
                               "Disk Image Name: ",
                               "SSSD -- Total Sectors: 0",
                               "        Total Files: 0",
                               "   ======================",
                               "   name      size  type p",
                               "   ----------------------",
                           }));
}

// One column holds up to 59 volumes, two hold 60 to 120, and from 121 on there are three. Each
// column gets volumes / columns rows, so 123 volumes make 41 full lines.
TEST(VolumeListReportTest, PutsEveryVolumeOnceInOneTwoOrThreeColumns) {
    struct Case {
        std::size_t N;
        int Columns;
        std::string FirstEntry;
        std::string LastLine;
        std::size_t EntryLines;
    };
    // Left-over volumes start under column two, hence the 28 spaces: with 121 volumes row 120
    // stands there alone, and with 122 rows 120 and 121 fill columns two and three.
    const Case cases[] = {
        {0, 1, "", "---------------------------", 0},
        {59, 1, volumeEntry(0, 6), volumeEntry(58, 6), 59},
        {60, 2, volumeEntry(0, 5) + volumeEntry(30, 6), volumeEntry(29, 5) + volumeEntry(59, 6),
         30},
        {61, 2, volumeEntry(0, 5) + volumeEntry(30, 6), std::string(28, ' ') + volumeEntry(60, 6),
         31},
        {120, 2, volumeEntry(0, 5) + volumeEntry(60, 6), volumeEntry(59, 5) + volumeEntry(119, 6),
         60},
        {121, 3, volumeEntry(0, 5) + volumeEntry(40, 5) + volumeEntry(80, 6),
         std::string(28, ' ') + volumeEntry(120, 6), 41},
        {122, 3, volumeEntry(0, 5) + volumeEntry(40, 5) + volumeEntry(80, 6),
         std::string(28, ' ') + volumeEntry(120, 5) + volumeEntry(121, 6), 41},
        {123, 3, volumeEntry(0, 5) + volumeEntry(41, 5) + volumeEntry(82, 6),
         volumeEntry(40, 5) + volumeEntry(81, 5) + volumeEntry(122, 6), 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const TReportPage page = VolumeListReport(volumeRows(c.N));
        EXPECT_EQ(page.Columns, c.Columns);
        EXPECT_EQ(page.DocumentName, "CF7 Catalog");
        EXPECT_EQ(page.MarginDivisor, 17);
        EXPECT_EQ(page.TopDivisor, c.Columns == 1 ? 45 : 60);
        ASSERT_EQ(page.Lines.size(), 4 + c.EntryLines);
        // Without volumes the page ends at its fourth line, and there is no entry line to look at.
        if (c.N > 0) {
            EXPECT_EQ(page.Lines[4].Text, c.FirstEntry);
        }
        EXPECT_EQ(page.Lines.back().Text, c.LastLine);
    }
}

// A list longer than a page goes on over more pages: each repeats the title and headings and
// runs down its own columns, so every volume is printed once, in order.
TEST(VolumeListReportTest, ALongListGoesOnPageAfterPage) {
    // EntryLines is the room for entries on one page, with the four heading lines not counted.
    // VolumesPerPage is the split expected from it.
    struct Case {
        std::size_t Volumes;
        std::size_t EntryLines;
        std::vector<std::size_t> VolumesPerPage;
    };
    // 121 volumes need 40 full lines and one for the left-over, so 41 lines hold them on one page
    // and 40 lines send the last volume to a second. A room of 0 is treated as one line, which for
    // the two columns of 60 volumes makes 30 pages of 2.
    const Case cases[] = {
        {600, 66, {198, 198, 198, 6}},  // three columns of 66 a page
        {121, 41, {121}},               // fits: the one page VolumeListReport gives
        {121, 40, {120, 1}},
        {59, 58, {58, 1}},  // one column
        {60, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},  // no room at all: still a row a page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Volumes) + " volumes, " + std::to_string(c.EntryLines));
        const std::vector<TVolumeRow> rows = volumeRows(c.Volumes);
        const std::vector<TReportPage> pages = VolumeListReportPages(rows, c.EntryLines);
        ASSERT_EQ(pages.size(), c.VolumesPerPage.size());
        // The report on a single page supplies the headings that each page has to repeat.
        const std::vector<std::string> wholeTexts = texts(VolumeListReport(rows));
        const std::vector<std::string> headings(wholeTexts.begin(), wholeTexts.begin() + 4);
        std::size_t next = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const TReportPage& page = pages[p];
            // The whole list sets the columns, not the page: the second page of 121 volumes at 40
            // lines holds a single volume and still counts as three columns.
            EXPECT_EQ(page.Columns, VolumeListReport(rows).Columns);
            EXPECT_EQ(page.HeaderLines, 4u);
            const std::vector<std::string> pageTexts = texts(page);
            ASSERT_GE(pageTexts.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(pageTexts.begin(), pageTexts.begin() + 4), headings);
            // The upper limit is at least 1, to match the page that has no room but still prints a
            // line.
            EXPECT_LE(page.Lines.size() - 4, std::max<std::size_t>(c.EntryLines, 1));
            // The volumes of this page, line by line: line i starts with volume i of the page
            // and its columns follow each other `count / columns` volumes apart.
            const std::size_t count = c.VolumesPerPage[p];
            std::vector<std::size_t> seen;
            for (std::size_t line = 4; line < page.Lines.size(); ++line) {
                const std::string& text = page.Lines[line].Text;
                for (std::size_t at = text.find("VOL"); at != std::string::npos;
                     at = text.find("VOL", at + 3)) {
                    // stoul stops at the space after the digits, so only the volume's number is
                    // taken from the rest of the line.
                    seen.push_back(std::stoul(text.substr(at + 3)));
                }
            }
            // Read line by line, the numbers jump from column to column, as 1, 67, 133 at the top
            // of the 600-volume list, so they are sorted first. Being equal to a run of
            // consecutive numbers then rules out a volume left out or printed twice.
            std::vector<std::size_t> sorted = seen;
            std::sort(sorted.begin(), sorted.end());
            std::vector<std::size_t> expected(count);
            // Volumes count from 1 and next holds how many came on earlier pages, so the second
            // page of 600 starts at 198 + 1 = 199.
            std::iota(expected.begin(), expected.end(), next + 1);
            EXPECT_EQ(sorted, expected) << "page " << p;
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), next + 1);
            const std::size_t columns = static_cast<std::size_t>(page.Columns);
            // A page with fewer volumes than columns has no full line to check, as 1 / 3 = 0. The
            // last page of 600 has 6 / 3 = 2 a column, so its first line reads 595 and then 597.
            if (columns > 1 && count / columns > 0) {
                EXPECT_EQ(seen[1], next + 1 + count / columns) << "page " << p;
            }
            next += count;
        }
        // The pages together must account for the whole list.
        EXPECT_EQ(next, c.Volumes);
    }
    // A list that fits on one page must have the same text whichever of the two functions lays it
    // out.
    EXPECT_EQ(texts(VolumeListReportPages(volumeRows(121), 41).front()),
              texts(VolumeListReport(volumeRows(121))));
}

TEST(VolumeListReportTest, HeadingLinesAndTypeOfEachVariant) {
    const TReportPage one = VolumeListReport({});
    EXPECT_EQ(texts(one), (std::vector<std::string>{
                              "CF Volume List             ",
                              "===========================",
                              "vol# diskname    type  mnt ",
                              "---------------------------",
                          }));
    // The title is set at 14 points and the rule below it at 10. The spaces pad the title to the
    // 27 characters of the rule.
    EXPECT_EQ(one.Lines[0],
              (TReportLine{"CF Volume List             ", 14, true, kReportNavy, 14}));
    EXPECT_EQ(one.Lines[1],
              (TReportLine{"===========================", 10, true, kReportBlack, 10}));

    const std::vector<std::string> two = texts(VolumeListReport(volumeRows(60)));
    // Each column's heading is 27 characters and a space parts it from the next, which matches the
    // 28 characters of an entry that does not end its line.
    EXPECT_EQ(std::vector<std::string>(two.begin(), two.begin() + 4),
              (std::vector<std::string>{
                  "CF Volumes Col #1     CF Volumes Col #2",
                  "=========================== ===========================",
                  "vol# diskname    type  mnt  vol# diskname    type  mnt ",
                  "--------------------------- ---------------------------",
              }));
    const std::vector<std::string> three = texts(VolumeListReport(volumeRows(121)));
    EXPECT_EQ(std::vector<std::string>(three.begin(), three.begin() + 4),
              (std::vector<std::string>{
                  "CF Volumes Col #1   CF Volumes Col #2   CF Volumes Col #1",
                  "=========================== =========================== "
                  "===========================",
                  "vol# diskname    type  mnt  vol# diskname    type  mnt  vol# diskname    "
                  "type  mnt ",
                  "--------------------------- --------------------------- "
                  "---------------------------",
              }));
}

// Seven volumes stay in one column, so the row changed here is the last line of the page.
TEST(VolumeListReportTest, CellsArePaddedNeverCut) {
    std::vector<TVolumeRow> rows = volumeRows(7);
    rows[6].Cells = {"7", "NO FORMAT", "N/A", "N/A"};
    EXPECT_EQ(VolumeListReport(rows).Lines.back().Text, "   7 NO FORMAT   N/A   N/A   ");
    rows[6].Cells = {"10000", "A LONG DISK NAME", "SSSD", "DSK1"};
    // Five digits exceed the four places of the number and sixteen characters the twelve of the
    // name. Both are printed whole, so the type follows the name without a gap and the rest of the
    // line moves right.
    EXPECT_EQ(VolumeListReport(rows).Lines.back().Text, "10000 A LONG DISK NAMESSSD  DSK1  ");
}

TEST(ForthPrintoutTest, HeaderNamesTheDiskAndScreenAboveTheIndentedLines) {
    const std::vector<std::string> screen(16, std::string(64, 'x'));
    const std::vector<TReportLine> lines = ForthScreenPrintout("MYDISK", 8, screen);
    // Seven empty lines, the header, three empty lines and the 16 lines of the screen make 27,
    // which puts the header at index 7 and the text from index 11 on.
    ASSERT_EQ(lines.size(), 7u + 1 + 3 + 16);
    // These are the first and last line of each of the two empty blocks.
    for (std::size_t i : {0u, 6u, 8u, 10u}) {
        EXPECT_EQ(lines[i].Text, "") << i;
    }
    // The number passed in is not the one printed: 8 comes out as screen 2. The header has the
    // same indent of eight spaces as the text below it.
    EXPECT_EQ(lines[7], (TReportLine{"        MYDISK - Screen #2", 10, true, kReportBlack, 10}));
    EXPECT_EQ(lines[11], (TReportLine{"        " + screen[0], 10, false, kReportBlack, 10}));
    EXPECT_EQ(lines.back().Text, "        " + screen[15]);
}

}  // namespace
}  // namespace sw
