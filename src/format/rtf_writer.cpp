#include "format/rtf_writer.h"

#include <cmath>

#include <algorithm>

namespace sw {

namespace {

void appendHexByte(std::string& out, unsigned char code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\'";
    out += kDigits[code >> 4];
    out += kDigits[code & 0x0F];
}

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // These three characters are RTF's own syntax and would open a group or a control word if
        // left bare.
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            // The blank ends the control word and is not shown as text.
            out += "\\tab ";
        } else if (code >= 128) {
            out += "\\u" + std::to_string(code);
            appendHexByte(out, code);
        } else if (code < 32 || code == 127) {
            appendHexByte(out, code);
        } else {
            out += c;
        }
    }
    return out;
}

// The fonts the runs use, each once, in the order first used.
std::vector<std::string> fontTable(const std::vector<TRtfParagraph>& paragraphs) {
    std::vector<std::string> fonts;
    for (const TRtfParagraph& paragraph : paragraphs) {
        for (const TRtfRun& run : paragraph.Runs) {
            if (std::find(fonts.begin(), fonts.end(), run.Font) == fonts.end()) {
                fonts.push_back(run.Font);
            }
        }
    }
    // \deff0 names font 0 as the default, so the table gets an entry even when there are no runs.
    if (fonts.empty()) {
        fonts.emplace_back();
    }
    return fonts;
}

std::string runText(const TRtfRun& run, const std::vector<std::string>& fonts) {
    const auto font = std::find(fonts.begin(), fonts.end(), run.Font) - fonts.begin();
    return "{\\f" + std::to_string(font) + "\\fs" + std::to_string(std::lround(run.PointSize * 2)) +
           (run.Bold ? "\\b" : "") + (run.Italic ? "\\i" : "") + " " + escaped(run.Text) + "}";
}

}  // namespace

std::string WriteRtf(const std::vector<TRtfParagraph>& paragraphs) {
    const std::vector<std::string> fonts = fontTable(paragraphs);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        rtf += "{\\f" + std::to_string(f) + "\\fnil " + escaped(fonts[f]) + ";}";
    }
    rtf += "}\n";
    for (const TRtfParagraph& paragraph : paragraphs) {
        // \pard resets the paragraph's settings, so nothing carries over from the one before.
        rtf += paragraph.Alignment == TAlignment::Centre ? "\\pard\\qc" : "\\pard\\ql";
        for (const TRtfRun& run : paragraph.Runs) {
            rtf += runText(run, fonts);
        }
        rtf += "\\par\n";
    }
    rtf += "}\n";
    return rtf;
}

std::vector<TRtfParagraph> RtfParagraphs(const TFormattedText& text, const std::string& font,
                                         double pointSize) {
    std::vector<TRtfParagraph> paragraphs;
    paragraphs.reserve(text.size());
    for (const TFormattedLine& line : text) {
        TRtfParagraph paragraph{{}, line.Alignment};
        for (TStyledSegment& segment : StyledSegments(line)) {
            paragraph.Runs.push_back(
                {std::move(segment.Text), font, pointSize, segment.Bold, segment.Italic});
        }
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

}  // namespace sw
