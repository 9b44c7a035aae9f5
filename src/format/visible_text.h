#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sw {

// Whether a tab byte stays a tab: in rendered text a tab is the Companion formatter's own tab
// stop; in names and table cells it would split a cell, so it is pictured like every other
// control byte.
enum class TTabs { Pictured, Kept };

// The character a person sees for a byte of TI text. A control byte (0 to 31, 127) would act
// on a terminal, break a line or show as an empty box, so it shows as its Unicode control
// picture (U+2400 to U+241F, U+2421); every other byte is the Latin-1 character of its code.
char32_t VisibleCharacter(std::uint8_t byte, TTabs tabs = TTabs::Pictured);

// The byte a visible character stands for: the inverse of VisibleCharacter. A character no
// byte shows as has none.
bool VisibleCharacterByte(char32_t character, std::uint8_t& byte);

// TI bytes to UTF-8 for a PC file name: each byte is the Latin-1 character of that code.
// Text for a person goes through VisibleUtf8, which also pictures control bytes.
std::string Latin1ToUtf8(const std::string& bytes);

// A PC file name back to TI bytes: each two-byte UTF-8 sequence of a Latin-1 character its
// byte; any other byte stands for itself.
std::string Utf8ToLatin1(const std::string& name);

// TI bytes as UTF-8 text for a person, each byte as VisibleCharacter shows it.
std::string VisibleUtf8(std::string_view bytes, TTabs tabs = TTabs::Pictured);
// The same as UTF-16, for a window or a printer. Every visible character is one unit.
std::u16string VisibleUtf16(std::string_view bytes, TTabs tabs = TTabs::Pictured);

}  // namespace sw
