#pragma once

#include <string>
#include <vector>

namespace sw {

enum class TAlignment { Left, Centre };

// A stretch of a line's characters shown bold or italic: the first character and the count.
struct TStyleRun {
    int Start = 0;
    int Length = 0;

    bool operator==(const TStyleRun&) const = default;
};

// One line of formatted text. The text is TI bytes, one character per byte; the rich text
// view, the RTF writer and the command line each turn it into their own output.
struct TFormattedLine {
    std::string Text;
    std::vector<TStyleRun> Bold;
    std::vector<TStyleRun> Italic;
    TAlignment Alignment = TAlignment::Left;
};

using TFormattedText = std::vector<TFormattedLine>;

// A stretch of a line in one style: the line cut where bold or italic starts or stops.
struct TStyledSegment {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
};
std::vector<TStyledSegment> StyledSegments(const TFormattedLine& line);

// Lines without runs, left-aligned.
TFormattedText PlainLines(std::vector<std::string> lines);

// Every line cut into pieces of `width` characters, the last piece shorter; an empty line
// gives one empty piece. Runs and alignment are not kept.
std::vector<std::string> NarrowLines(const std::vector<std::string>& lines, std::size_t width);

}  // namespace sw
