#include "model/track_crc.h"

#include <array>

namespace sw {

namespace {

// The CRC-16-CCITT the controllers compute over the mark and the field. Table k holds what a
// byte adds when k more bytes follow it, so that eight bytes cost eight independent looks.
constexpr std::array<std::array<std::uint16_t, 256>, 8> kCrcTables = [] {
    std::array<std::array<std::uint16_t, 256>, 8> tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        auto value = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<std::uint16_t>(value & 0x8000 ? value << 1 ^ 0x1021 : value << 1);
        }
        tables[0][byte] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t before = tables[k - 1][byte];
            tables[k][byte] = static_cast<std::uint16_t>(before << 8 ^ tables[0][before >> 8]);
        }
    }
    return tables;
}();

}  // namespace

std::uint16_t TrackCrc(std::span<const std::uint8_t> bytes, std::uint16_t value) {
    const auto& t = kCrcTables;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint8_t* b = bytes.data() + i;
        value = static_cast<std::uint16_t>(t[7][(value >> 8 ^ b[0]) & 0xFF] ^
                                           t[6][(value ^ b[1]) & 0xFF] ^ t[5][b[2]] ^ t[4][b[3]] ^
                                           t[3][b[4]] ^ t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (; i < bytes.size(); ++i) {
        value = static_cast<std::uint16_t>(value << 8 ^ t[0][(value >> 8 ^ bytes[i]) & 0xFF]);
    }
    return value;
}

}  // namespace sw
