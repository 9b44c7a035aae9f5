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

// The line number table ends at the first line number not below the one before; the first
// is compared with this.
constexpr int kLineNumberLimit = 40000;
constexpr std::size_t kTableStart = 8;
constexpr std::size_t kTableEntrySize = 4;
constexpr char kQuotationMark = '"';

struct TLineEntry {
    int Number = 0;
    int TextPointer = 0;
    std::string Text;
};

std::vector<TLineEntry> readLineTable(const TFileByteStream& bytes, std::size_t& at) {
    std::vector<TLineEntry> entries;
    int limit = kLineNumberLimit;
    while (at + kTableEntrySize <= bytes.size()) {
        const int number = bytes.wordBE(at);
        if (number >= limit) {
            break;
        }
        entries.push_back({number, bytes.wordBE(at + 2), {}});
        limit = number;
        at += kTableEntrySize;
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

// Decodes one line's tokens from `at` up to the 0 that ends it (or the end of the data);
// `at` is left on that 0.
std::string decodeLine(const TFileByteStream& bytes, std::size_t& at) {
    std::string text;
    int quoted = 0;  // characters of a quoted string still to come
    for (; bytes.inside(at); ++at) {
        const std::uint8_t b = bytes.byte(at);
        if (b == 0) {
            break;
        }
        text += BasicTokenText(b);
        // A quotation mark inside a string lists doubled, as it is typed in.
        if (quoted > 0 && b == kQuotationMark) {
            text += kQuotationMark;
        }
        if (quoted > 0 && --quoted == 0) {
            text += kQuotationMark;
        }
        if (b == kQuoted) {
            quoted = bytes.byte(++at);
            if (quoted == 0) {
                text += kQuotationMark;
            }
        } else if (b == kUnquoted) {
            ++at;
        } else if (b == kLineNumber) {
            char number[8];
            std::snprintf(number, sizeof number, "%5d", bytes.wordBE(at + 1));
            text += number;
            at += 2;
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
    std::size_t at = kTableStart;
    std::vector<TLineEntry> entries = readLineTable(bytes, at);
    // The texts stand in the file in the order of their text pointers.
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        at += k > 0 ? 2 : 1;  // the 0 ending the line before, then the length byte
        texts.push_back(decodeLine(bytes, at));
    }
    tell(tellem, "   Formatted " + std::to_string(entries.size()) + " lines...");

    exchangeSort(entries, [](const TLineEntry& e) { return e.TextPointer; });
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].Text = std::move(texts[k]);
    }
    exchangeSort(entries, [](const TLineEntry& e) { return e.Number; });

    TBasicListing listing;
    listing.Lines.reserve(entries.size());
    for (const TLineEntry& entry : entries) {
        listing.Lines.push_back(std::to_string(entry.Number) + " " + entry.Text);
    }
    return listing;
}

}  // namespace sw
