#pragma once

#include <string>

namespace sw {

// Bytes as lines of 16: the offset, 16 upper-case hexadecimal bytes, then the printable
// characters (others as '.'), each line ending in a line feed.
std::string HexDump(const unsigned char* bytes, int size);

}  // namespace sw
