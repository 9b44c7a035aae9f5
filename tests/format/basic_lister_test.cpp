#include "format/basic_lister.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "files/content_rules.h"
#include "format/format_choice.h"
#include "support/test_support.h"

namespace sw {
namespace {

using demo::BasicProgramImage;
using demo::TBasicLine;
using test::FileOfBytes;
using test::TellemLog;
using namespace basic_token;
using namespace std::string_literals;

// Without a log the lister gets an empty Tellem, so it has to work when nobody listens to its
// texts.
std::vector<std::string> list(const std::vector<TBasicLine>& lines, TellemLog* log = nullptr) {
    const TTIFile file = FileOfBytes(BasicProgramImage(lines), status::kProgram);
    return ListBasicProgram(file, log != nullptr ? log->sink() : Tellem()).Lines;
}

// Taking int lets tokens, characters and plain numbers stand in one list; a value above 255 would
// be cut to its low byte.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (const int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

struct LineCase {
    const char* Name;
    std::vector<std::uint8_t> Tokens;
    std::string Listed;  // the text after "10 "
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.Name;
}

class BasicLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(BasicLineTest, ListsAsTheTokensSpellIt) {
    EXPECT_EQ(list({{10, GetParam().Tokens}}), std::vector<std::string>{"10 " + GetParam().Listed});
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, BasicLineTest,
    testing::Values(
        LineCase{"LineReferenceInFive", bytes({kGoto, kLineNumber, 0, 100}), "GOTO  100"},
        LineCase{"GoAndToApart", bytes({kGo, kTo, kLineNumber, 0, 100}), "GO TO   100"},
        LineCase{"QuotedString", bytes({kPrint, kQuoted, 2, 'H', 'I'}), "PRINT \"HI\""},
        LineCase{"EmptyQuotedString", bytes({kPrint, kQuoted, 0}), "PRINT \"\""},
        LineCase{"QuotationMarksInsideAString",
                 bytes({kPrint, kQuoted, 6, 'S', ' ', '"', 'H', '"', ' '}),
                 "PRINT \"S \"\"H\"\" \""},
        LineCase{"StringOfOneQuotationMark", bytes({kPrint, kQuoted, 1, '"'}), "PRINT \"\"\"\""},
        LineCase{"UnquotedNumber", bytes({'A', kEquals, kUnquoted, 1, '1'}), "A = 1"},
        LineCase{"CallName", bytes({kCall, kUnquoted, 5, 'C', 'L', 'E', 'A', 'R'}), "CALL CLEAR"},
        // A string's bytes are characters, whatever their code.
        LineCase{"KeywordByteInsideAString", bytes({kPrint, kQuoted, 3, 'A', kPrint, 'B'}),
                 "PRINT \"A\x9C"
                 "B\""},
        LineCase{"ZeroInsideAString", bytes({kPrint, kQuoted, 3, 'A', 0, 'B', kDoubleColon, kEnd}),
                 "PRINT \"A\0B\" ::  END"s},
        LineCase{"ZeroAndHighBytesInsideAnUnquotedString",
                 bytes({kData, kUnquoted, 3, 0, 0xC7, 0xC9, kComma, kUnquoted, 1, '1'}),
                 "DATA \0\xC7\xC9,1"s},
        LineCase{"MinusHasNoBlankAfter", bytes({'A', kEquals, kMinus, kUnquoted, 1, '1'}),
                 "A =  -1"},
        LineCase{"ParenthesesAndFunction",
                 bytes({'X', kEquals, kLength, kOpenParenthesis, 'A', '$', kCloseParenthesis}),
                 "X =  LEN(A$)"},
        LineCase{"ExtendedDialect",
                 bytes({kDisplay,
                        kAt,
                        kOpenParenthesis,
                        kUnquoted,
                        1,
                        '1',
                        kComma,
                        kUnquoted,
                        1,
                        '1',
                        kCloseParenthesis,
                        kSize,
                        kOpenParenthesis,
                        kUnquoted,
                        1,
                        '5',
                        kCloseParenthesis,
                        kColon,
                        'A',
                        '$',
                        kDoubleColon,
                        kSubexit,
                        kTailRemark,
                        'X'}),
                 "DISPLAY  AT(1,1)  SIZE (5) :A$ ::  SUBEXIT !X"},
        LineCase{"ThenLineNumber",
                 bytes({kIf, 'K', kEquals, kUnquoted, 2, '8', '3', kThen, kLineNumber, 2, 0x1C}),
                 "IF K = 83 THEN   540"},
        LineCase{"NoTokens", {}, ""}),
    [](const auto& info) { return info.param.Name; });

// The text pointer of table entry `entry` (the table holds the highest line number first).
void setPointer(std::vector<std::uint8_t>& image, std::size_t entry, int pointer) {
    image[8 + 4 * entry + 2] = static_cast<std::uint8_t>(pointer >> 8);
    image[8 + 4 * entry + 3] = static_cast<std::uint8_t>(pointer & 0xFF);
}
int pointerOf(const std::vector<std::uint8_t>& image, std::size_t entry) {
    return image[8 + 4 * entry + 2] << 8 | image[8 + 4 * entry + 3];
}

struct ProgramCase {
    const char* Name;
    std::vector<TBasicLine> Lines;
    // Changes the saved image as a real program or a damaged one has it.
    void (*Change)(std::vector<std::uint8_t>& image);
    std::vector<std::string> Listed;
    std::vector<std::string> Notes;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.Name;
}

class BasicProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(BasicProgramTest, ListsEachEntrysTextAtItsPointer) {
    std::vector<std::uint8_t> image = BasicProgramImage(GetParam().Lines);
    GetParam().Change(image);
    const TBasicListing listing = ListBasicProgram(FileOfBytes(image, status::kProgram), {});
    EXPECT_EQ(listing.Lines, GetParam().Listed);
    EXPECT_EQ(listing.Notes, GetParam().Notes);
}

void unchanged(std::vector<std::uint8_t>&) {}

INSTANTIATE_TEST_SUITE_P(
    Programs, BasicProgramTest,
    testing::Values(
        // A 0 inside the first line's string ends neither that line nor shifts the next.
        ProgramCase{"ZeroInAStringShiftsNothing",
                    {{10, bytes({kPrint, kQuoted, 2, 0, 'X'})}, {20, bytes({kEnd})}},
                    unchanged,
                    {"10 PRINT \"\0X\""s, "20 END"},
                    {}},
        // Lines 20 and 40 share line 10's text, as a real loader's remark lines do; the text
        // after the program is never read.
        ProgramCase{"SharedTexts",
                    {{10, bytes({kTailRemark, '*'})},
                     {20, bytes({'X'})},
                     {30, bytes({kEnd})},
                     {40, bytes({'Y'})}},
                    [](std::vector<std::uint8_t>& image) {
                        const int first = pointerOf(image, 3);  // line 10
                        setPointer(image, 0, first);            // line 40
                        setPointer(image, 2, first);            // line 20
                    },
                    {"10 !*", "20 !*", "30 END", "40 !*"},
                    {}},
        // Texts in another order than the table's, as cassette programs keep them.
        ProgramCase{"TextsOutOfOrder",
                    {{10, bytes({'A'})}, {20, bytes({'B'})}, {30, bytes({'C'})}},
                    [](std::vector<std::uint8_t>& image) {
                        const int ten = pointerOf(image, 2);
                        setPointer(image, 2, pointerOf(image, 0));
                        setPointer(image, 0, ten);
                    },
                    {"10 C", "20 B", "30 A"},
                    {}},
        ProgramCase{"PointerOutsideTheFile",
                    {{10, bytes({kEnd})}, {20, bytes({kEnd})}},
                    [](std::vector<std::uint8_t>& image) { setPointer(image, 0, 0xFFF0); },
                    {"10 END", "20 "},
                    {"Line 20: its text at >FFF0 lies outside the file"}},
        ProgramCase{"PointerBeforeTheTable",
                    {{10, bytes({kEnd})}},
                    [](std::vector<std::uint8_t>& image) { setPointer(image, 0, 0x0100); },
                    {"10 "},
                    {"Line 10: its text at >0100 lies outside the file"}},
        // The header's words bound the table, whatever the line numbers.
        ProgramCase{"TableBoundsFromTheHeader",
                    {{10, bytes({kEnd})}, {20, bytes({kRem})}, {30, bytes({kReturn})}},
                    [](std::vector<std::uint8_t>& image) {
                        // The table's last address moved down by one entry: line 10 is gone.
                        const int last = (image[2] << 8 | image[3]) - 4;
                        image[2] = static_cast<std::uint8_t>(last >> 8);
                        image[3] = static_cast<std::uint8_t>(last & 0xFF);
                    },
                    {"20 REM", "30 RETURN"},
                    {}},
        // A table its bounds leave empty lists nothing, and says so.
        ProgramCase{"TableLastBeforeFirst",
                    {{10, bytes({kEnd})}},
                    [](std::vector<std::uint8_t>& image) { image[2] = image[3] = 0; },
                    {},
                    {"No program line could be read"}}),
    [](const auto& info) { return info.param.Name; });

// A table claiming more entries than the file holds ends with the file's data.
TEST(BasicListerTest, ATableLargerThanTheFileEndsWithIt) {
    std::vector<std::uint8_t> image(256, 0);
    image[2] = 0xFF;  // the table's last byte at >FFFF, its first at >0000
    image[3] = 0xFF;
    for (std::size_t entry = 0; entry < 62; ++entry) {
        image[8 + 4 * entry + 1] = static_cast<std::uint8_t>(62 - entry);
    }
    const TBasicListing listing = ListBasicProgram(FileOfBytes(image, status::kProgram), {});
    ASSERT_EQ(listing.Lines.size(), 62u);
    EXPECT_EQ(listing.Lines.front(), "1 ");
    EXPECT_EQ(listing.Lines.back(), "62 ");
}

TEST(BasicListerTest, PairsTextsByPointerAndListsByNumber) {
    // The texts stand in memory in the order 30, 10, 20.
    TellemLog log;
    EXPECT_EQ(list({{30, bytes({kEnd})}, {10, bytes({kRem, 'A'})}, {20, bytes({kPrint})}}, &log),
              (std::vector<std::string>{"10 REM A", "20 PRINT", "30 END"}));
    EXPECT_EQ(log.Texts, std::vector<std::string>{"   Formatted 3 lines..."});
}

// A line text, a string and a line reference that cross a sector's end continue in the next.
TEST(BasicListerTest, SectorEndsNeitherSplitNorDropAByte) {
    // Eight leading bytes, two table entries and this filler make 8 + 8 + 230 = 246 bytes, so the
    // 27 bytes of the second line's tokens run over the sector end at 256.
    std::vector<std::uint8_t> filler(230, 'A');
    std::vector<std::uint8_t> crossing = bytes({kPrint, kQuoted, 20});
    for (int i = 0; i < 20; ++i) {
        crossing.push_back(static_cast<std::uint8_t>('a' + i));
    }
    crossing.insert(crossing.end(), {kGoto, kLineNumber, 0x01, 0x2C});
    const std::vector<std::string> lines = list({{10, filler}, {20, crossing}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "20 PRINT \"abcdefghijklmnopqrst\" GOTO  300");
    // Guards the test itself: an image that fitted into one sector would pass without crossing
    // anything.
    EXPECT_GT(BasicProgramImage({{10, filler}, {20, crossing}}).size(), 256u);
}

// kUnquoted and kLineNumber have no text because what follows them is what gets listed, whereas
// kQuoted gives the quotation mark itself.
TEST(BasicTokenTextTest, GivesTheTableOfKeywordsAndCharacters) {
    EXPECT_EQ(BasicTokenText(0), "");
    EXPECT_EQ(BasicTokenText(kUnquoted), "");
    EXPECT_EQ(BasicTokenText(kLineNumber), "");
    EXPECT_EQ(BasicTokenText(255), "");
    EXPECT_EQ(BasicTokenText(kQuoted), "\"");
    EXPECT_EQ(BasicTokenText('A'), "A");
    EXPECT_EQ(BasicTokenText(128), "\x80");
    // These codes have no keyword and come out as the single byte they are, not as an empty text.
    for (const int own : {171, 175, 185, 198, 226, 231, 242}) {
        EXPECT_EQ(BasicTokenText(static_cast<std::uint8_t>(own)),
                  std::string(1, static_cast<char>(own)))
            << own;
    }
    // The blanks are part of the texts and differ from token to token: " AT" has none at its end,
    // which is why the listing above shows "AT(1,1)" without a gap.
    EXPECT_EQ(BasicTokenText(0xDD), " PI ");
    EXPECT_EQ(BasicTokenText(0xF0), " AT");
    EXPECT_EQ(BasicTokenText(0xFE), " VALIDATE ");
    EXPECT_EQ(BasicTokenText(0x81), " ELSE ");
}

// The file a diskette would hold for `contents`, read.
TTIFile fileOf(const TFileToAdd& contents) {
    return test::FileOfSectors(contents.Sectors, contents.Header.StatusFlag,
                               contents.Header.RecSize);
}

// A program of many lines (the long form spreads it over several records, splitting lines
// between them), with strings, quotation marks, line numbers and a line of 160 token bytes, the
// longest a merge record holds.
std::vector<TBasicLine> programOfEveryKind() {
    std::vector<TBasicLine> lines;
    for (int n = 1; n <= 60; ++n) {
        lines.push_back({n * 10, bytes({kPrint, kQuoted, 3, 'A', '"', 'B', kSemicolon, 'N'})});
    }
    lines.push_back({700, bytes({kGoto, kLineNumber, 0x00, 0x0A})});
    std::vector<std::uint8_t> longLine = {kRem};
    longLine.resize(160, 'X');
    lines.push_back({800, longLine});
    return lines;
}

// The long and merge forms of a program list exactly as its program image does.
TEST(BasicFormsTest, EachFormListsAsTheProgramImageDoes) {
    const std::vector<TBasicLine> lines = programOfEveryKind();
    const TBasicListing image =
        ListBasicProgram(FileOfBytes(BasicProgramImage(lines), status::kProgram), {});
    ASSERT_EQ(image.Lines.size(), lines.size());
    const struct {
        const char* Name;
        TTIFile File;
        TBasicForm Form;
    } forms[] = {{"long", fileOf(demo::LongFormProgram(lines)), TBasicForm::Long},
                 {"merge", fileOf(demo::MergeFormProgram(lines)), TBasicForm::Merge}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        EXPECT_EQ(RecordBasicForm(form.File), form.Form);
        TellemLog log;
        const TBasicListing listing = ListBasicProgram(form.File, log.sink());
        EXPECT_EQ(listing.Lines, image.Lines);
        EXPECT_TRUE(listing.Notes.empty()) << listing.Notes.front();
        EXPECT_EQ(log.Texts.back(), "   Formatted 62 lines...");
    }
    EXPECT_GT(demo::LongFormProgram(lines).Sectors.size(), 3u) << "the table spans records";
}

// A file that claims a form and breaks it lists what can be read and says what could not.
TEST(BasicFormsTest, BrokenFormsListWhatTheyCanAndSaySo) {
    const std::vector<std::uint8_t> print = bytes({kPrint, 'A'});
    TFileToAdd cutShort = demo::LongFormProgram(programOfEveryKind());
    cutShort.Sectors.pop_back();
    TFileToAdd noEndByte =
        VariableRecordsFile({"\x00\x0A"s + static_cast<char>(kPrint) + "A\0"s,
                             "\x00\x14"s + static_cast<char>(kPrint) + "B", "\xFF\xFF"},
                            163, false);
    const struct {
        const char* Name;
        TTIFile File;
        std::vector<std::string> Lines;  // the first ones, at most three
        std::string Note;                // the first note
    } cases[] = {
        {"merge without its end record",
         fileOf(demo::MergeFormProgram({{10, print}, {20, print}}, false)),
         {"10 PRINT A", "20 PRINT A"},
         "The file ends without the merge form's end record (>FFFF)"},
        {"merge record without its end byte",
         fileOf(noEndByte),
         {"10 PRINT A", "20 PRINT B"},
         "Record 2 (line 20) ends without its end byte"},
        {"merge line given again",
         fileOf(demo::MergeFormProgram({{20, print}, {10, print}, {20, bytes({kEnd})}})),
         {"10 PRINT A", "20 END"},
         ""},
        {"long form cut short",
         fileOf(cutShort),
         {"10 PRINT \"A\"\"B\";N", "20 PRINT \"A\"\"B\";N", "30 PRINT \"A\"\"B\";N"},
         "Line 800: its text at >37"},
        {"no line at all",
         FileOfBytes(std::vector<std::uint8_t>(300, 'x'), 0x00, 80),
         {},
         "No program line could be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBasicListing listing = ListBasicProgram(c.File, {});
        ASSERT_GE(listing.Lines.size(), c.Lines.size());
        EXPECT_EQ(std::vector<std::string>(
                      listing.Lines.begin(),
                      listing.Lines.begin() + static_cast<std::ptrdiff_t>(c.Lines.size())),
                  c.Lines);
        if (c.Note.empty()) {
            EXPECT_TRUE(listing.Notes.empty());
        } else {
            ASSERT_FALSE(listing.Notes.empty());
            EXPECT_EQ(listing.Notes.front().rfind(c.Note, 0), 0u) << listing.Notes.front();
        }
    }
}

// The form is known by the file's type and its first record; the content rules then make
// the listing the file's first rendering.
TEST(BasicFormsTest, TheFormIsKnownByTypeAndFirstRecord) {
    const std::vector<TBasicLine> lines = {{10, bytes({kPrint, 'A'})}};
    const struct {
        const char* Name;
        TTIFile File;
        std::optional<TBasicForm> Form;
        TRendering Rendering;
    } cases[] = {
        {"program image", FileOfBytes(BasicProgramImage(lines), status::kProgram), std::nullopt,
         TRendering::Basic},
        {"long form", fileOf(demo::LongFormProgram(lines)), TBasicForm::Long, TRendering::Basic},
        {"merge form", fileOf(demo::MergeFormProgram(lines)), TBasicForm::Merge, TRendering::Basic},
        {"INT/VAR 254 of other records", fileOf(VariableRecordsFile({"\x05\x04HELLO"}, 254, true)),
         std::nullopt, TRendering::Text},
        {"INT/VAR 254 whose ten-byte record lacks >ABCD",
         fileOf(VariableRecordsFile({"0123456789"}, 254, true)), std::nullopt, TRendering::Text},
        {"DIS/VAR 163 of text", fileOf(VariableRecordsFile({"HELLO THERE"}, 163, false)),
         std::nullopt, TRendering::Text},
        {"DIS/VAR 80 holding a merge line", fileOf([&] {
             TFileToAdd file = demo::MergeFormProgram(lines);
             file.Header.RecSize = 80;
             return file;
         }()),
         std::nullopt, TRendering::TIWriter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTIFile file = c.File;
        EXPECT_EQ(RecordBasicForm(file), c.Form);
        RunContentTests(file);
        EXPECT_EQ(DefaultRendering(file), c.Rendering);
    }
}

}  // namespace
}  // namespace sw
