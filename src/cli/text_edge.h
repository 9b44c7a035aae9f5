#pragma once

#include <string>

namespace sw::cli {

// TI bytes to UTF-8 for the terminal: each byte is the Latin-1 character of that code.
std::string Latin1ToUtf8(const std::string& bytes);

// A sector as 16 lines: offset, 16 upper-case hexadecimal bytes, the printable characters
// (others as '.').
std::string HexDump(const unsigned char* bytes, int size);

}  // namespace sw::cli
