#include "format/visible_text.h"

namespace sw {

namespace {

constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kTab = 9;
constexpr char32_t kFirstControlPicture = 0x2400;  // SYMBOL FOR NULL
constexpr char32_t kDeletePicture = 0x2421;        // SYMBOL FOR DELETE

// Three bytes are enough here, as VisibleCharacter gives nothing above U+2421, which becomes E2 90
// A1.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t VisibleCharacter(std::uint8_t byte, TTabs tabs) {
    if (byte == kTab && tabs == TTabs::Kept) {
        return byte;
    }
    if (byte < 0x20) {
        // The pictures stand in the order of the control codes: byte 10 gives U+240A.
        return kFirstControlPicture + byte;
    }
    return byte == kDelete ? kDeletePicture : byte;
}

bool VisibleCharacterByte(char32_t character, std::uint8_t& byte) {
    if (character >= kFirstControlPicture && character < kFirstControlPicture + 0x20) {
        byte = static_cast<std::uint8_t>(character - kFirstControlPicture);
        return true;
    }
    if (character == kDeletePicture) {
        byte = kDelete;
        return true;
    }
    // The byte is set even when the result is false, then to the low eight bits, so the result has
    // to be looked at first. A tab that was kept comes back as 9 here.
    byte = static_cast<std::uint8_t>(character);
    return character <= 0xFF;
}

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out += c;
        } else {
            // Codes from 128 to 255 take two bytes: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto lead = static_cast<unsigned char>(name[at]);
        const auto next = at + 1 < name.size() ? static_cast<unsigned char>(name[at + 1]) : 0;
        if ((lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80) {
            out += static_cast<char>((lead & 0x03) << 6 | (next & 0x3F));
            ++at;
        } else {
            out += name[at];
        }
    }
    return out;
}

std::string VisibleUtf8(std::string_view bytes, TTabs tabs) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        appendUtf8(VisibleCharacter(static_cast<std::uint8_t>(c), tabs), out);
    }
    return out;
}

std::u16string VisibleUtf16(std::string_view bytes, TTabs tabs) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        out += static_cast<char16_t>(VisibleCharacter(static_cast<std::uint8_t>(c), tabs));
    }
    return out;
}

}  // namespace sw
