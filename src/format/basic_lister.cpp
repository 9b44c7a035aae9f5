#include "format/basic_lister.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "format/exchange_order.h"
#include "model/byte_reader.h"
#include "model/records.h"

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

// A program's bytes as one run, read as the file stream reads: positions past the end read
// as 0 and are reported as outside.
class TByteView {
public:
    explicit TByteView(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::size_t size() const { return m_bytes.size(); }
    bool inside(std::size_t at) const { return at < m_bytes.size(); }
    std::uint8_t byte(std::size_t at) const { return inside(at) ? m_bytes[at] : 0; }
    std::uint16_t wordBE(std::size_t at) const {
        return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

struct TLineEntry {
    int Number = 0;
    int TextPointer = 0;
    std::string Text;
    std::vector<std::uint8_t> Tokens;
};

// The entries the header's bounds give, as far as the file's data holds them.
std::vector<TLineEntry> readLineTable(const TByteView& bytes) {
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
        entries.push_back({bytes.wordBE(at), bytes.wordBE(at + 2), {}, {}});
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
void appendString(const TByteView& bytes, std::size_t at, std::size_t length, bool quoted,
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

// How many bytes the token at `at` takes: a string its type, length byte and that many bytes
// (which may be 0), a line number its mark and two bytes, anything else one.
std::size_t tokenSize(const TByteView& bytes, std::size_t at) {
    const std::uint8_t b = bytes.byte(at);
    if (b == kQuoted || b == kUnquoted) {
        return 2 + std::size_t{bytes.byte(at + 1)};
    }
    return b == kLineNumber ? 3 : 1;
}

// Decodes one line's tokens from `at` up to the 0 that ends it, the end of the data or the
// longest a line can be; `ended`, when given, learns whether the 0 came.
std::string decodeLine(const TByteView& bytes, std::size_t at, bool* ended = nullptr) {
    std::string text;
    const std::size_t end = std::min(bytes.size(), at + kLongestLine);
    if (ended != nullptr) {
        *ended = false;
    }
    while (at < end) {
        const std::uint8_t b = bytes.byte(at);
        if (b == 0) {
            if (ended != nullptr) {
                *ended = true;
            }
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

// The token bytes of the line at `at`, up to the 0 that ends it (not included), the end of
// the data or the longest a line can be.
std::vector<std::uint8_t> lineTokens(const TByteView& bytes, std::size_t at) {
    std::vector<std::uint8_t> tokens;
    const std::size_t end = std::min(bytes.size(), at + kLongestLine);
    while (at < end && bytes.byte(at) != 0) {
        const std::size_t size = std::min(tokenSize(bytes, at), end - at);
        for (std::size_t k = 0; k < size; ++k) {
            tokens.push_back(bytes.byte(at + k));
        }
        at += size;
    }
    return tokens;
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

namespace long_form = basic_long_form;

// The merge form: a record a line (its number, its tokens, 0), then this end record.
constexpr std::uint16_t kMergeEnd = 0xFFFF;
constexpr int kHighestLineNumber = 32767;

std::uint16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return TByteView(bytes).wordBE(at);
}

// The records of a variable-record file's data sectors, in order.
std::vector<std::vector<std::uint8_t>> variableRecords(const TTIFile& file) {
    std::vector<std::vector<std::uint8_t>> records;
    for (std::size_t n = 0; n < file.SectorList.size(); ++n) {
        const SectorBytes& bytes = file.SectorList[n].Contents;
        WalkVariableRecords(bytes, [&](TRecordSpan record) {
            records.emplace_back(
                bytes.begin() + static_cast<std::ptrdiff_t>(record.Offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(record.Offset + record.Length));
        });
    }
    return records;
}

// Whether `record` holds one merge-form line: a line number, tokens, and the 0 that ends them
// as its last byte.
bool isMergeLine(const std::vector<std::uint8_t>& record) {
    const TByteView bytes(record);
    const int number = bytes.wordBE(0);
    if (record.size() < 3 || number == 0 || number > kHighestLineNumber) {
        return false;
    }
    std::size_t at = 2;
    while (at < record.size() && record[at] != 0) {
        at += tokenSize(bytes, at);
    }
    return at + 1 == record.size();
}

// The line number table and texts listed from a PROGRAM image held whole in `image`.
TBasicListing listImage(const TByteView& bytes, const Tellem& tellem);

// The long form taken back to the memory image it was saved from: the PROGRAM header's four
// words from the header record, then the records after it, which hold the line number table
// and the texts from the table's first address on.
TBasicListing listLongForm(const TTIFile& file, const Tellem& tellem) {
    // RecordBasicForm has found the header record first.
    const std::vector<std::vector<std::uint8_t>> records = variableRecords(file);
    if (records.empty() || records.front().size() != long_form::kHeaderRecordSize) {
        return {};
    }
    const std::vector<std::uint8_t>& header = records.front();
    std::vector<std::uint8_t> image;
    for (const std::size_t field :
         {long_form::kCheck, long_form::kTableEnd, long_form::kTableStart, long_form::kHighest}) {
        image.push_back(header[field]);
        image.push_back(header[field + 1]);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        image.insert(image.end(), records[r].begin(), records[r].end());
    }
    return listImage(TByteView(image), tellem);
}

// The merge form's lines in line-number order; a number given again replaces the line before,
// as merging it into a program does.
TBasicListing listMergeForm(const TTIFile& file, const Tellem& tellem) {
    const std::vector<std::vector<std::uint8_t>> records = variableRecords(file);
    std::vector<TLineEntry> entries;
    TBasicListing listing;
    bool endRecord = false;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::vector<std::uint8_t>& record = records[r];
        if (record.size() >= 2 && wordAt(record, 0) == kMergeEnd) {
            endRecord = true;
            break;
        }
        const TByteView bytes(record);
        const int number = bytes.wordBE(0);
        bool ended = false;
        std::string text = record.size() > 2 ? decodeLine(bytes, 2, &ended) : std::string();
        if (!ended) {
            listing.Notes.push_back("Record " + std::to_string(r + 1) + " (line " +
                                    std::to_string(number) + ") ends without its end byte");
        }
        std::vector<std::uint8_t> tokens =
            record.size() > 2 ? lineTokens(bytes, 2) : std::vector<std::uint8_t>();
        const auto same =
            std::find_if(entries.begin(), entries.end(),
                         [number](const TLineEntry& e) { return e.Number == number; });
        if (same != entries.end()) {
            same->Text = std::move(text);
            same->Tokens = std::move(tokens);
        } else {
            entries.push_back({number, 0, std::move(text), std::move(tokens)});
        }
    }
    if (!endRecord) {
        listing.Notes.push_back("The file ends without the merge form's end record (>FFFF)");
    }
    tell(tellem, "   Formatted " + std::to_string(entries.size()) + " lines...");
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TLineEntry& a, const TLineEntry& b) { return a.Number < b.Number; });
    for (TLineEntry& entry : entries) {
        listing.Lines.push_back(std::to_string(entry.Number) + " " + entry.Text);
        listing.Tokens.push_back({entry.Number, std::move(entry.Tokens)});
    }
    return listing;
}

}  // namespace

std::optional<TBasicForm> RecordBasicForm(const TTIFile& file) {
    const TTIFilesHeader& header = file.Header;
    if (header.ProgType || header.DataSize != "VAR" || file.SectorList.empty()) {
        return std::nullopt;
    }
    const SectorBytes& first = file.SectorList.front().Contents;
    const std::size_t length = first[0];
    if (header.DataType == "INT" && header.RecSize == 254 &&
        length == long_form::kHeaderRecordSize && ByteReader(first).wordBE(1) == long_form::kMark) {
        return TBasicForm::Long;
    }
    if (header.DataType == "DIS" && header.RecSize == 163 && length >= 3 && length != 0xFF &&
        isMergeLine(std::vector<std::uint8_t>(
            first.begin() + 1,
            first.begin() + 1 + static_cast<std::ptrdiff_t>(std::min<std::size_t>(length, 255))))) {
        return TBasicForm::Merge;
    }
    return std::nullopt;
}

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

namespace {

TBasicListing listImage(const TByteView& bytes, const Tellem& tellem) {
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
        entry.Tokens = lineTokens(bytes, static_cast<std::size_t>(offset));
    }
    tell(tellem, "   Formatted " + std::to_string(entries.size()) + " lines...");

    exchangeSort(entries, [](const TLineEntry& e) { return e.Number; });
    listing.Lines.reserve(entries.size());
    for (TLineEntry& entry : entries) {
        listing.Lines.push_back(std::to_string(entry.Number) + " " + entry.Text);
        listing.Tokens.push_back({entry.Number, std::move(entry.Tokens)});
    }
    return listing;
}

}  // namespace

TBasicListing ListBasicProgram(const TTIFile& file, const Tellem& tellem) {
    TBasicListing listing;
    switch (RecordBasicForm(file).value_or(TBasicForm::Program)) {
        case TBasicForm::Long:
            listing = listLongForm(file, tellem);
            break;
        case TBasicForm::Merge:
            listing = listMergeForm(file, tellem);
            break;
        case TBasicForm::Program: {
            std::vector<std::uint8_t> image;
            image.reserve(file.SectorList.size() * kSectorSize);
            for (std::size_t n = 0; n < file.SectorList.size(); ++n) {
                const SectorBytes& bytes = file.SectorList[n].Contents;
                image.insert(image.end(), bytes.begin(), bytes.end());
            }
            listing = listImage(TByteView(image), tellem);
            break;
        }
    }
    if (listing.Lines.empty()) {
        listing.Notes.push_back("No program line could be read");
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
