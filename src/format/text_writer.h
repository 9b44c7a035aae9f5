#pragma once

#include <string>

#include "format/formatted_text.h"

namespace sw {

// Writes formatted text as a view receives it: text, possibly with a bold or italic stretch,
// appended to the current line, and line breaks that start new lines. It starts with one
// empty line.
class TTextWriter {
public:
    TTextWriter() : m_text(1) {}

    void lineBreak() { m_text.emplace_back(); }
    void setAlignment(TAlignment alignment) { m_text.back().Alignment = alignment; }
    // Appends `text`; the characters [boldStart, boldEnd) of it are bold, likewise italic.
    void write(const std::string& text, TStyleRun bold = {}, TStyleRun italic = {});
    // Appends a whole line of its own: the first line when nothing was written yet.
    void addLine(TFormattedLine line);

    // The lines written; none when nothing was.
    TFormattedText take() { return m_written ? std::move(m_text) : TFormattedText(); }

private:
    TFormattedText m_text;
    bool m_written = false;
};

}  // namespace sw
