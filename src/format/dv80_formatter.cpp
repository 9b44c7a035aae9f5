#include "format/dv80_formatter.h"

#include "model/records.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace sw {

namespace {

// A TI-Writer line is at most 80 characters and a record 254: centring never needs more
// blanks than this, nor does any line spacing make sense beyond it. Larger values from a
// damaged file are taken as this, so no command can make the view grow without bound.
constexpr long long kLargestSpread = 255;
constexpr char kCommandMark = '.';
constexpr std::size_t kCommandLength = 3;

// Pairs a command with the state field it sets through a pointer to member, so one loop serves
// them all; Fallback is used when the argument is missing or is no integer.
struct TDotCommand {
    const char* Name;
    int TTIWriterState::*Field;
    int Fallback;
};

// Each command sets one field to its argument; ".RM" sets the width from the margin.
constexpr TDotCommand kCommands[] = {
    {".CE", &TTIWriterState::CentreCount, 1},
    {".LS", &TTIWriterState::LineSpacing, 1},
    {".LM", &TTIWriterState::LeftMargin, 8},
    {".RM", &TTIWriterState::Width, 8},
};

// The argument: the rest of the line after the command, trimmed, as a decimal integer.
std::optional<int> commandArgument(const std::string& line) {
    // The line must hold at least kCommandLength characters, since remove_prefix may not cut more
    // than there is; ParseDotCommand checks this first.
    std::string_view rest(line);
    rest.remove_prefix(kCommandLength);
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!rest.empty() && blank(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && blank(rest.back())) {
        rest.remove_suffix(1);
    }
    int value = 0;
    const char* end = rest.data() + rest.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over. Testing
    // that it stopped at the end rejects an argument such as "12A".
    const auto [stop, error] =
        std::from_chars(rest.data() + (rest.starts_with('+') ? 1 : 0), end, value);
    if (rest.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string text(const SectorBytes& sector, std::size_t at, std::size_t length) {
    return {reinterpret_cast<const char*>(sector.data()) + at, length};
}

void reportSector(const Tellem& tellem, std::size_t sector) {
    tell(tellem, "   converting sector " + std::to_string(sector) + "..........");
}

}  // namespace

std::string ConversionStoppedText() {
    return "  conversion stopped at " + std::to_string(kMostFormattedLines) + " lines";
}

bool HasFixedRecords(const TTIFile& file) {
    return file.Header.DataSize != "VAR";
}

std::vector<std::string> VariableSectorRecords(const SectorBytes& sector) {
    std::vector<std::string> records;
    for (const TRecordSpan& record : VariableRecordSpans(sector)) {
        records.push_back(text(sector, record.Offset, record.Length));
    }
    return records;
}

std::vector<std::string> FixedSectorRecords(const SectorBytes& sector, int recordLength) {
    std::vector<std::string> records;
    for (const TRecordSpan& record : FixedRecordSpans(sector, recordLength)) {
        records.push_back(text(sector, record.Offset, record.Length));
    }
    return records;
}

bool ParseDotCommand(const std::string& line, TTIWriterState& state) {
    if (line.empty() || line.front() != kCommandMark) {
        return true;
    }
    if (line.size() <= kCommandLength) {
        return false;
    }
    const std::string_view name(line.data(), kCommandLength);
    for (const TDotCommand& command : kCommands) {
        if (name == command.Name) {
            const long long value = commandArgument(line).value_or(command.Fallback);
            // The margin in force now is subtracted: ".RM 70" with a left margin of 8 gives a
            // width of 62, and a later ".LM" leaves that width alone. Working in long long keeps
            // the subtraction from overflowing before the clamp.
            const long long set =
                command.Field == &TTIWriterState::Width ? value - state.LeftMargin : value;
            state.*command.Field = static_cast<int>(std::clamp<long long>(set, INT_MIN, INT_MAX));
        }
    }
    return false;
}

void RenderTIWriterLine(const std::string& record, TTIWriterState& state, TTextWriter& out) {
    std::string line;
    TStyleRun bold{0, 0};
    TStyleRun italic{0, 0};
    bool boldPending = false;
    bool italicPending = false;
    const auto close = [&line](TStyleRun& run) {
        run.Length = static_cast<int>(line.size()) - run.Start;
    };
    for (const char c : record) {
        const auto code = static_cast<unsigned char>(c);
        // A blank closes one open stretch, bold before italic, and is not part of it. So "@&AB CD
        // EF" gives bold "AB" and italic "AB CD".
        if (c == ' ') {
            if (boldPending) {
                close(bold);
                boldPending = false;
            } else if (italicPending) {
                close(italic);
                italicPending = false;
            }
            line += ' ';
        } else if (c == '@') {
            boldPending = true;
            bold.Start = static_cast<int>(line.size());
        } else if (c == '&') {
            italicPending = true;
            italic.Start = static_cast<int>(line.size());
        } else if (c == '^') {
            // Within an open stretch this stands for a blank that does not close it: "@A^B" shows
            // "A B", all bold.
            line += boldPending || italicPending ? ' ' : '^';
        } else if (code >= 33 && code <= 126) {
            line += c;
        }
    }
    if (boldPending) {
        close(bold);
    }
    if (italicPending) {
        close(italic);
    }
    for (long long n = 0; n < std::min<long long>(state.LineSpacing, kLargestSpread); ++n) {
        out.lineBreak();
    }
    std::string centring;
    if (state.CentreCount > 0) {
        // The marks are already gone from the line, so only shown characters count: 12 of them in
        // a width of 80 get 34 blanks. A line wider than the width gives a negative value, clamped
        // to none.
        const long long blanks =
            (static_cast<long long>(state.Width) - static_cast<long long>(line.size())) / 2;
        centring.assign(static_cast<std::size_t>(std::clamp(blanks, 0LL, kLargestSpread)), ' ');
        --state.CentreCount;
    }
    // The runs were measured before the centring blanks were put in front, so their starts move
    // along with the text.
    const int shift = static_cast<int>(centring.size());
    bold.Start += shift;
    italic.Start += shift;
    out.write(centring + line, bold, italic);
}

TFormattedText FormatDV80(const TTIFile& file, bool tiWriter, const Tellem& tellem) {
    const bool fixed = HasFixedRecords(file);
    TTextWriter out;
    // Declared outside the sector loop so that a command in one sector still governs lines in the
    // next.
    TTIWriterState state;
    for (std::size_t s = 0; s < file.SectorList.size() && !out.full(); ++s) {
        reportSector(tellem, s);
        const SectorBytes& sector = file.SectorList[s].Contents;
        const std::vector<std::string> records =
            fixed ? FixedSectorRecords(sector, file.Header.RecSize) : VariableSectorRecords(sector);
        for (const std::string& record : records) {
            if (fixed || !tiWriter) {
                TFormattedLine line;
                line.Text = record;
                out.addLine(std::move(line));
            } else if (ParseDotCommand(record, state)) {
                RenderTIWriterLine(record, state, out);
            }
        }
    }
    tell(tellem, out.full() ? ConversionStoppedText() : kConversionComplete);
    return out.take();
}

}  // namespace sw
