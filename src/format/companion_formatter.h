#pragma once

#include <cstdint>
#include <string>

#include "format/formatted_text.h"
#include "format/text_writer.h"
#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

// Turns the document bytes of a Companion word-processor file into finished lines: plain and
// italic runs, left-aligned or centred. The bytes of all sectors are one stream; every mode
// and pending text carries over from sector to sector.
class TCompanionFormatter {
public:
    // Takes one document byte (never the 255 that ends a sector's part).
    void feed(std::uint8_t byte);
    // Finishes the document: the pending text becomes one more line.
    TFormattedText finish();
    // Whether kMostFormattedLines lines are finished; the document is then cut there.
    bool full() const { return m_lines.size() >= kMostFormattedLines; }

    // Finishes the current line with the alignment in force; a new, empty line begins.
    void FlushCompanionLine();
    void SetCompanionAlignment(TAlignment alignment) { m_alignment = alignment; }

private:
    enum class TMode { Normal, SkipNumber, CharacterCode, Command, Italic };

    void normal(std::uint8_t byte);
    // A mode that reads digits; yields false when `byte` ended it and must be handled again.
    bool digits(std::uint8_t byte);
    void endCharacterCode();
    void endCommand();
    void addRun(bool italic);
    void endParagraph();

    TFormattedText m_lines;
    TFormattedLine m_line;  // the current line's runs so far
    std::string m_pending;
    TMode m_mode = TMode::Normal;
    TAlignment m_alignment = TAlignment::Left;  // centred while centring is in force
    int m_indent = kDefaultIndent;
    bool m_atStart = true;
    bool m_commandLetterRead = false;
    char m_commandLetter = 0;
    std::string m_digits;

    static constexpr int kDefaultIndent = 32;
};

// The Companion document of the file, reporting "   converting sector N byte 1" per sector
// and "  conversion complete" at the end. A sector's part ends at its byte 255, or at its last
// byte when it has none. It stops at kMostFormattedLines lines.
TFormattedText FormatCompanion(const TTIFile& file, const Tellem& tellem);

}  // namespace sw
