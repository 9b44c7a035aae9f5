#include "format/companion_formatter.h"

#include <charconv>
#include <optional>

#include "format/dv80_formatter.h"

namespace sw {

namespace {

// The codes of a Companion document; all from 128 up.
namespace code {
constexpr std::uint8_t kBlank = 0x80;
constexpr std::uint8_t kCentre = 0x81;
constexpr std::uint8_t kParagraph = 0x82;
constexpr std::uint8_t kParagraphAndBlankLine = 0x83;
constexpr std::uint8_t kIndentedLine = 0x84;
constexpr std::uint8_t kItalicsOn = 0x85;
constexpr std::uint8_t kItalicsOff = 0x86;
constexpr std::uint8_t kEndOfLine = 0x88;
constexpr std::uint8_t kSecondBlank = 0x89;
constexpr std::uint8_t kTab = 0x8B;
constexpr std::uint8_t kCommand = 0x8C;
constexpr std::uint8_t kSkipNumber = 0x8D;
constexpr std::uint8_t kCharacterCode = 0x8E;
constexpr std::uint8_t kEndOfSector = 0xFF;
}  // namespace code

constexpr std::size_t kDocumentStart = 2;
constexpr int kLargestIndent = 255;

bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// The collected digits as a number; none when there are none or they exceed 32 bits, which
// the TI's own reading of the number could not take either.
std::optional<int> number(const std::string& digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

void TCompanionFormatter::feed(std::uint8_t byte) {
    switch (m_mode) {
        case TMode::Normal:
            normal(byte);
            return;
        case TMode::Italic:
            if (byte == code::kItalicsOff) {
                addRun(true);
                m_mode = TMode::Normal;
            } else {
                m_pending += byte == code::kBlank || byte == code::kSecondBlank
                                 ? ' '
                                 : static_cast<char>(byte);
            }
            return;
        case TMode::SkipNumber:
        case TMode::CharacterCode:
        case TMode::Command:
            if (!digits(byte)) {
                normal(byte);
            }
            return;
    }
}

bool TCompanionFormatter::digits(std::uint8_t byte) {
    if (m_mode == TMode::Command && !m_commandLetterRead) {
        m_commandLetter = static_cast<char>(byte);
        m_commandLetterRead = true;
        return true;
    }
    if (isDigit(byte)) {
        if (m_mode != TMode::SkipNumber) {
            m_digits += static_cast<char>(byte);
        }
        return true;
    }
    if (m_mode == TMode::CharacterCode) {
        endCharacterCode();
    } else if (m_mode == TMode::Command) {
        endCommand();
    }
    m_mode = TMode::Normal;
    return false;
}

// No digits, a number beyond 32 bits, or a code the TI has no character for (above 255):
// nothing is added.
void TCompanionFormatter::endCharacterCode() {
    if (const std::optional<int> value = number(m_digits)) {
        const int character = *value % 65536;
        if (character <= 255) {
            m_pending += static_cast<char>(character);
        }
    }
}

// "M" sets the indent width, 32 for a value of 0; a value beyond the widest indent a line can
// have, or beyond 32 bits, has no effect. Other commands shape printing only.
void TCompanionFormatter::endCommand() {
    if (m_commandLetter != 'M' && m_commandLetter != 'm') {
        return;
    }
    const std::optional<int> value = m_digits.empty() ? 0 : number(m_digits);
    if (value && *value <= kLargestIndent) {
        m_indent = *value == 0 ? kDefaultIndent : *value;
    }
}

void TCompanionFormatter::normal(std::uint8_t byte) {
    if (byte >= 32 && byte <= 127) {
        m_pending += static_cast<char>(byte);
        m_atStart = false;
        return;
    }
    switch (byte) {
        case code::kBlank:
        case code::kSecondBlank:
            m_pending += ' ';
            break;
        case code::kCentre:
            if (!m_atStart) {
                FlushCompanionLine();
            }
            SetCompanionAlignment(TAlignment::Centre);
            m_pending.clear();
            break;
        case code::kParagraph:
        case code::kEndOfLine:
            endParagraph();
            m_pending.clear();
            break;
        case code::kParagraphAndBlankLine:
            endParagraph();
            if (!full()) {
                m_lines.emplace_back();
            }
            m_pending.clear();
            break;
        case code::kIndentedLine:
            endParagraph();
            m_pending.assign(static_cast<std::size_t>(m_indent), ' ');
            break;
        case code::kItalicsOn:
            if (!m_pending.empty()) {
                addRun(false);
            }
            m_mode = TMode::Italic;
            break;
        case code::kTab:
            m_pending += '\t';
            break;
        case code::kCommand:
            m_mode = TMode::Command;
            m_commandLetterRead = false;
            m_digits.clear();
            break;
        case code::kSkipNumber:
            m_mode = TMode::SkipNumber;
            break;
        case code::kCharacterCode:
            m_mode = TMode::CharacterCode;
            m_digits.clear();
            break;
        default:
            break;
    }
}

// Finishes the line, centred when centring was in force, then centring ends.
void TCompanionFormatter::endParagraph() {
    FlushCompanionLine();
    SetCompanionAlignment(TAlignment::Left);
}

void TCompanionFormatter::addRun(bool italic) {
    const auto start = static_cast<int>(m_line.Text.size());
    m_line.Text += m_pending;
    if (italic && !m_pending.empty()) {
        m_line.Italic.push_back({start, static_cast<int>(m_pending.size())});
    }
    m_pending.clear();
}

// Also the pending text is added: as the line's last run when it has runs, or as the whole
// line. The pending text itself is kept; the callers clear or replace it.
void TCompanionFormatter::FlushCompanionLine() {
    if (full()) {
        m_line = TFormattedLine{};
        return;
    }
    TFormattedLine line = std::move(m_line);
    const auto start = static_cast<int>(line.Text.size());
    line.Text += m_pending;
    if (m_mode == TMode::Italic && !m_pending.empty()) {
        line.Italic.push_back({start, static_cast<int>(m_pending.size())});
    }
    line.Alignment = m_alignment;
    m_lines.push_back(std::move(line));
    m_line = TFormattedLine{};
}

TFormattedText TCompanionFormatter::finish() {
    if (m_mode != TMode::Normal && m_mode != TMode::Italic) {
        // Only a byte that is no digit ends a number; the document's end is none, so a
        // character code or command still being read adds nothing.
        m_mode = TMode::Normal;
    }
    FlushCompanionLine();
    return std::move(m_lines);
}

TFormattedText FormatCompanion(const TTIFile& file, const Tellem& tellem) {
    TCompanionFormatter formatter;
    for (std::size_t s = 0; s < file.SectorList.size() && !formatter.full(); ++s) {
        tell(tellem, "   converting sector " + std::to_string(s) + " byte 1");
        const SectorBytes& sector = file.SectorList[s].Contents;
        for (std::size_t at = kDocumentStart;
             at < sector.size() && sector[at] != code::kEndOfSector; ++at) {
            formatter.feed(sector[at]);
        }
    }
    const bool stopped = formatter.full();
    TFormattedText lines = formatter.finish();
    tell(tellem, stopped ? ConversionStoppedText() : kConversionComplete);
    return lines;
}

}  // namespace sw
