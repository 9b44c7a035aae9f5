#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sw {

// Reads numbers and texts out of bytes that came from outside (an image file, a card,
// a TIFILES file). Positions past the end read as 0, so a damaged or truncated input
// can never make a decoder step outside its buffer.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t size() const { return m_bytes.size(); }

    std::uint8_t byte(std::size_t at) const { return at < m_bytes.size() ? m_bytes[at] : 0; }

    // TI words are big-endian: the byte at `at` is the high byte.
    std::uint16_t wordBE(std::size_t at) const {
        return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
    }

    // Record counts are the one little-endian field of the TI formats.
    std::uint16_t wordLE(std::size_t at) const {
        return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
    }

    // `length` raw bytes as a text of one character per byte.
    std::string text(std::size_t at, std::size_t length) const {
        std::string out(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            out[i] = static_cast<char>(byte(at + i));
        }
        return out;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace sw
