/*
 * Builds tokenized BASIC programs in memory and checks the text ListBasicProgram makes of them.
 * The program image starts with eight bytes, followed by a table of four-byte entries, each a line
 * number and a text pointer with the high byte first; the line texts come after it. Most tests use
 * list, which runs BasicProgramImage, FileOfBytes and the lister in turn. Those for damaged or odd
 * tables change the image bytes directly before listing. The last test looks at the token texts on
 * their own.
 */
#include "format/basic_lister.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "support/test_support.h"

namespace sw {
namespace {

using demo::BasicProgramImage;
using demo::TBasicLine;
using test::FileOfBytes;
using test::TellemLog;
using namespace basic_token;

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

// Name also becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores, as GoogleTest demands.
struct LineCase {
    const char* Name;
    std::vector<std::uint8_t> Tokens;
    const char* Listed;  // the text after "10 "
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.Name;
}

class BasicLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(BasicLineTest, ListsAsTheTokensSpellIt) {
    EXPECT_EQ(list({{10, GetParam().Tokens}}),
              std::vector<std::string>{std::string("10 ") + GetParam().Listed});
}

// A string token is followed by a length and that many bytes, a line reference by two bytes with
// the high one first: 2, 0x1C is 2 * 256 + 28 = 540. Quotation marks inside a string are doubled,
// and a keyword token there is still spelled out. Double blanks are expected, not slips: the token
// texts bring their own blanks, and neighbours are joined without merging them.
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
        LineCase{"KeywordInsideAString", bytes({kPrint, kQuoted, 3, 'A', kPrint, 'B'}),
                 "PRINT \"A PRINT B\""},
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

TEST(BasicListerTest, PairsTextsByPointerAndListsByNumber) {
    // The texts stand in memory in the order 30, 10, 20.
    TellemLog log;
    EXPECT_EQ(list({{30, bytes({kEnd})}, {10, bytes({kRem, 'A'})}, {20, bytes({kPrint})}}, &log),
              (std::vector<std::string>{"10 REM A", "20 PRINT", "30 END"}));
    EXPECT_EQ(log.Texts, std::vector<std::string>{"   Formatted 3 lines..."});
}

TEST(BasicListerTest, ATableStartingAt40000ListsNothing) {
    std::vector<std::uint8_t> image = BasicProgramImage({{10, bytes({kEnd})}});
    // Bytes 8 and 9 are the line number of the first table entry: 40000 is 0x9C40, so 0x9C goes
    // first and 0x40 after it. An empty listing still reports its count.
    image[8] = 40000 >> 8;
    image[9] = 40000 & 0xFF;
    TellemLog log;
    EXPECT_TRUE(ListBasicProgram(FileOfBytes(image, status::kProgram), log.sink()).Lines.empty());
    EXPECT_EQ(log.Texts, std::vector<std::string>{"   Formatted 0 lines..."});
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

// A table that fills the data ends with it; the line texts then lie beyond the data and are
// empty: nothing is read past the file's last sector.
TEST(BasicListerTest, ATableFillingTheDataEndsWithIt) {
    // After the eight leading bytes, 248 remain, which is just 62 entries of four bytes, with no
    // room for an end mark or a text. The numbers fall from 62 to 1 through the table, yet the
    // listing runs upwards.
    std::vector<std::uint8_t> image(256, 0);
    for (int entry = 0; entry < 62; ++entry) {
        image[8 + 4 * static_cast<std::size_t>(entry) + 1] = static_cast<std::uint8_t>(62 - entry);
    }
    const std::vector<std::string> lines =
        ListBasicProgram(FileOfBytes(image, status::kProgram), {}).Lines;
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines.front(), "1 ");
    EXPECT_EQ(lines.back(), "62 ");
}

// Where damaged text pointers repeat, the texts are paired as the exchange procedure pairs
// them, which keeps equal pointers in another order than a stable sort would.
TEST(BasicListerTest, RepeatedPointersPairAsTheExchangesDo) {
    std::vector<std::uint8_t> image = BasicProgramImage(
        {{10, bytes({'W'})}, {20, bytes({'X'})}, {30, bytes({'Y'})}, {40, bytes({'Z'})}});
    // Table order is 40, 30, 20, 10; their pointers become 5, 3, 3, 1.
    const int pointers[] = {5, 3, 3, 1};
    // Only the pointer half of each entry is changed, bytes 2 and 3; the line numbers in bytes 0
    // and 1 stay as built.
    for (std::size_t entry = 0; entry < 4; ++entry) {
        image[8 + 4 * entry + 2] = 0x30;
        image[8 + 4 * entry + 3] = static_cast<std::uint8_t>(pointers[entry]);
    }
    EXPECT_EQ(ListBasicProgram(FileOfBytes(image, status::kProgram), {}).Lines,
              (std::vector<std::string>{"10 W", "20 X", "30 Y", "40 Z"}));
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

}  // namespace
}  // namespace sw
