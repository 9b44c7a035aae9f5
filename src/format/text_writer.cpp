/*
 * Adds text and style runs to the last line, and further lines until the writer is full.
 */
#include "format/text_writer.h"

namespace sw {

void TTextWriter::write(const std::string& text, TStyleRun bold, TStyleRun italic) {
    TFormattedLine& line = m_text.back();
    // Taken before the text is appended, to shift the runs: after 10 characters, a run starting at
    // 2 is stored at 12.
    const int offset = static_cast<int>(line.Text.size());
    for (auto [run, runs] : {std::pair{bold, &line.Bold}, std::pair{italic, &line.Italic}}) {
        if (run.Length > 0) {
            runs->push_back({offset + run.Start, run.Length});
        }
    }
    line.Text += text;
    m_written = true;
}

void TTextWriter::lineBreak() {
    if (!full()) {
        m_text.emplace_back();
    }
}

void TTextWriter::addLine(TFormattedLine line) {
    if (full()) {
        return;
    }
    if (m_written) {
        m_text.push_back(std::move(line));
    } else {
        // Replacing the unwritten line avoids an empty one ahead of this.
        m_text.back() = std::move(line);
    }
    m_written = true;
}

}  // namespace sw
