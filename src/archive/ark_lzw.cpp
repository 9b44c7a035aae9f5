#include "archive/ark_lzw.h"

#include <algorithm>
#include <array>

namespace sw {

namespace {

using namespace ark_lzw;

constexpr int kTableSize = 1 << kLastWidth;

std::string withThousands(std::size_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

// Codes read from the high bit of the first byte down: a code of at most 12 bits lies within
// the three bytes from the one its first bit is in.
class TCodeReader {
public:
    explicit TCodeReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool has(int width) const {
        return m_bit + static_cast<std::size_t>(width) <= m_bytes.size() * 8;
    }
    std::size_t bit() const { return m_bit; }
    int read(int width) {
        const std::size_t at = m_bit / 8;
        std::uint32_t window = std::uint32_t{m_bytes[at]} << 16;
        if (at + 1 < m_bytes.size()) {
            window |= std::uint32_t{m_bytes[at + 1]} << 8;
        }
        if (at + 2 < m_bytes.size()) {
            window |= m_bytes[at + 2];
        }
        const int code = static_cast<int>(
            window >> (24 - m_bit % 8 - static_cast<std::size_t>(width)) & ((1U << width) - 1));
        m_bit += static_cast<std::size_t>(width);
        return code;
    }
    void unread(int width) { m_bit -= static_cast<std::size_t>(width); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

class TCodeWriter {
public:
    void write(int code, int width) {
        for (int k = width - 1; k >= 0; --k, ++m_bit) {
            if (m_bit % 8 == 0) {
                m_bytes.push_back(0);
            }
            m_bytes.back() |= static_cast<std::uint8_t>((code >> k & 1) << (7 - m_bit % 8));
        }
    }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

// The strings the codes stand for: each code a shorter string's code and one byte more.
struct TStrings {
    std::array<std::uint16_t, kTableSize> Prefix{};
    std::array<std::uint8_t, kTableSize> Last{};
    std::array<std::uint8_t, kTableSize> First{};
    std::array<std::uint16_t, kTableSize> Length{};

    TStrings() {
        for (int b = 0; b < 256; ++b) {
            Last[b] = First[b] = static_cast<std::uint8_t>(b);
            Length[b] = 1;
        }
    }
    // Writes the string of `code` at the end of `out`.
    void append(int code, std::vector<std::uint8_t>& out) const {
        std::size_t at = out.size() + Length[code];
        out.resize(at);
        while (true) {
            out[--at] = Last[code];
            if (code < 256) {
                break;
            }
            code = Prefix[code];
        }
    }
};

}  // namespace

bool StartsWithClearCode(std::span<const std::uint8_t> stream) {
    return stream.size() >= 2 && stream[0] == 0x80 && (stream[1] & 0x80) == 0;
}

TLzwUnpacked LzwUnpack(std::span<const std::uint8_t> stream, std::size_t limit) {
    TLzwUnpacked unpacked;
    // Archives unpack to about three times their size; room for four saves most regrowth.
    unpacked.Bytes.reserve(std::min(limit, stream.size() * 4));
    TCodeReader codes(stream);
    static thread_local TStrings strings;
    int width = kFirstWidth;
    int next = kFirstFree;
    int previous = -1;
    const auto stop = [&](std::string problem) { unpacked.Problem = std::move(problem); };
    while (true) {
        if (!codes.has(width)) {
            stop("the stream ends without its end code");
            break;
        }
        const std::size_t at = codes.bit();
        const int code = codes.read(width);
        if (code == kReset) {
            width = kFirstWidth;
            next = kFirstFree;
            previous = -1;
            continue;
        }
        if (code == kDone) {
            break;
        }
        // A code the table holds, or the one it is about to hold (a string followed by its
        // own first byte).
        if (code > next || (previous < 0 && code > 255)) {
            stop("code " + std::to_string(code) + " at bit " + withThousands(at) +
                 " names no string yet");
            break;
        }
        const std::size_t length =
            code < next ? strings.Length[code] : std::size_t{strings.Length[previous]} + 1;
        if (unpacked.Bytes.size() + length > limit) {
            stop("it unpacks to more than " + withThousands(limit) + " bytes");
            break;
        }
        if (previous < 0) {
            unpacked.Bytes.push_back(static_cast<std::uint8_t>(code));
            previous = code;
            continue;
        }
        if (code < next) {
            strings.append(code, unpacked.Bytes);
        } else {
            strings.append(previous, unpacked.Bytes);
            unpacked.Bytes.push_back(strings.First[previous]);
        }
        if (next < kTableSize) {
            strings.Prefix[next] = static_cast<std::uint16_t>(previous);
            strings.Last[next] = strings.First[code < next ? code : previous];
            strings.First[next] = strings.First[previous];
            strings.Length[next] = static_cast<std::uint16_t>(strings.Length[previous] + 1);
            ++next;
        }
        previous = code;
        if (next == 1 << width && width < kLastWidth) {
            // The coder writes its end code at the old width when the stream stops here.
            if (codes.has(width) && codes.read(width) == kDone) {
                break;
            }
            codes.unread(width);
            ++width;
        }
    }
    return unpacked;
}

namespace {

// The strings met so far, each found by its prefix's code and its last byte: an open
// hash table twice the size of the code table.
class TStringTable {
public:
    TStringTable() { clear(); }
    void clear() { m_slots.fill(kEmpty); }
    // The code of `prefix` then `byte`, or -1.
    int find(int prefix, std::uint8_t byte) const {
        const std::uint32_t key = keyOf(prefix, byte);
        for (std::size_t at = hash(key);; at = (at + 1) % kSlots) {
            if (m_slots[at] == kEmpty) {
                return -1;
            }
            if (m_slots[at] >> 12 == key) {
                return static_cast<int>(m_slots[at] & 0xFFF);
            }
        }
    }
    void add(int prefix, std::uint8_t byte, int code) {
        const std::uint32_t key = keyOf(prefix, byte);
        std::size_t at = hash(key);
        while (m_slots[at] != kEmpty) {
            at = (at + 1) % kSlots;
        }
        m_slots[at] = key << 12 | static_cast<std::uint32_t>(code);
    }

private:
    static constexpr std::size_t kSlots = 2 * kTableSize;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    static std::uint32_t keyOf(int prefix, std::uint8_t byte) {
        return static_cast<std::uint32_t>(prefix) << 8 | byte;
    }
    static std::size_t hash(std::uint32_t key) { return (key * 2654435761U >> 8) % kSlots; }
    std::array<std::uint32_t, kSlots> m_slots{};
};

}  // namespace

std::vector<std::uint8_t> LzwPack(std::span<const std::uint8_t> bytes) {
    TCodeWriter codes;
    static thread_local TStringTable table;
    table.clear();
    int width = kFirstWidth;
    int next = kFirstFree;
    codes.write(kReset, width);
    int current = -1;  // the code of the string matched so far
    for (const std::uint8_t byte : bytes) {
        if (current < 0) {
            current = byte;
            continue;
        }
        const int longer = table.find(current, byte);
        if (longer >= 0) {
            current = longer;
            continue;
        }
        codes.write(current, width);
        if ((next >> width) != 0) {
            if (width == kLastWidth) {
                codes.write(kReset, width);
                width = kFirstWidth;
                next = kFirstFree;
                table.clear();
                current = byte;
                continue;
            }
            ++width;
        }
        table.add(current, byte, next++);
        current = byte;
    }
    if (current >= 0) {
        codes.write(current, width);
    }
    codes.write(kDone, width);
    return codes.take();
}

}  // namespace sw
