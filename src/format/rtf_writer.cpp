#include "format/rtf_writer.h"

#include <algorithm>
#include <cstdio>

namespace sw {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char hex[16];
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (code >= 128) {
            std::snprintf(hex, sizeof hex, "\\u%d\\'%02x", code, code);
            out += hex;
        } else if (code < 32 || code == 127) {
            std::snprintf(hex, sizeof hex, "\\'%02x", code);
            out += hex;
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
    if (fonts.empty()) {
        fonts.emplace_back();
    }
    return fonts;
}

std::string runText(const TRtfRun& run, const std::vector<std::string>& fonts) {
    const auto font = std::find(fonts.begin(), fonts.end(), run.Font) - fonts.begin();
    return "{\\f" + std::to_string(font) + "\\fs" +
           std::to_string(static_cast<int>(run.PointSize * 2 + 0.5)) + (run.Bold ? "\\b" : "") +
           (run.Italic ? "\\i" : "") + " " + escaped(run.Text) + "}";
}

// Cuts a line into runs where bold or italic starts or stops.
std::vector<TRtfRun> lineRuns(const TFormattedLine& line, const std::string& font,
                              double pointSize) {
    const auto inside = [](const std::vector<TStyleRun>& runs, int at) {
        return std::any_of(runs.begin(), runs.end(), [at](const TStyleRun& run) {
            return at >= run.Start && at < run.Start + run.Length;
        });
    };
    std::vector<TRtfRun> runs;
    for (int at = 0; at < static_cast<int>(line.Text.size()); ++at) {
        const bool bold = inside(line.Bold, at);
        const bool italic = inside(line.Italic, at);
        if (runs.empty() || runs.back().Bold != bold || runs.back().Italic != italic) {
            runs.push_back({{}, font, pointSize, bold, italic});
        }
        runs.back().Text += line.Text[static_cast<std::size_t>(at)];
    }
    return runs;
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
        paragraphs.push_back({lineRuns(line, font, pointSize), line.Alignment});
    }
    return paragraphs;
}

}  // namespace sw
