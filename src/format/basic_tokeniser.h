#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// One program line as the computer keeps it: its number and its token bytes (without the
// length byte and the 0 that end it in memory).
struct TBasicProgramLine {
    int Number = 0;
    std::vector<std::uint8_t> Tokens;
};

// A mistake in BASIC source, where it stands: "line 120: unclosed string" (the source line
// number from 1, the column from 1).
struct TBasicSourceError {
    int SourceLine = 0;
    int Column = 0;
    std::string What;
    std::string text() const;
};

struct TTokenisedBasic {
    std::vector<TBasicProgramLine> Lines;  // by ascending line number, a number given again
                                           // replacing the line before
    std::vector<TBasicSourceError> Errors;
};

// Turns TI BASIC or Extended BASIC text into program lines, a line of text a program line:
// its number, then statements with keywords in any case, "::" between statements, "!" before
// a tail remark, strings in quotation marks (a quotation mark inside doubled), and \xNN (or
// \dNNN) for a byte that is no character. Line numbers after GOTO, GOSUB, THEN, ELSE and the
// like become line number tokens; names after CALL and SUB, numbers, and the operands of DATA
// and IMAGE become unquoted strings; remarks keep their text as typed. Blank lines are
// skipped; a line in error is left out and named.
TTokenisedBasic TokeniseBasic(std::string_view source);

// The program as BASIC source that TokeniseBasic turns back into the same tokens: by line
// number, keywords with the blanks that keep words apart, "::" between statements (": ::"
// after a colon), strings in quotation marks with an inner one doubled, remarks as they are,
// a byte that is no character as \xNN.
std::vector<std::string> BasicSourceLines(const std::vector<TBasicProgramLine>& program);

// The largest memory image saved in the PROGRAM form here, larger programs going into the long
// form: the Extended BASIC programs of the real diskettes we read were saved as PROGRAM up to
// 9,910 bytes and in the long form from 12,083 bytes on.
inline constexpr std::size_t kLargestProgramImage = 12000;

// The program as the computer saves it with a disk controller: the memory image (the check
// word, the last address of the line number table's texts... as the header's four words, the
// line number table by descending number, the texts after it) at the top of the memory the
// PROGRAM form loads into; `protect` negates the check word, which keeps it from being listed.
// For a program whose image takes at most kLargestProgramImage bytes.
std::vector<std::uint8_t> BasicProgramImageOf(const std::vector<TBasicProgramLine>& lines,
                                              bool protect);

// The long form's header record, the first of its records: >ABCD, the first address of the line
// number table, its last, the check word, the highest address; ten bytes, words high byte first.
namespace basic_long_form {
inline constexpr std::size_t kHeaderRecordSize = 10;
inline constexpr std::uint16_t kMark = 0xABCD;
inline constexpr std::size_t kTableStart = 2;
inline constexpr std::size_t kTableEnd = 4;
inline constexpr std::size_t kCheck = 6;
inline constexpr std::size_t kHighest = 8;
}  // namespace basic_long_form

// The most a long-form program takes: Extended BASIC keeps it in the memory expansion's high
// part, from >A000 to the top the long form loads it to (>FFE8).
inline constexpr std::size_t kLargestLongFormImage = 0xFFE8 - 0xA000;

// The same program in the long form's records (INT/VAR 254): the ten-byte header record
// (>ABCD, the table's first address, its last, the check word, the highest address), then the
// table and texts in records of 254 bytes, laid out at the top of the memory expansion. A
// program whose table and texts (the records after the header) take more than
// kLargestLongFormImage bytes does not fit that memory, and its addresses mean nothing.
std::vector<std::string> BasicLongFormRecords(const std::vector<TBasicProgramLine>& lines,
                                              bool protect);

// The merge form's records (DIS/VAR 163): a record a line, then >FFFF.
std::vector<std::string> BasicMergeFormRecords(const std::vector<TBasicProgramLine>& lines);

}  // namespace sw
