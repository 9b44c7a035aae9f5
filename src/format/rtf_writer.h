#pragma once

#include <string>
#include <vector>

#include "format/formatted_text.h"

namespace sw {

// A stretch of text in one font and style. The text is TI bytes (Latin-1 characters).
struct TRtfRun {
    std::string Text;
    std::string Font;
    double PointSize = 8;
    bool Bold = false;
    bool Italic = false;
};

struct TRtfParagraph {
    std::vector<TRtfRun> Runs;
    TAlignment Alignment = TAlignment::Left;
};

// A Rich Text Format document of the paragraphs, with their fonts, sizes, bold and italic
// stretches and alignment. Characters above 127 are written as Unicode escapes with the byte
// itself as the fallback, and control characters as byte escapes, so that no byte is lost.
std::string WriteRtf(const std::vector<TRtfParagraph>& paragraphs);

// Formatted lines as paragraphs in one font.
std::vector<TRtfParagraph> RtfParagraphs(const TFormattedText& text, const std::string& font,
                                         double pointSize);

}  // namespace sw
