/*
 * Checks how display files become lines, from the bottom up. First come the functions that split
 * one sector into variable or fixed records, then FormatDV80 with its TI-Writer flag off and on,
 * and last the parsing of a single dot command. The helpers build sectors byte by byte and wrap
 * them into a file whose status flags choose the way its records are read. TI-Writer output opens
 * with an empty line, so in those tests the first shown record is at index 1.
 */
#include "format/dv80_formatter.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::FileOfSectors;
using test::TellemLog;

constexpr int kDisplayVariable = status::kVariable;
// Fixed records are the absence of the variable flag, not a flag of their own.
constexpr int kDisplayFixed = 0;

// A sector of variable records: a length byte before each, 255 after the last.
SectorBytes variableSector(const std::vector<std::string>& records, bool endMark = true) {
    SectorBytes sector{};
    // Index of the next length byte. ONE and TWO put lengths at 0 and 4 and the mark at 8.
    // Records, length bytes and mark together must fit the 256 bytes, as nothing here checks it.
    std::size_t at = 0;
    for (const std::string& record : records) {
        sector[at] = static_cast<std::uint8_t>(record.size());
        std::copy(record.begin(), record.end(),
                  sector.begin() + static_cast<std::ptrdiff_t>(at + 1));
        at += 1 + record.size();
    }
    if (endMark) {
        sector[at] = 0xFF;
    }
    return sector;
}

// Drops the style runs, so a comparison through this helper covers the text only.
std::vector<std::string> texts(const TFormattedText& lines) {
    std::vector<std::string> out;
    for (const TFormattedLine& line : lines) {
        out.push_back(line.Text);
    }
    return out;
}

TFormattedText tiWriter(const std::vector<std::string>& records) {
    // The records share one sector, which limits a case to 255 bytes including a length byte for
    // each record.
    return FormatDV80(FileOfSectors({variableSector(records)}, kDisplayVariable, 80), true, {});
}

struct RecordsCase {
    const char* Name;
    SectorBytes Sector;
    std::vector<std::string> Records;
};

void PrintTo(const RecordsCase& c, std::ostream* os) {
    *os << c.Name;
}

// Sets single bytes in a sector of zeros, for damaged layouts that variableSector cannot produce.
SectorBytes withBytes(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    SectorBytes sector{};
    for (const auto& [at, value] : bytes) {
        sector[at] = value;
    }
    return sector;
}

class VariableRecordsTest : public testing::TestWithParam<RecordsCase> {};

TEST_P(VariableRecordsTest, EndOnlyAtTheMarkOrAnUnusedTail) {
    EXPECT_EQ(VariableSectorRecords(GetParam().Sector), GetParam().Records);
}

// A length of 0 is a blank line while data follows it, but ends the sector when only zeros remain.
// A record that runs over the sector end is cut: length 249 at byte 0 puts the next length, 10, at
// byte 250, and only the 5 bytes 251 to 255 are left for it. Length 254 puts the next length at
// byte 255, where no data can follow, so that record is empty.
INSTANTIATE_TEST_SUITE_P(
    Sectors, VariableRecordsTest,
    testing::Values(RecordsCase{"TwoRecords", variableSector({"ONE", "TWO"}), {"ONE", "TWO"}},
                    // A blank line is a record of length 0; the records after it are still there.
                    RecordsCase{"BlankLineInTheMiddle",
                                variableSector({"ONE", "", "", "TWO"}),
                                {"ONE", "", "", "TWO"}},
                    RecordsCase{"MarkAtTheStart", withBytes({{0, 0xFF}, {1, 3}}), {}},
                    RecordsCase{"NothingButZeros", SectorBytes{}, {}},
                    RecordsCase{"ZeroTailWithoutMark", variableSector({"ONE"}, false), {"ONE"}},
                    RecordsCase{"RecordPastTheSectorEnd",
                                withBytes({{0, 249}, {250, 10}}),
                                {std::string(249, '\0'), std::string(5, '\0')}},
                    RecordsCase{"LengthPointsPastTheEnd",
                                withBytes({{0, 254}, {255, 200}, {1, 'A'}}),
                                {"A" + std::string(253, '\0'), std::string()}}),
    [](const auto& info) { return info.param.Name; });

TEST(FixedRecordsTest, FillEachSectorWithWholeRecords) {
    SectorBytes sector{};
    sector.fill('x');
    // Three records take 240 bytes; the remaining 16 are too few for another and are not shown.
    EXPECT_EQ(FixedSectorRecords(sector, 80).size(), 3u);
    EXPECT_EQ(FixedSectorRecords(sector, 128).size(), 2u);
    EXPECT_EQ(FixedSectorRecords(sector, 64).size(), 4u);
    EXPECT_EQ(FixedSectorRecords(sector, 255).size(), 1u);
    EXPECT_TRUE(FixedSectorRecords(sector, 0).empty()) << "a record length of 0 shows nothing";
}

TEST(FormatDV80Test, ShowsRecordsAsLinesReportingEachSector) {
    TellemLog log;
    const TTIFile file = FileOfSectors(
        {variableSector({".CE 1", "@A &B", "^"}), variableSector({"C"})}, kDisplayVariable, 80);
    // With the flag off, dot commands and style characters are plain text and no empty line is put
    // in front.
    EXPECT_EQ(texts(FormatDV80(file, false, log.sink())),
              (std::vector<std::string>{".CE 1", "@A &B", "^", "C"}));
    EXPECT_EQ(log.Texts, (std::vector<std::string>{"   converting sector 0..........",
                                                   "   converting sector 1..........",
                                                   "  conversion complete"}));
}

TEST(FormatDV80Test, ShowsFixedRecordsWholeSectorByWholeSector) {
    SectorBytes sector{};
    sector.fill(' ');
    std::copy_n("FIRST", 5, sector.begin());
    const TTIFile file = FileOfSectors({sector, sector}, kDisplayFixed, 80);
    EXPECT_TRUE(HasFixedRecords(file));
    // The flag is on, yet the result is 2 sectors of 3 records with no opening empty line: fixed
    // records are not treated as TI-Writer text.
    const TFormattedText lines = FormatDV80(file, true, {});
    ASSERT_EQ(lines.size(), 6u) << "the empty slots of the last sector are shown too";
    // Trailing blanks stay, so the line has the full 80 characters.
    EXPECT_EQ(lines[0].Text, "FIRST" + std::string(75, ' '));
    EXPECT_TRUE(lines[0].Bold.empty());
}

// The TI-Writer state carries from line to line and from sector to sector.
struct TIWriterCase {
    const char* Name;
    std::vector<std::string> Records;
    std::vector<std::string> Lines;
};

void PrintTo(const TIWriterCase& c, std::ostream* os) {
    *os << c.Name;
}

class TIWriterTest : public testing::TestWithParam<TIWriterCase> {};

TEST_P(TIWriterTest, ShapesTheLinesAsTheCommandsSay) {
    EXPECT_EQ(texts(tiWriter(GetParam().Records)), GetParam().Lines);
}

// Centring puts half of the unused width in front: AB in 80 columns gets (80 - 2) / 2 = 39 blanks,
// and between margins 10 and 70 it gets (60 - 2) / 2 = 29. The count in .CE covers shown lines
// only and then runs out, so ABCDEF stays at the left. Spacing 2 adds a blank line before each
// record, and spacing 0 joins the record to the line before. The literal with \xC9 is split
// because B is a hexadecimal digit and would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Commands, TIWriterTest,
    testing::Values(
        TIWriterCase{"OpensWithAnEmptyLine", {"ONE", "TWO"}, {"", "ONE", "TWO"}},
        TIWriterCase{"CommandsAreHidden", {".XX", ".", "ONE"}, {"", "ONE"}},
        TIWriterCase{"CentreTwoOfThree",
                     {".CE 2", "AB", "ABCD", "ABCDEF"},
                     {"", std::string(39, ' ') + "AB", std::string(38, ' ') + "ABCD", "ABCDEF"}},
        TIWriterCase{"WidthFromBothMargins",
                     {".LM 10", ".RM 70", ".CE 1", "AB"},
                     {"", std::string(29, ' ') + "AB"}},
        TIWriterCase{
            "RightMarginAlone", {".RM 70", ".CE 1", "AB"}, {"", std::string(30, ' ') + "AB"}},
        TIWriterCase{"RightMarginNoNumber", {".RM X", ".CE 1", "AB"}, {"", "AB"}},
        TIWriterCase{
            "SeveralCommandsInOneLine", {".CE 1;.LS 2", "AB"}, {"", std::string(39, ' ') + "AB"}},
        TIWriterCase{"LowerCaseIsHiddenAndIgnored", {".ce 1", "AB"}, {"", "AB"}},
        TIWriterCase{"DoubleSpacing", {".LS 2", "ONE", "TWO"}, {"", "", "ONE", "", "TWO"}},
        TIWriterCase{"NoSpacingContinuesTheLine", {"ONE", ".LS 0", "TWO"}, {"", "ONETWO"}},
        TIWriterCase{"HugeSpacingIsBounded",
                     {".LS 2000000000", "A"},
                     [] {
                         // The opening empty line and 255 line advances make 256 lines, with the
                         // text on the last.
                         std::vector<std::string> lines(256);
                         lines.back() = "A";
                         return lines;
                     }()},
        TIWriterCase{"HugeWidthIsBounded",
                     {".RM 2000000000", ".CE 1", "A"},
                     {"", std::string(255, ' ') + "A"}},
        TIWriterCase{"ControlCharactersDropped",
                     {"A\x01\x7F\xC9"
                      "B"},
                     {"", "AB"}},
        TIWriterCase{"CaretPlainOutsideStyles", {"A^B"}, {"", "A^B"}}),
    [](const auto& info) { return info.param.Name; });

TEST(TIWriterTest, MarksBoldAndItalicWords) {
    const TFormattedText lines = tiWriter({"THE @BIG DOG", "@A^B C", "@A&B C", "@X @Y", "&I"});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].Text, "THE BIG DOG");
    // Positions count in the shown text, where the "@" is gone: "THE " is 4 characters, and the
    // blank after BIG ends the run.
    EXPECT_EQ(lines[1].Bold, (std::vector<TStyleRun>{{4, 3}}));
    // The caret is a blank inside the bold run, which it does not end.
    EXPECT_EQ(lines[2].Text, "A B C");
    EXPECT_EQ(lines[2].Bold, (std::vector<TStyleRun>{{0, 3}}));
    // One blank ends the bold run only; italic runs on to the line's end.
    EXPECT_EQ(lines[3].Text, "AB C");
    EXPECT_EQ(lines[3].Bold, (std::vector<TStyleRun>{{0, 2}}));
    EXPECT_EQ(lines[3].Italic, (std::vector<TStyleRun>{{1, 3}}));
    // A second "@" replaces the first run: X is plain.
    EXPECT_EQ(lines[4].Text, "X Y");
    EXPECT_EQ(lines[4].Bold, (std::vector<TStyleRun>{{2, 1}}));
    EXPECT_EQ(lines[5].Italic, (std::vector<TStyleRun>{{0, 1}}));
}

TEST(TIWriterTest, CentringShiftsTheRuns) {
    const TFormattedText lines = tiWriter({".CE 1", "@AB"});
    ASSERT_EQ(lines.size(), 2u);
    // The run moves by the 39 blanks put in front. The width is that of AB without its "@";
    // counting it would give 38.
    EXPECT_EQ(lines[1].Bold, (std::vector<TStyleRun>{{39, 2}}));
}

// A header claiming 65,535 sectors of one-byte records would give 16 million lines: the
// formatter stops at its most lines and says so.
TEST(FormatDV80Test, StopsAtItsMostLines) {
    TTIFile file = FileOfSectors({}, kDisplayFixed, 1);
    file.Header.Sectors = 65535;
    // The list is made as long as the header claims, so that the line limit ends the work and not
    // a lack of sectors.
    file.SectorList.assignZeroed(65535);
    TellemLog log;
    const TFormattedText lines = FormatDV80(file, false, log.sink());
    EXPECT_EQ(lines.size(), kMostFormattedLines);
    EXPECT_EQ(log.Texts.back(), "  conversion stopped at 100000 lines");
    // 100,000 / 256 is 390 in whole numbers, so the limit falls within the 391st sector: 391
    // sector messages and the closing one.
    EXPECT_EQ(log.Texts.size(), kMostFormattedLines / 256 + 2) << "it stops converting there";
}

TEST(ParseDotCommandTest, TakesFallbacksForArgumentsThatAreNoNumber) {
    // One state goes through the calls below, so a field keeps its value until a command sets it.
    // A result of false means the line was a command and is hidden; true means it is text.
    TTIWriterState state;
    EXPECT_FALSE(ParseDotCommand(".CE", state)) << "three characters: hidden, no effect";
    EXPECT_EQ(state.CentreCount, 0);
    EXPECT_FALSE(ParseDotCommand(".CE x", state));
    EXPECT_EQ(state.CentreCount, 1);
    EXPECT_FALSE(ParseDotCommand(".LS  3 ", state));
    EXPECT_EQ(state.LineSpacing, 3);
    EXPECT_FALSE(ParseDotCommand(".LM -2", state));
    EXPECT_EQ(state.LeftMargin, -2);
    // A command counts only when the dot is the line's first character.
    EXPECT_TRUE(ParseDotCommand("TEXT .CE 4", state));
    EXPECT_TRUE(ParseDotCommand("", state));
}

}  // namespace
}  // namespace sw
