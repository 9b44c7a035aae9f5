#pragma once

#include <string>

#include "format/formatted_text.h"

namespace sw {

// The most lines a formatter writes. A damaged header can claim 65,535 sectors of one-byte
// records, 16 million lines no view can hold; every real TI file stays far below this.
inline constexpr std::size_t kMostFormattedLines = 100000;

// Writes formatted text as a view receives it: text, possibly with a bold or italic stretch,
// appended to the current line, and line breaks that start new lines. It starts with one
// empty line.
class TTextWriter {
public:
    TTextWriter() : m_text(1) {}

    // Starts a new line; the line stays the last one once the writer is full.
    void lineBreak();
    void setAlignment(TAlignment alignment) { m_text.back().Alignment = alignment; }
    // Appends `text`; the characters [boldStart, boldEnd) of it are bold, likewise italic.
    void write(const std::string& text, TStyleRun bold = {}, TStyleRun italic = {});
    // Appends a whole line of its own: the first line when nothing was written yet; nothing
    // once the writer is full.
    void addLine(TFormattedLine line);

    // Whether the writer holds kMostFormattedLines lines: a formatter then stops.
    bool full() const { return m_text.size() >= kMostFormattedLines; }
    // The lines written; none when nothing was.
    TFormattedText take() { return m_written ? std::move(m_text) : TFormattedText(); }

private:
    TFormattedText m_text;
    bool m_written = false;
};

}  // namespace sw
