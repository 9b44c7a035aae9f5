#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/basic_tokeniser.h"
#include "format/formatted_text.h"
#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

// The tokens of a TI BASIC program image that are more than their own character.
namespace basic_token {
inline constexpr std::uint8_t kElse = 0x81;
inline constexpr std::uint8_t kDoubleColon = 0x82;
inline constexpr std::uint8_t kTailRemark = 0x83;
inline constexpr std::uint8_t kIf = 0x84;
inline constexpr std::uint8_t kGo = 0x85;
inline constexpr std::uint8_t kGoto = 0x86;
inline constexpr std::uint8_t kGosub = 0x87;
inline constexpr std::uint8_t kReturn = 0x88;
inline constexpr std::uint8_t kEnd = 0x8B;
inline constexpr std::uint8_t kFor = 0x8C;
inline constexpr std::uint8_t kInput = 0x92;
inline constexpr std::uint8_t kData = 0x93;
inline constexpr std::uint8_t kNext = 0x96;
inline constexpr std::uint8_t kRem = 0x9A;
inline constexpr std::uint8_t kPrint = 0x9C;
inline constexpr std::uint8_t kCall = 0x9D;
inline constexpr std::uint8_t kSub = 0xA1;
inline constexpr std::uint8_t kDisplay = 0xA2;
inline constexpr std::uint8_t kAccept = 0xA4;
inline constexpr std::uint8_t kSubexit = 0xA7;
inline constexpr std::uint8_t kSubend = 0xA8;
inline constexpr std::uint8_t kLinput = 0xAA;
inline constexpr std::uint8_t kThen = 0xB0;
inline constexpr std::uint8_t kTo = 0xB1;
inline constexpr std::uint8_t kStep = 0xB2;
inline constexpr std::uint8_t kComma = 0xB3;
inline constexpr std::uint8_t kSemicolon = 0xB4;
inline constexpr std::uint8_t kColon = 0xB5;
inline constexpr std::uint8_t kCloseParenthesis = 0xB6;
inline constexpr std::uint8_t kOpenParenthesis = 0xB7;
inline constexpr std::uint8_t kConcatenate = 0xB8;
inline constexpr std::uint8_t kEquals = 0xBE;
inline constexpr std::uint8_t kLess = 0xBF;
inline constexpr std::uint8_t kGreater = 0xC0;
inline constexpr std::uint8_t kPlus = 0xC1;
inline constexpr std::uint8_t kMinus = 0xC2;
inline constexpr std::uint8_t kTimes = 0xC3;
inline constexpr std::uint8_t kQuoted = 0xC7;      // a length byte and the string follow
inline constexpr std::uint8_t kUnquoted = 0xC8;    // a length byte and the string follow
inline constexpr std::uint8_t kLineNumber = 0xC9;  // a big-endian line number follows
inline constexpr std::uint8_t kSegment = 0xD8;
inline constexpr std::uint8_t kLength = 0xD5;
inline constexpr std::uint8_t kAt = 0xF0;
inline constexpr std::uint8_t kUsing = 0xED;
inline constexpr std::uint8_t kSize = 0xEB;
inline constexpr std::uint8_t kBeep = 0xEE;
}  // namespace basic_token

// The listing text of one byte of a program line's tokens: a keyword with its blanks, a
// separator, or the character of the byte's own code.
std::string_view BasicTokenText(std::uint8_t byte);

// A BASIC program image listed: one text per program line, "NUMBER TEXT", by ascending
// line number; and a note for each line whose text could not be read.
struct TBasicListing {
    std::vector<std::string> Lines;
    std::vector<std::string> Notes;
    // The lines' token bytes as the file holds them, in the same order.
    std::vector<TBasicProgramLine> Tokens;
};

// The three forms a BASIC program is saved in: the PROGRAM memory image; the long form that
// Extended BASIC writes for programs too large for it, INT/VAR 254 (a ten-byte header record
// beginning >ABCD, then the line number table and texts in records); the merge form, DIS/VAR
// 163 (a record a line: its number, its tokens, 0; then the end record >FFFF).
enum class TBasicForm { Program, Long, Merge };

// The long or merge form the file's records hold, known by its type and its first record;
// nothing for any other file.
std::optional<TBasicForm> RecordBasicForm(const TTIFile& file);

// Lists the program the file holds as the computer does, in whichever form it is, reporting
// "   Formatted N lines...". A PROGRAM image (and a long form taken back to one): the
// header's words bound the line number table, and each entry's text is read where its
// pointer says. A merge form: its records in line-number order. A string is shown byte for
// byte. Reads nothing past the file's data; what cannot be read is listed as far as it goes
// and named in a note (a text whose pointer lies outside, a record without its end byte, a
// missing header or end record; no line at all).
TBasicListing ListBasicProgram(const TTIFile& file, const Tellem& tellem);

// The listing as formatted text: its lines, then its notes in italics.
TFormattedText BasicListingText(const TBasicListing& listing);

}  // namespace sw
