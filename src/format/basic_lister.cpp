#include "format/basic_lister.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "format/exchange_order.h"
#include "format/file_bytes.h"

namespace sw {

namespace {

using namespace basic_token;

// The keywords and separators by byte value, 129 to 254; empty entries are bytes that stand
// for their own character (or, for 199 to 201, that the lister handles itself).
constexpr std::array<std::string_view, 126> kKeywords = {
    " ELSE ",
    " :: ",
    "!",
    " IF ",
    " GO",
    " GOTO",
    " GOSUB",
    " RETURN ",
    " DEF ",
    " DIM ",
    " END ",
    " FOR ",
    " LET ",
    " BREAK ",
    " UNBREAK ",
    " TRACE ",
    " UNTRACE ",
    " INPUT ",
    " DATA ",
    " RESTORE ",
    " RANDOMIZE ",
    " NEXT ",
    " READ ",
    " STOP ",
    " DELETE ",
    " REM ",
    " ON ",
    " PRINT ",
    " CALL ",
    " OPTION ",
    " OPEN ",
    " CLOSE ",
    " SUB ",
    " DISPLAY ",
    " IMAGE ",
    " ACCEPT ",
    " ERROR ",
    " WARNING ",
    " SUBEXIT ",
    " SUBEND ",
    " RUN ",
    " LINPUT ",
    "",
    "",
    "",
    "",
    "",
    " THEN ",
    " TO ",
    " STEP ",
    ",",
    ";",
    ":",
    ") ",
    "(",
    " & ",
    "",
    " OR ",
    " AND ",
    " XOR ",
    " NOT ",
    " = ",
    " < ",
    " > ",
    " + ",
    " -",
    " * ",
    "/",
    "^",
    "",
    "\"",
    "",
    "",
    " EOF",
    " ABS",
    " ATN",
    " COS",
    " EXP",
    " INT",
    " LOG",
    " SGN",
    " SIN",
    " SQR",
    " TAN",
    " LEN",
    " CHR$",
    " RND",
    " SEG$",
    " POS",
    " VAL",
    " STR$",
    " ASC",
    " PI ",
    " REC",
    " MAX",
    " MIN",
    " RPT$",
    "",
    "",
    "",
    "",
    "",
    "",
    " NUMERIC ",
    " DIGIT ",
    " UALPHA ",
    " SIZE ",
    " ALL ",
    " USING ",
    " BEEP ",
    " ERASE ",
    " AT",
    " BASE ",
    "",
    " VARIABLE ",
    " RELATIVE ",
    " INTERNAL ",
    " SEQUENTIAL ",
    " OUTPUT ",
    " UPDATE ",
    " APPEND ",
    " FIXED ",
    " PERMANENT ",
    " TAB ",
    "#",
    " VALIDATE ",
};
constexpr std::uint8_t kFirstKeyword = 129;
static_assert(kFirstKeyword + kKeywords.size() == 255);

// The header of a program image: the check word, then the addresses of the line number
// table's last byte and of its first byte (the table stands at file offset 8), then the
// highest address the program uses. Every text pointer is an address in the same memory.
constexpr std::size_t kTableEndWord = 2;
constexpr std::size_t kTableStartWord = 4;
constexpr std::size_t kTableStart = 8;
constexpr std::size_t kTableEntrySize = 4;
// A line holds at most 254 token bytes after its length byte, so a walk along a damaged
// line's tokens stops after that many even where no end byte comes.
constexpr std::size_t kLongestLine = 255;
constexpr char kQuotationMark = '"';

struct TLineEntry {
    int Number = 0;
    int TextPointer = 0;
    std::string Text;
};

// The entries the header's bounds give, as far as the file's data holds them.
std::vector<TLineEntry> readLineTable(const TFileByteStream& bytes) {
    std::vector<TLineEntry> entries;
    if (bytes.size() < kTableStart) {
        return entries;
    }
    const int first = bytes.wordBE(kTableStartWord);
    const int last = bytes.wordBE(kTableEndWord);
    const std::size_t claimed =
        last >= first ? static_cast<std::size_t>(last - first + 1) / kTableEntrySize : 0;
    const std::size_t held = (bytes.size() - kTableStart) / kTableEntrySize;
    const std::size_t count = std::min(claimed, held);
    entries.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = kTableStart + k * kTableEntrySize;
        entries.push_back({bytes.wordBE(at), bytes.wordBE(at + 2), {}});
    }
    return entries;
}

// Removes leading and trailing characters of code 32 or less.
std::string trimmed(const std::string& text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

// A string's bytes as they are typed: each byte its own character, a quotation mark inside
// a quoted string doubled.
void appendString(const TFileByteStream& bytes, std::size_t at, std::size_t length, bool quoted,
                  std::string& text) {
    if (quoted) {
        text += kQuotationMark;
    }
    for (std::size_t k = 0; k < length && bytes.inside(at + k); ++k) {
        const char c = static_cast<char>(bytes.byte(at + k));
        text += c;
        if (quoted && c == kQuotationMark) {
            text += kQuotationMark;
        }
    }
    if (quoted) {
        text += kQuotationMark;
    }
}

// Decodes one line's tokens from `at` up to the 0 that ends it, the end of the data or the
// longest a line can be. A string is a length byte and that many bytes, which may be 0.
std::string decodeLine(const TFileByteStream& bytes, std::size_t at) {
    std::string text;
    const std::size_t end = std::min(bytes.size(), at + kLongestLine);
    while (at < end) {
        const std::uint8_t b = bytes.byte(at);
        if (b == 0) {
            break;
        }
        if (b == kQuoted || b == kUnquoted) {
            const std::size_t length = bytes.byte(at + 1);
            appendString(bytes, at + 2, length, b == kQuoted, text);
            at += 2 + length;
        } else if (b == kLineNumber) {
            char number[8];
            std::snprintf(number, sizeof number, "%5d", bytes.wordBE(at + 1));
            text += number;
            at += 3;
        } else {
            text += BasicTokenText(b);
            ++at;
        }
    }
    return trimmed(text);
}

// Puts the entries in the order the TI's exchange procedure leaves them by `key`.
template <typename Key>
void exchangeSort(std::vector<TLineEntry>& entries, Key key) {
    std::vector<std::uint16_t> keys;
    keys.reserve(entries.size());
    for (const TLineEntry& entry : entries) {
        keys.push_back(static_cast<std::uint16_t>(key(entry)));
    }
    std::vector<TLineEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t i : ExchangeOrder(keys)) {
        sorted.push_back(std::move(entries[i]));
    }
    entries = std::move(sorted);
}

std::string hexAddress(int address) {
    char text[8];
    std::snprintf(text, sizeof text, ">%04X", address);
    return text;
}

}  // namespace

std::string_view BasicTokenText(std::uint8_t byte) {
    static const std::array<char, 256> kOwnCharacter = [] {
        std::array<char, 256> characters{};
        for (int b = 0; b < 256; ++b) {
            characters[static_cast<std::size_t>(b)] = static_cast<char>(b);
        }
        return characters;
    }();
    if (byte == 0 || byte == kUnquoted || byte == kLineNumber || byte == 255) {
        return {};
    }
    if (byte >= kFirstKeyword) {
        const std::string_view keyword = kKeywords[byte - kFirstKeyword];
        if (!keyword.empty()) {
            return keyword;
        }
    }
    return {&kOwnCharacter[byte], 1};
}

TBasicListing ListBasicProgram(const TTIFile& file, const Tellem& tellem) {
    const TFileByteStream bytes(file);
    std::vector<TLineEntry> entries = readLineTable(bytes);
    const int tableStart = bytes.wordBE(kTableStartWord);
    TBasicListing listing;
    for (TLineEntry& entry : entries) {
        const long offset = static_cast<long>(kTableStart) + entry.TextPointer - tableStart;
        if (offset < 0 || !bytes.inside(static_cast<std::size_t>(offset))) {
            listing.Notes.push_back("Line " + std::to_string(entry.Number) + ": its text at " +
                                    hexAddress(entry.TextPointer) + " lies outside the file");
            continue;
        }
        entry.Text = decodeLine(bytes, static_cast<std::size_t>(offset));
    }
    tell(tellem, "   Formatted " + std::to_string(entries.size()) + " lines...");

    exchangeSort(entries, [](const TLineEntry& e) { return e.Number; });
    listing.Lines.reserve(entries.size());
    for (const TLineEntry& entry : entries) {
        listing.Lines.push_back(std::to_string(entry.Number) + " " + entry.Text);
    }
    return listing;
}

TFormattedText BasicListingText(const TBasicListing& listing) {
    TFormattedText text = PlainLines(listing.Lines);
    for (const std::string& note : listing.Notes) {
        TFormattedLine line;
        line.Text = note;
        line.Italic.push_back({0, static_cast<int>(note.size())});
        text.push_back(std::move(line));
    }
    return text;
}

}  // namespace sw
