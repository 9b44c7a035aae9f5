#include "model/hfe_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <vector>

namespace sw {

namespace {

constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kBlockBytes = 512;
constexpr std::size_t kSideChunk = 256;  // a block holds 256 bytes of each side in turn
constexpr std::uint8_t kEncodingFM = 2;
constexpr std::uint8_t kEncodingEmuFM = 3;
// After its ID, a sector's data mark comes within this many bytes (gaps included).
constexpr std::size_t kDataMarkBytes = 64;

std::uint16_t word(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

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

std::uint16_t crc(std::span<const std::uint8_t> bytes, std::uint16_t value = 0xFFFF) {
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

constexpr std::uint8_t reversed(std::uint8_t byte) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        out = static_cast<std::uint8_t>(out << 1 | (byte >> bit & 1));
    }
    return out;
}

constexpr std::array<std::uint8_t, 256> kReversed = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        table[byte] = reversed(static_cast<std::uint8_t>(byte));
    }
    return table;
}();

// A 16-cell pattern as it lies in the stream (first cell lowest), every `stride` bits.
constexpr std::uint64_t spread(std::uint16_t cells, int stride) {
    std::uint64_t out = 0;
    for (int i = 0; i < 16; ++i) {
        out |= static_cast<std::uint64_t>(cells >> (15 - i) & 1) << (stride * i);
    }
    return out;
}

// Address marks as cells. FM: the mark byte with its clock C7, one cell every two bits of
// the image. MFM: the A1 sync without a clock, a cell a bit, then the mark byte.
constexpr std::uint64_t kFMCells = spread(0xFFFF, 2);
constexpr std::uint64_t kFMIdMark = spread(0xF57E, 2);
constexpr std::uint64_t kFMDataMark = spread(0xF56F, 2);
constexpr std::uint64_t kFMDeletedMark = spread(0xF56A, 2);
constexpr std::uint64_t kMFMSync = spread(0x4489, 1);

// The bits of one side of a track in the order they pass the head: HFE stores each byte's
// bits least significant first, so bit n of the stream is bit n % 8 of byte n / 8.
class TBitStream {
public:
    void assign(std::span<const std::uint8_t> file, std::size_t start, std::size_t length,
                int side) {
        m_bytes.clear();
        for (std::size_t block = 0; block < length; block += kBlockBytes) {
            const std::size_t from = block + static_cast<std::size_t>(side) * kSideChunk;
            if (from < length) {
                const auto first = file.begin() + static_cast<std::ptrdiff_t>(start + from);
                m_bytes.insert(
                    m_bytes.end(), first,
                    first + static_cast<std::ptrdiff_t>(std::min(kSideChunk, length - from)));
            }
        }
        m_bits = m_bytes.size() * 8;
        m_bytes.resize(m_bytes.size() + 16, 0);  // the words around any bit may be read
    }

    std::size_t bits() const { return m_bits; }
    std::uint8_t byte(std::size_t at) const { return m_bytes[at]; }

    // At least 56 bits from stream bit `at` on, the first lowest.
    std::uint64_t at(std::size_t bit) const { return load(bit / 8) >> (bit % 8); }

    // The 32 odd bits of `cells` (an MFM byte's data bits follow their clocks), gathered in
    // order into the low half.
    static std::uint64_t dataBits(std::uint64_t cells) {
        std::uint64_t x = cells & 0x5555555555555555;
        x = (x | x >> 1) & 0x3333333333333333;
        x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
        x = (x | x >> 4) & 0x00FF00FF00FF00FF;
        x = (x | x >> 8) & 0x0000FFFF0000FFFF;
        return (x | x >> 16) & 0xFFFFFFFF;
    }

    // The 64 bits from stream bit `bit` on, the first lowest.
    std::uint64_t wordAt(std::size_t bit) const {
        const std::uint64_t low = load(bit / 64 * 8);
        const unsigned shift = bit % 64;
        return shift == 0 ? low : low >> shift | load(bit / 64 * 8 + 8) << (64 - shift);
    }

    // Data bytes whose cells start at stream bit `first`: in MFM a data bit is every second
    // bit (after its clock), in FM every fourth.
    bool bytesAt(std::size_t first, bool fm, std::span<std::uint8_t> out) const {
        const std::size_t step = fm ? 32 : 16;
        if (first + step * out.size() > m_bits) {
            return false;
        }
        std::size_t bit = first + (fm ? 2 : 1);
        std::size_t i = 0;
        if (!fm) {
            // Eight bytes at a time: 128 bits, every other one data.
            for (; i + 8 <= out.size(); i += 8, bit += 128) {
                const std::uint64_t data = dataBits(wordAt(bit)) | dataBits(wordAt(bit + 64)) << 32;
                // Each byte's first bit is its most significant.
                std::uint64_t x = (data >> 1 & 0x5555555555555555) | (data & 0x5555555555555555)
                                                                         << 1;
                x = (x >> 2 & 0x3333333333333333) | (x & 0x3333333333333333) << 2;
                x = (x >> 4 & 0x0F0F0F0F0F0F0F0F) | (x & 0x0F0F0F0F0F0F0F0F) << 4;
                if constexpr (std::endian::native == std::endian::big) {
                    x = __builtin_bswap64(x);
                }
                std::memcpy(out.data() + i, &x, sizeof x);
            }
        }
        for (; i < out.size(); ++i, bit += step) {
            std::uint64_t x = at(bit);
            if (fm) {
                x &= 0x11111111;
                x = (x | x >> 3) & 0x03030303;
                x = (x | x >> 6) & 0x000F000F;
                x = (x | x >> 12) & 0xFF;
            } else {
                x &= 0x5555;
                x = (x | x >> 1) & 0x3333;
                x = (x | x >> 2) & 0x0F0F;
                x = (x | x >> 4) & 0x00FF;
            }
            out[i] = kReversed[x];
        }
        return true;
    }

private:
    // The eight bytes from `at` as a little-endian word.
    std::uint64_t load(std::size_t at) const {
        std::uint64_t word = 0;
        std::memcpy(&word, m_bytes.data() + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        return word;
    }

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bits = 0;
};

// For each byte value, the bit offsets (as a mask) at which an MFM sync starting in the
// byte before would leave that value whole in this byte.
constexpr std::array<std::uint8_t, 256> kSyncInside = [] {
    std::array<std::uint8_t, 256> table{};
    for (int shift = 0; shift < 8; ++shift) {
        table[(kMFMSync >> (8 - shift)) & 0xFF] |= static_cast<std::uint8_t>(1 << shift);
    }
    return table;
}();

// Where the field after the next address mark in `marks` starts, searching the stream bits
// [from, to); `found` takes the mark. An MFM mark is three syncs and the mark byte.
std::optional<std::size_t> findMark(const TBitStream& stream, std::size_t from, std::size_t to,
                                    bool fm, std::initializer_list<std::uint8_t> marks,
                                    std::uint8_t& found) {
    to = std::min(to, stream.bits());
    if (fm) {
        for (std::size_t bit = from; bit + 32 <= to; ++bit) {
            const std::uint64_t cells = stream.at(bit) & kFMCells;
            for (const std::uint8_t mark : marks) {
                const std::uint64_t pattern = mark == 0xFE   ? kFMIdMark
                                              : mark == 0xFB ? kFMDataMark
                                                             : kFMDeletedMark;
                if (cells == pattern) {
                    found = mark;
                    return bit + 32;
                }
            }
        }
        return std::nullopt;
    }
    // A sync lies whole over some byte; the table names the offsets that byte allows, so
    // most bytes are passed over with one look.
    for (std::size_t byte = from / 8; byte * 8 + 16 <= to; ++byte) {
        std::uint8_t shifts = kSyncInside[stream.byte(byte + 1)];
        while (shifts != 0) {
            const int shift = std::countr_zero(shifts);
            shifts &= static_cast<std::uint8_t>(shifts - 1);
            const std::size_t bit = byte * 8 + static_cast<std::size_t>(shift);
            if (bit < from || bit + 64 > to || (stream.at(bit) & 0xFFFF) != kMFMSync ||
                (stream.at(bit + 16) & 0xFFFFFFFF) != (kMFMSync | kMFMSync << 16)) {
                continue;
            }
            std::array<std::uint8_t, 1> mark{};
            stream.bytesAt(bit + 48, false, mark);
            if (std::find(marks.begin(), marks.end(), mark[0]) != marks.end()) {
                found = mark[0];
                return bit + 64;
            }
        }
    }
    return std::nullopt;
}

// The decoded data of a sector and its CRC, filled by the decoder (not zeroed first).
struct TDataField {
    TDataField() {}  // no zeroing: the decoder writes every byte before use
    std::array<std::uint8_t, 258> Bytes;
};

// The data fields of the sectors found; a deque, so that they stay where they are put.
using TSectorStore = std::deque<TDataField>;

// Appends the sectors found on one side of a track to `found`.
void scanSide(const TBitStream& stream, bool fm, TSectorStore& store,
              std::vector<TTrackSector>& found) {
    const std::size_t byteBits = fm ? 32 : 16;
    std::size_t at = 0;
    std::uint8_t mark = 0;
    while (std::optional<std::size_t> id = findMark(stream, at, stream.bits(), fm, {0xFE}, mark)) {
        std::array<std::uint8_t, 6> field{};
        if (!stream.bytesAt(*id, fm, field) || field[1] > 1 || field[3] != 1 || field[2] >= 64) {
            at = *id;
            continue;
        }
        const std::size_t searchFrom = *id + byteBits * 6;
        const std::optional<std::size_t> data = findMark(
            stream, searchFrom, searchFrom + byteBits * kDataMarkBytes, fm, {0xFB, 0xF8}, mark);
        if (!data) {
            at = searchFrom;
            continue;
        }
        std::array<std::uint8_t, 258>& bytes = store.emplace_back().Bytes;
        if (!stream.bytesAt(*data, fm, bytes)) {
            store.pop_back();
            at = searchFrom;
            continue;
        }
        TTrackSector sector{field[0], field[1], field[2], bytes.data(), false};
        // The data CRC covers the mark (after MFM's three A1 syncs) and the 256 bytes.
        std::uint16_t check = fm ? 0xFFFF : crc(std::array<std::uint8_t, 3>{0xA1, 0xA1, 0xA1});
        check = crc(std::array<std::uint8_t, 1>{mark}, check);
        check = crc(std::span(bytes.data(), 256), check);
        sector.BadCrc = check != static_cast<std::uint16_t>(bytes[256] << 8 | bytes[257]);
        found.push_back(sector);
        at = *data + byteBits * 258;
    }
}

}  // namespace

THfeKind HfeKindOf(std::span<const std::uint8_t> head) {
    if (head.size() >= 8 && std::memcmp(head.data(), "HXCPICFE", 8) == 0) {
        return THfeKind::Version1;
    }
    if (head.size() >= 8 && std::memcmp(head.data(), "HXCHFEV3", 8) == 0) {
        return THfeKind::Version3;
    }
    return THfeKind::NotHfe;
}

std::optional<TDecodedDiskette> DecodeHFE(std::span<const std::uint8_t> file,
                                          std::string& problem) {
    if (file.size() < kHeaderBytes || HfeKindOf(file) != THfeKind::Version1) {
        problem = "not an HFE image";
        return std::nullopt;
    }
    const int tracks = file[9];
    const int sides = file[10];
    const bool fm = file[11] == kEncodingFM || file[11] == kEncodingEmuFM;
    const std::size_t list = static_cast<std::size_t>(word(file, 18)) * kBlockBytes;
    if (tracks == 0 || sides == 0 || sides > 2 ||
        list + 4 * static_cast<std::size_t>(tracks) > file.size()) {
        problem = "the HFE header points outside the file";
        return std::nullopt;
    }
    std::vector<TTrackSector> all;
    TSectorStore store;
    TBitStream stream;
    int shortTracks = 0;
    for (int track = 0; track < tracks; ++track) {
        const std::size_t entry = list + 4 * static_cast<std::size_t>(track);
        const std::size_t start = static_cast<std::size_t>(word(file, entry)) * kBlockBytes;
        std::size_t length = word(file, entry + 2);
        if (start >= file.size()) {
            ++shortTracks;
            continue;
        }
        length = std::min(length, file.size() - start);
        for (int side = 0; side < sides; ++side) {
            stream.assign(file, start, length, side);
            scanSide(stream, fm, store, all);
        }
    }
    std::optional<TDecodedDiskette> decoded = PlaceTrackSectors(all);
    if (!decoded) {
        problem = shortTracks > 0 ? "the HFE header points outside the file"
                                  : "no sector was found in the HFE image";
        return std::nullopt;
    }
    decoded->Container = fm ? "HFE image (FM)" : "HFE image (MFM)";
    return decoded;
}

}  // namespace sw
