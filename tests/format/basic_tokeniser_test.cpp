#include "format/basic_tokeniser.h"

#include <gtest/gtest.h>

#include "format/basic_lister.h"
#include "support/test_support.h"

namespace sw {
namespace {

using namespace basic_token;

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (const int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

std::vector<std::uint8_t> text(const std::string& characters) {
    return {characters.begin(), characters.end()};
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a,
                                    const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What each kind of source becomes, after its line number.
TEST(BasicTokeniserTest, TurnsEachKindOfSourceIntoItsTokens) {
    const struct {
        const char* Source;
        std::vector<std::uint8_t> Tokens;
    } cases[] = {
        {"print a$", bytes({kPrint}) + text("A$")},
        {"PRINT 1.5;.5E3",
         bytes({kPrint, kUnquoted, 3, '1', '.', '5', kSemicolon, kUnquoted, 4}) + text(".5E3")},
        {"X=2E-3", text("X") + bytes({kEquals, kUnquoted, 4}) + text("2E-3")},
        {"PRINT \"SAY \"\"HI\"\"\"", bytes({kPrint, kQuoted, 8}) + text("SAY \"HI\"")},
        {"PRINT \"\\x80\\d255\"", bytes({kPrint, kQuoted, 2, 0x80, 0xFF})},
        {"A=1 :: B=2", text("A") + bytes({kEquals, kUnquoted, 1, '1', kDoubleColon}) + text("B") +
                           bytes({kEquals, kUnquoted, 1, '2'})},
        {"PRINT ::", bytes({kPrint, kDoubleColon})},
        {"PRINT : :", bytes({kPrint, kColon, kColon})},
        {"GOTO 100", bytes({kGoto, kLineNumber, 0, 100})},
        {"go to 20", bytes({kGo, kTo, kLineNumber, 0, 20})},
        {"ON X GOSUB 10,20", bytes({0x9B}) + text("X") +
                                 bytes({kGosub, kLineNumber, 0, 10, kComma, kLineNumber, 0, 20})},
        {"IF A THEN 10 ELSE 20",
         bytes({kIf}) + text("A") + bytes({kThen, kLineNumber, 0, 10, kElse, kLineNumber, 0, 20})},
        {"IF A THEN PRINT", bytes({kIf}) + text("A") + bytes({kThen, kPrint})},
        {"RUN \"DSK1.X\"", bytes({0xA9, kQuoted, 6}) + text("DSK1.X")},
        {"RUN 100", bytes({0xA9, kLineNumber, 0, 100})},
        {"call clear", bytes({kCall, kUnquoted, 5}) + text("CLEAR")},
        {"REM  Two Blanks ", bytes({kRem}) + text("  Two Blanks ")},
        {"CALL X ! tail: \"kept\"",
         bytes({kCall, kUnquoted, 1, 'X', kTailRemark}) + text(" tail: \"kept\"")},
        {"DATA 1, \"A,B\",,xyz", bytes({kData, kUnquoted, 1, '1', kComma, kQuoted, 3, 'A', ',', 'B',
                                        kComma, kComma, kUnquoted, 3}) +
                                     text("xyz")},
        {"IMAGE ###.##", bytes({0xA3, kUnquoted, 6}) + text("###.##")},
        {"DISPLAY AT(1,2)", bytes({kDisplay, kAt, kOpenParenthesis, kUnquoted, 1, '1', kComma,
                                   kUnquoted, 1, '2', kCloseParenthesis})},
        {"CALL MOTION(GO)", bytes({kCall, kUnquoted, 6}) + text("MOTION") +
                                bytes({kOpenParenthesis, kGo, kCloseParenthesis})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const TTokenisedBasic program = TokeniseBasic(std::string("10 ") + c.Source);
        ASSERT_TRUE(program.Errors.empty()) << program.Errors.front().text();
        ASSERT_EQ(program.Lines.size(), 1u);
        EXPECT_EQ(program.Lines[0].Number, 10);
        EXPECT_EQ(program.Lines[0].Tokens, c.Tokens);
    }
}

// Every keyword, operator and separator: written alone as source, it reads back as its own
// token, and the source spells it as the listing does (blanks aside).
TEST(BasicTokeniserTest, EveryTokenIsWrittenAndReadAsTheListingSpellsIt) {
    int tokens = 0;
    for (int b = 0x81; b <= 0xFE; ++b) {
        const auto token = static_cast<std::uint8_t>(b);
        if (token == kQuoted || token == kUnquoted || token == kLineNumber) {
            continue;
        }
        const std::vector<std::string> source = BasicSourceLines({{10, {token}}});
        ASSERT_EQ(source.size(), 1u);
        std::string word = source[0].substr(3);
        std::erase(word, ' ');
        std::string listed(BasicTokenText(token));
        std::erase(listed, ' ');
        if (listed.size() == 1 && static_cast<std::uint8_t>(listed[0]) == token) {
            continue;  // no token: the byte stands for its own character
        }
        SCOPED_TRACE(listed);
        EXPECT_EQ(word, listed);
        const TTokenisedBasic again = TokeniseBasic(source[0]);
        ASSERT_TRUE(again.Errors.empty()) << again.Errors.front().text();
        ASSERT_EQ(again.Lines.size(), 1u);
        EXPECT_EQ(again.Lines[0].Tokens, std::vector<std::uint8_t>{token});
        ++tokens;
    }
    EXPECT_EQ(tokens, 109);
}

// A line in error is named by its place and left out; the others are kept, by number, a
// number given again replacing the line before.
TEST(BasicTokeniserTest, NamesEachMistakeAndKeepsTheOtherLines) {
    const TTokenisedBasic program = TokeniseBasic(
        "20 END\n"
        "10 PRINT \"OPEN\n"
        "PRINT\n"
        "40000 END\n"
        "30 GOTO X\n"
        "\n"
        "20 STOP\r\n"
        "40 PRINT " +
        std::string(300, 'A') +
        "\n"
        "50 GO HOME\n");
    ASSERT_EQ(program.Lines.size(), 2u);
    EXPECT_EQ(program.Lines[0].Number, 20);
    EXPECT_EQ(program.Lines[0].Tokens, bytes({0x98}));
    EXPECT_EQ(program.Lines[1].Number, 50);
    std::vector<std::string> errors;
    for (const TBasicSourceError& error : program.Errors) {
        errors.push_back(error.text());
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "line 2, column 10: unclosed string",
                          "line 3, column 1: a line number and a statement expected",
                          "line 4, column 1: line number 40000 out of 1 to 32767",
                          "line 5, column 9: line number expected",
                          "line 8, column 1: the line takes 301 token bytes, more than 254",
                      }));
}

// The source written from a program tokenises back to the same bytes, each form of the
// program lists alike, and a protected image keeps the check word negated.
TEST(BasicTokeniserTest, WritesSourceAndImagesThatComeBackTheSame) {
    const std::string source =
        "10 REM  DEMO\n"
        "20 INPUT \"NAME? \":N$ :: IF N$=\"\" THEN 20\n"
        "30 DISPLAY AT(2,1):\"HI \"&N$ ! greet\n"
        "40 DATA 1,\"TWO\",3\n"
        "50 PRINT : : \"\\x01\"\n";
    const TTokenisedBasic program = TokeniseBasic(source);
    ASSERT_TRUE(program.Errors.empty()) << program.Errors.front().text();
    std::string written;
    for (const std::string& line : BasicSourceLines(program.Lines)) {
        written += line + "\n";
    }
    const TTokenisedBasic again = TokeniseBasic(written);
    ASSERT_EQ(again.Lines.size(), program.Lines.size());
    for (std::size_t k = 0; k < again.Lines.size(); ++k) {
        EXPECT_EQ(again.Lines[k].Tokens, program.Lines[k].Tokens) << written;
    }
    for (const bool protect : {false, true}) {
        const std::vector<std::uint8_t> image = BasicProgramImageOf(program.Lines, protect);
        const TTIFile file = test::FileOfBytes(image, status::kProgram);
        const TBasicListing listing = ListBasicProgram(file, {});
        ASSERT_EQ(listing.Tokens.size(), program.Lines.size());
        EXPECT_EQ(listing.Lines[1], "20 INPUT \"NAME? \":N$ ::  IF N$ = \"\" THEN    20");
        const auto check = static_cast<std::uint16_t>(image[0] << 8 | image[1]);
        const auto expected =
            static_cast<std::uint16_t>((image[2] << 8 | image[3]) ^ (image[4] << 8 | image[5]));
        EXPECT_EQ(check, protect ? static_cast<std::uint16_t>(-expected) : expected);
    }
}

}  // namespace
}  // namespace sw
