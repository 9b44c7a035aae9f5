#include "format/formatted_text.h"

namespace sw {

TFormattedText PlainLines(std::vector<std::string> lines) {
    TFormattedText text(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text[i].Text = std::move(lines[i]);
    }
    return text;
}

std::vector<std::string> NarrowLines(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> pieces;
    for (const std::string& line : lines) {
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
