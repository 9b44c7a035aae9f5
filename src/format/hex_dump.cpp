/*
 * Builds the dump line by line, gathering the character column while the hexadecimal bytes are
 * written; a size of 0 gives an empty string.
 */
#include "format/hex_dump.h"

#include <cstdio>

namespace sw {

std::string HexDump(const unsigned char* bytes, int size) {
    constexpr int kPerLine = 16;
    std::string out;
    for (int line = 0; line < size; line += kPerLine) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X ", line);
        out += text;
        std::string characters;
        // The last line may be short: with 20 bytes, the line at 0010 shows 4.
        for (int i = line; i < line + kPerLine && i < size; ++i) {
            std::snprintf(text, sizeof text, " %02X", bytes[i]);
            out += text;
            const bool printable = bytes[i] >= 0x20 && bytes[i] < 0x7F;
            characters += printable ? static_cast<char>(bytes[i]) : '.';
        }
        out += "  " + characters + "\n";
    }
    return out;
}

}  // namespace sw
