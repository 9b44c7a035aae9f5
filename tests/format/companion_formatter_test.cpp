/*
 * Feeds hand-built sector images to the Companion formatter and compares the finished lines by
 * text, alignment and italic runs. A case's bytes go through companionSector, which frames them as
 * one record, and then through format, which wraps the sectors into a file and returns its lines.
 * The table of cases uses a single sector each; the separate tests cover what carries over between
 * sectors, the progress messages and the line limit.
 */
#include "format/companion_formatter.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace sw {
namespace {

using test::FileOfSectors;
using test::TellemLog;

constexpr int kInternalVariable = status::kInternal | status::kVariable;

// Document bytes; a string stands for its characters.
struct Bytes {
    std::vector<std::uint8_t> Values;
    // An int becomes one byte, a string its characters without the closing zero. So 1 is a control
    // byte, while "1" is the digit 0x31.
    Bytes(std::initializer_list<std::variant<int, const char*>> parts) {
        for (const auto& part : parts) {
            if (const int* value = std::get_if<int>(&part)) {
                Values.push_back(static_cast<std::uint8_t>(*value));
            } else {
                for (const char* c = std::get<const char*>(part); *c != '\0'; ++c) {
                    Values.push_back(static_cast<std::uint8_t>(*c));
                }
            }
        }
    }
};

// One record per sector, as Companion writes: the record length, the string length, the
// document bytes and 255.
SectorBytes companionSector(const std::vector<std::uint8_t>& document, bool endMark = true) {
    SectorBytes sector{};
    // The record counts the string length byte too, hence one more. For "A", 0x82 the sector
    // starts 3, 2, 'A', 0x82, and 255 follows.
    sector[0] = static_cast<std::uint8_t>(document.size() + 1);
    sector[1] = static_cast<std::uint8_t>(document.size());
    std::copy(document.begin(), document.end(), sector.begin() + 2);
    if (endMark) {
        // The index must stay below 256, so a marked document can have at most 253 bytes; one of
        // 254 fills the sector and needs endMark false.
        sector[2 + document.size()] = 0xFF;
    }
    return sector;
}

TFormattedText format(const std::vector<SectorBytes>& sectors, TellemLog* log = nullptr) {
    return FormatCompanion(FileOfSectors(sectors, kInternalVariable, 254),
                           log != nullptr ? log->sink() : Tellem());
}

// The defaults let a case give only the text for a left-aligned line without italics. A run is a
// start and a length, so {1, 1} is the second character alone.
struct Expected {
    std::string Text;
    TAlignment Alignment = TAlignment::Left;
    std::vector<TStyleRun> Italic = {};
};

struct DocumentCase {
    const char* Name;
    Bytes Document;
    std::vector<Expected> Lines;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// a dump of its bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.Name;
}

class CompanionDocumentTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(CompanionDocumentTest, FinishesTheLinesTheCodesSay) {
    const TFormattedText lines = format({companionSector(GetParam().Document.Values)});
    // A fatal check, because the loop uses one index for both lists and would run past the shorter
    // one.
    ASSERT_EQ(lines.size(), GetParam().Lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Text, GetParam().Lines[i].Text) << "line " << i;
        EXPECT_EQ(lines[i].Alignment, GetParam().Lines[i].Alignment) << "line " << i;
        EXPECT_EQ(lines[i].Italic, GetParam().Lines[i].Italic) << "line " << i;
    }
}

const TAlignment kCentre = TAlignment::Centre;
const std::string kIndent(32, ' ');

// Codes 0x81 and 0x84 finish the line before them. After "A", 0x82 the open line is empty, so 0x81
// leaves a blank line before the centred T; at the very start 0x81 adds none. A final 0x82 opens
// one more, empty line. Character code 65601 wraps at 65536 to 65, "A", while 300 is no byte value
// and shows nothing. Inside italics 0x82 is kept as a character and ends no line, which is why
// that run is 3 long.
INSTANTIATE_TEST_SUITE_P(
    Codes, CompanionDocumentTest,
    testing::Values(
        DocumentCase{"HeadingAtTheStart",
                     {0x81, "TITLE", 0x82, "Body", 0x82},
                     {{"TITLE", kCentre}, {"Body"}, {""}}},
        DocumentCase{"CentreAfterAParagraph",
                     {"A", 0x82, 0x81, "T", 0x82},
                     {{"A"}, {""}, {"T", kCentre}, {""}}},
        DocumentCase{"SecondCentreKeepsCentring",
                     {0x81, "ONE", 0x81, "TWO", 0x82},
                     {{"ONE", kCentre}, {"TWO", kCentre}, {""}}},
        DocumentCase{"ParagraphAndBlankLine", {"ONE", 0x83, "TWO"}, {{"ONE"}, {""}, {"TWO"}}},
        DocumentCase{"EndOfLine", {"ONE", 0x88, "TWO"}, {{"ONE"}, {"TWO"}}},
        DocumentCase{"IndentOf32", {0x84, "X"}, {{""}, {kIndent + "X"}}},
        DocumentCase{"IndentCommand", {0x8C, "M5", 0x84, "X"}, {{""}, {"     X"}}},
        DocumentCase{"IndentCommandLowerCase", {0x8C, "m2", 0x84, "X"}, {{""}, {"  X"}}},
        DocumentCase{"IndentCommandWithoutValue", {0x8C, "M", 0x84, "X"}, {{""}, {kIndent + "X"}}},
        DocumentCase{"OverlongCommandValue",
                     {0x8C, "M5", 0x8C, "M99999999999", 0x84, "X"},
                     {{""}, {"     X"}}},
        DocumentCase{"IndentWiderThanALine", {0x8C, "M300", 0x84, "X"}, {{""}, {kIndent + "X"}}},
        DocumentCase{"OtherCommandsNoEffect", {0x8C, "L12", "A"}, {{"A"}}},
        DocumentCase{"CommandLetterIsAnyByte", {0x8C, "1", "2A"}, {{"A"}}},
        DocumentCase{"CharacterCode", {0x8E, "65", "B"}, {{"AB"}}},
        DocumentCase{"CharacterCodeWithoutDigits", {0x8E, "X"}, {{"X"}}},
        DocumentCase{"CharacterCodeTooLong", {0x8E, "123456789012", "Q"}, {{"Q"}}},
        DocumentCase{"CharacterCodeBeyondTheTI", {0x8E, "300", "Q"}, {{"Q"}}},
        DocumentCase{"CharacterCodeModulo", {0x8E, "65601", "Q"}, {{"AQ"}}},
        DocumentCase{"SkipNumber", {0x8D, "123", "B"}, {{"B"}}},
        DocumentCase{"CharacterCodeOpenAtTheEnd", {"A", 0x8E, "66"}, {{"A"}}},
        DocumentCase{"CommandOpenAtTheEnd", {"A", 0x8C, "M5"}, {{"A"}}},
        DocumentCase{"Blanks", {"A", 0x80, "B", 0x89, "C"}, {{"A B C"}}},
        DocumentCase{"Tab", {"A", 0x8B, "B"}, {{"A\tB"}}},
        DocumentCase{"ControlBytesDropped", {"A", 1, 31, 0x87, 0x8F, 0xFE, "B"}, {{"AB"}}},
        DocumentCase{"ItalicRun",
                     {"A", 0x85, "B", 0x86, "C", 0x82},
                     {{"ABC", TAlignment::Left, {{1, 1}}}, {""}}},
        DocumentCase{"ItalicKeepsEveryByte",
                     {0x85, "B", 0x80, 0x82, 0x86},
                     {{"B \x82", TAlignment::Left, {{0, 3}}}}},
        DocumentCase{"ItalicNeverClosed", {"A", 0x85, "B"}, {{"AB", TAlignment::Left, {{1, 1}}}}},
        DocumentCase{"Empty", {}, {{""}}}),
    [](const auto& info) { return info.param.Name; });

// Modes and pending text carry over sector ends; a sector's 255 ends its part, its last
// byte when it has none, and its two framing bytes are never read as text.
TEST(CompanionFormatterTest, ModesCarryAcrossSectors) {
    TellemLog log;
    // Italic opens before B in sector 0 and closes after C in sector 1, giving one run of 2. The
    // character code's digits are split as well: 6 and 6 join to 66, "B", once the E ends the
    // number.
    const TFormattedText lines = format({companionSector(Bytes{"A", 0x85, "B"}.Values),
                                         companionSector(Bytes{"C", 0x86, "D", 0x8E, "6"}.Values),
                                         companionSector(Bytes{"6", "E"}.Values)},
                                        &log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "ABCDBE");
    EXPECT_EQ(lines[0].Italic, (std::vector<TStyleRun>{{1, 2}}));
    EXPECT_EQ(log.Texts, (std::vector<std::string>{
                             "   converting sector 0 byte 1", "   converting sector 1 byte 1",
                             "   converting sector 2 byte 1", "  conversion complete"}));

    // With no 255 in it, the sector gives 256 - 2 = 254 characters. L and S differ from the
    // filler, so they would show if the framing were read as text. In the next sector 255 comes
    // first, so Z is not reached.
    SectorBytes full{};
    full.fill('x');
    full[0] = 'L';
    full[1] = 'S';
    const TFormattedText unmarked = format({full, companionSector(Bytes{0xFF, "Z"}.Values)});
    ASSERT_EQ(unmarked.size(), 1u);
    EXPECT_EQ(unmarked[0].Text, std::string(254, 'x'));
}

TEST(CompanionFormatterTest, StopsAtItsMostLines) {
    // 500 sectors of 252 paragraph ends would make 126,000 lines, enough to pass the limit.
    std::vector<SectorBytes> sectors(500, companionSector(std::vector<std::uint8_t>(252, 0x82)));
    TellemLog log;
    const TFormattedText lines = format(sectors, &log);
    EXPECT_EQ(lines.size(), kMostFormattedLines);
    EXPECT_EQ(log.Texts.back(), "  conversion stopped at 100000 lines");
}

}  // namespace
}  // namespace sw
