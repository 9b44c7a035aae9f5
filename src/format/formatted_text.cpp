/*
 * Turns strings into lines without styles, and lines into pieces by style or by width. The style
 * runs of a line may overlap, touch or reach past its text; StyledSegments resolves them into
 * consecutive segments that together hold the text exactly once.
 */
#include "format/formatted_text.h"

#include <algorithm>

namespace sw {

TFormattedText PlainLines(std::vector<std::string> lines) {
    TFormattedText text(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text[i].Text = std::move(lines[i]);
    }
    return text;
}

// The line is cut where a run starts or ends; each piece takes the style at its start.
std::vector<TStyledSegment> StyledSegments(const TFormattedLine& line) {
    const int size = static_cast<int>(line.Text.size());
    // Both ends are cuts from the start, so the pieces cover the whole line. An empty line leaves
    // the single cut 0 and so gives no segments.
    std::vector<int> cuts = {0, size};
    for (const std::vector<TStyleRun>* runs : {&line.Bold, &line.Italic}) {
        for (const TStyleRun& run : *runs) {
            // A run may reach past the text: in a line of 5 characters, start 3 and length 10 give
            // the cuts 3 and 5.
            cuts.push_back(std::clamp(run.Start, 0, size));
            cuts.push_back(std::clamp(run.Start + run.Length, 0, size));
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const auto inside = [](const std::vector<TStyleRun>& runs, int at) {
        return std::any_of(runs.begin(), runs.end(), [at](const TStyleRun& run) {
            return at >= run.Start && at < run.Start + run.Length;
        });
    };
    std::vector<TStyledSegment> segments;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const bool bold = inside(line.Bold, cuts[c]);
        const bool italic = inside(line.Italic, cuts[c]);
        const std::string piece = line.Text.substr(static_cast<std::size_t>(cuts[c]),
                                                   static_cast<std::size_t>(cuts[c + 1] - cuts[c]));
        // Touching runs of one style make a cut without a change, as bold 0 to 3 and 3 to 5 do;
        // joining the pieces keeps that one segment.
        if (!segments.empty() && segments.back().Bold == bold && segments.back().Italic == italic) {
            segments.back().Text += piece;
        } else {
            segments.push_back({piece, bold, italic});
        }
    }
    return segments;
}

std::vector<std::string> NarrowLines(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> pieces;
    for (const std::string& line : lines) {
        // A width of 0 would never advance the loop below, so such lines stay whole.
        if (line.empty() || width == 0) {
            pieces.push_back(line);
            continue;
        }
        for (std::size_t at = 0; at < line.size(); at += width) {
            pieces.push_back(line.substr(at, width));
        }
    }
    return pieces;
}

}  // namespace sw
