#include "model/hfe_image.h"

#include "model/containers.h"

#include "model/track_crc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <vector>

namespace sw {

namespace {

// The header's fields, words low byte first, as reader and writer use them.
namespace header {
constexpr std::size_t kSignature = 0;  // "HXCPICFE" (version 1) or "HXCHFEV3"
constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kRevision = 8;
constexpr std::size_t kTracks = 9;
constexpr std::size_t kSides = 10;
constexpr std::size_t kEncoding = 11;
constexpr std::size_t kBitRate = 12;    // word, kbit/s
constexpr std::size_t kRpm = 14;        // word, which readers do not use
constexpr std::size_t kInterface = 16;  // drive interface and its mode
constexpr std::size_t kTrackList = 18;  // word: the block of the track table
// A track table entry: the block its track starts in and its length, both words.
constexpr std::size_t kEntryBytes = 4;
constexpr std::size_t kEntryLength = 2;
}  // namespace header

constexpr std::size_t kHeaderBytes = 512;
constexpr char kVersion1Signature[] = "HXCPICFE";
constexpr char kVersion3Signature[] = "HXCHFEV3";
constexpr std::uint8_t kEncodingMFM = 0;
// An HFE track side as the floppy emulators' tools write it: 12,544 bytes (49 blocks of 256),
// an FM byte taking 4 of them (its clock and data cells, each as a 0 and the cell), an MFM
// byte 2. The FM track's bytes take 3,100 x 4 of them; a tail of cells fills the rest. The
// track table gives the length a little over one revolution at 300 rpm that they give.
constexpr std::size_t kHFESideBytes = 12544;
constexpr std::size_t kHFEFMTrackBytes = 3100;
constexpr std::size_t kHFEFMTrackLength = 0x61B0;
constexpr std::size_t kHFEMFMTrackLength = 0x61C0;
// An HFE image of 80 double-density tracks of two sides takes about 4 MB.
constexpr std::uint64_t kLargestHfe = 16 << 20;
constexpr std::size_t kBlockBytes = 512;
constexpr std::size_t kSideChunk = 256;  // a block holds 256 bytes of each side in turn
constexpr std::uint8_t kEncodingFM = 2;
constexpr std::uint8_t kEncodingEmuFM = 3;
// After its ID, a sector's data mark comes within this many bytes (gaps included).
constexpr std::size_t kDataMarkBytes = 64;

std::uint16_t word(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

std::uint16_t crc(std::span<const std::uint8_t> bytes, std::uint16_t value = 0xFFFF) {
    return TrackCrc(bytes, value);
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

// The data byte of two MFM cell bytes (the first in the low half) whose data bits are bits 1,
// 3, 5 and 7 of each, least significant first. Built on first use: too large to build while
// compiling, and most runs never need it.
const std::array<std::uint8_t, 65536>& mfmByteTable() {
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> bytes{};
        for (unsigned cells = 0; cells < bytes.size(); ++cells) {
            unsigned data = 0;
            for (unsigned bit = 1; bit < 16; bit += 2) {
                data = data << 1 | (cells >> bit & 1);
            }
            bytes[cells] = static_cast<std::uint8_t>(data);
        }
        return bytes;
    }();
    return table;
}

// The two data bits an FM cell byte holds when the first lies at bit `phase` (0 to 3) and the
// second four bits on, the first one high.
constexpr std::array<std::array<std::uint8_t, 256>, 4> kFMPairs = [] {
    std::array<std::array<std::uint8_t, 256>, 4> pairs{};
    for (unsigned phase = 0; phase < pairs.size(); ++phase) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            pairs[phase][byte] =
                static_cast<std::uint8_t>((byte >> phase & 1) << 1 | (byte >> (phase + 4) & 1));
        }
    }
    return pairs;
}();

// The bits of one side of a track in the order they pass the head, read where they lie in the
// file: a track is stored in blocks of 512 bytes, 256 of side 0 then 256 of side 1, and each
// byte's bits least significant first, so bit n of the stream is bit n % 8 of the side's byte
// n / 8. Nothing is copied.
class TBitStream {
public:
    TBitStream(std::span<const std::uint8_t> file, std::size_t start, std::size_t length, int side)
        : m_file(file.data()), m_first(start + static_cast<std::size_t>(side) * kSideChunk) {
        const std::size_t rest = length % kBlockBytes;
        const std::size_t sideStart = static_cast<std::size_t>(side) * kSideChunk;
        m_size = length / kBlockBytes * kSideChunk +
                 (rest > sideStart ? std::min(kSideChunk, rest - sideStart) : 0);
        m_bits = m_size * 8;
    }

    std::size_t bits() const { return m_bits; }

    // The side's byte `at`; 0 past its end.
    std::uint8_t byte(std::size_t at) const { return at < m_size ? m_file[place(at)] : 0; }

    // The side's bytes from `at` that lie together in the file (to the end of their block's
    // half or of the side); empty past the end.
    std::span<const std::uint8_t> run(std::size_t at) const {
        if (at >= m_size) {
            return {};
        }
        return {m_file + place(at), std::min(kSideChunk - at % kSideChunk, m_size - at)};
    }

    // At least 56 bits from stream bit `at` on, the first lowest.
    std::uint64_t at(std::size_t bit) const { return load(bit / 8) >> (bit % 8); }

    // The 32 even bits of `cells` (the first lowest), gathered in order into the low half.
    static std::uint64_t dataBits(std::uint64_t cells) {
        std::uint64_t x = cells & 0x5555555555555555;
        x = (x | x >> 1) & 0x3333333333333333;
        x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
        x = (x | x >> 4) & 0x00FF00FF00FF00FF;
        x = (x | x >> 8) & 0x0000FFFF0000FFFF;
        return (x | x >> 16) & 0xFFFFFFFF;
    }

    // The eight data bytes whose data bits are the even bits of `low` and then of `high`
    // (the first lowest) into `out`.
    static void eightBytes(std::uint64_t low, std::uint64_t high, std::uint8_t* out) {
        const std::uint64_t data = dataBits(low) | dataBits(high) << 32;
        // Each byte's first bit is its most significant.
        std::uint64_t x = (data >> 1 & 0x5555555555555555) | (data & 0x5555555555555555) << 1;
        x = (x >> 2 & 0x3333333333333333) | (x & 0x3333333333333333) << 2;
        x = (x >> 4 & 0x0F0F0F0F0F0F0F0F) | (x & 0x0F0F0F0F0F0F0F0F) << 4;
        if constexpr (std::endian::native == std::endian::big) {
            x = __builtin_bswap64(x);
        }
        std::memcpy(out, &x, sizeof x);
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
        // When each stream byte holds the same data bits of a data byte (a data byte fills two
        // MFM cell bytes or four FM ones from a byte boundary), tables decode them.
        if (bit % 8 < (fm ? 4u : 2u)) {
            alignedBytesAt(bit / 8, bit % 8, fm, out);
            return true;
        }
        std::size_t i = 0;
        if (!fm) {
            // Eight bytes at a time: 128 bits, every other one data.
            for (; i + 8 <= out.size(); i += 8, bit += 128) {
                eightBytes(wordAt(bit), wordAt(bit + 64), out.data() + i);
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
    std::size_t place(std::size_t at) const {
        return m_first + at / kSideChunk * kBlockBytes + at % kSideChunk;
    }

    static std::uint64_t littleEndian(const std::uint8_t* bytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        return word;
    }

    // The eight bytes from `at` as a little-endian word.
    std::uint64_t load(std::size_t at) const {
        if (at % kSideChunk <= kSideChunk - 8 && at + 8 <= m_size) {
            return littleEndian(m_file + place(at));
        }
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            word |= static_cast<std::uint64_t>(byte(at + i)) << (8 * i);
        }
        return word;
    }

    // Data bytes from whole stream bytes, the first at side byte `first`, its first data bit
    // at bit `phase`: two bytes a data byte in MFM, four in FM.
    void alignedBytesAt(std::size_t first, std::size_t phase, bool fm,
                        std::span<std::uint8_t> out) const {
        if (fm) {
            const std::array<std::uint8_t, 256>& pairs = kFMPairs[phase];
            alignedBytesAt(first, out, 4, [&pairs](const std::uint8_t* cells) {
                return static_cast<std::uint8_t>(pairs[cells[0]] << 6 | pairs[cells[1]] << 4 |
                                                 pairs[cells[2]] << 2 | pairs[cells[3]]);
            });
            return;
        }
        // Data bits on the even bits move to the odd ones the table reads.
        const unsigned up = phase == 0 ? 1 : 0;
        const std::array<std::uint8_t, 65536>& table = mfmByteTable();
        alignedBytesAt(first, out, 2, [up, &table](const std::uint8_t* cells) {
            return table[static_cast<std::size_t>((cells[0] | cells[1] << 8) << up & 0xFFFF)];
        });
    }

    // Decodes `out` from `per` cell bytes a data byte, run by run; a byte whose cells go on
    // into the next block is gathered first.
    template <typename Decode>
    void alignedBytesAt(std::size_t first, std::span<std::uint8_t> out, std::size_t per,
                        Decode decode) const {
        std::size_t i = 0;
        while (i < out.size()) {
            const std::span<const std::uint8_t> run = this->run(first);
            const std::size_t whole = std::min(run.size() / per, out.size() - i);
            for (std::size_t k = 0; k < whole; ++k) {
                out[i + k] = decode(run.data() + k * per);
            }
            i += whole;
            first += whole * per;
            if (i < out.size() && run.size() % per != 0) {
                std::array<std::uint8_t, 4> cells{};
                for (std::size_t k = 0; k < per; ++k) {
                    cells[k] = byte(first + k);
                }
                out[i++] = decode(cells.data());
                first += per;
            }
        }
    }

    const std::uint8_t* m_file;
    std::size_t m_first;  // where the side's first byte lies in the file
    std::size_t m_size = 0;
    std::size_t m_bits = 0;
};

// For each value of `Width` stream bytes (the first lowest), the offsets o (as a mask) at which
// a mark starting o bits before the first byte would hold that value: `pattern` gives the
// mark's bits where `care` is set, the others take every value.
template <std::size_t Width>
using TMarkTable = std::array<std::uint8_t, std::size_t{1} << (8 * Width)>;

template <std::size_t Width>
constexpr TMarkTable<Width> markTable(std::initializer_list<std::uint64_t> patterns,
                                      std::uint64_t care) {
    constexpr std::uint64_t window = (std::uint64_t{1} << (8 * Width)) - 1;
    TMarkTable<Width> table{};
    for (const std::uint64_t pattern : patterns) {
        for (int offset = 0; offset < 8; ++offset) {
            const std::uint64_t fixed = pattern >> offset & care >> offset & window;
            const std::uint64_t free = ~(care >> offset) & window;
            // Every value of the free bits, as the subsets of `free`.
            std::uint64_t subset = 0;
            do {
                table[fixed | subset] |= static_cast<std::uint8_t>(1 << offset);
                subset = (subset - free) & free;
            } while (subset != 0);
        }
    }
    return table;
}

// FM: any of the three marks, cells on every second bit, so two bytes hold eight cells.
constexpr TMarkTable<2> kFMMarkInside =
    markTable<2>({kFMIdMark, kFMDataMark, kFMDeletedMark}, kFMCells);

// MFM: the three syncs before a mark, every bit a cell.
constexpr TMarkTable<1> kMFMSyncsInside =
    markTable<1>({kMFMSync | kMFMSync << 16 | kMFMSync << 32}, 0xFFFFFFFFFFFF);

// The FM mark whose cells start at stream bit `bit`; 0 when none does.
std::uint8_t fmMarkAt(const TBitStream& stream, std::size_t bit) {
    const std::uint64_t cells = stream.at(bit) & kFMCells;
    return cells == kFMIdMark        ? 0xFE
           : cells == kFMDataMark    ? 0xFB
           : cells == kFMDeletedMark ? 0xF8
                                     : 0;
}

// The MFM mark byte after three syncs starting at stream bit `bit`; 0 when there are none.
std::uint8_t mfmMarkAt(const TBitStream& stream, std::size_t bit) {
    if ((stream.at(bit) & 0xFFFF) != kMFMSync ||
        (stream.at(bit + 16) & 0xFFFFFFFF) != (kMFMSync | kMFMSync << 16)) {
        return 0;
    }
    std::array<std::uint8_t, 1> mark{};
    stream.bytesAt(bit + 48, false, mark);
    return mark[0];
}

// Where the field after the next address mark in `marks` starts, searching the stream bits
// [from, to); `found` takes the mark. An FM mark is 32 bits (16 cells); an MFM mark is three
// syncs and the mark byte, 64 bits. The `Width` stream bytes from the first byte boundary at or
// after a mark's start lie inside it, and a table names the offsets they allow; so most bytes
// are passed over with one look, run by run straight from the file.
template <bool FM>
std::optional<std::size_t> findMark(const TBitStream& stream, std::size_t from, std::size_t to,
                                    std::initializer_list<std::uint8_t> marks,
                                    std::uint8_t& found) {
    constexpr std::size_t kWidth = FM ? 2 : 1;
    constexpr std::size_t kMarkBits = FM ? 32 : 64;
    const auto offsetsOf = [](const std::uint8_t* bytes) {
        if constexpr (FM) {
            return kFMMarkInside[static_cast<std::size_t>(bytes[0] | bytes[1] << 8)];
        } else {
            return kMFMSyncsInside[bytes[0]];
        }
    };
    to = std::min(to, stream.bits());
    std::size_t byte = (from + 7) / 8;
    while (byte * 8 + kMarkBits <= to + 7) {
        // The bytes that can still start a window of a mark ending by `to`, and of those the
        // ones whose window lies in this run.
        const std::size_t look = (to + 7 - kMarkBits) / 8 - byte + 1;
        const std::span<const std::uint8_t> run = stream.run(byte);
        const std::size_t inRun = std::min(run.size() - (kWidth - 1), look);
        std::size_t k = 0;
        while (k < inRun && offsetsOf(run.data() + k) == 0) {
            ++k;
        }
        byte += k;
        if (k == look) {
            continue;
        }
        std::array<std::uint8_t, kWidth> across{};  // a window going on into the next block
        if (k == inRun) {
            for (std::size_t i = 0; i < kWidth; ++i) {
                across[i] = stream.byte(byte + i);
            }
        }
        // The largest offset first: the candidates in the order they pass the head.
        std::uint8_t offsets = offsetsOf(k < inRun ? run.data() + k : across.data());
        while (offsets != 0) {
            const int offset = 7 - std::countl_zero(offsets);
            offsets &= static_cast<std::uint8_t>(~(1 << offset));
            const std::size_t bit = byte * 8 - static_cast<std::size_t>(offset);
            if (byte * 8 < from + static_cast<std::size_t>(offset) || bit + kMarkBits > to) {
                continue;
            }
            const std::uint8_t mark = FM ? fmMarkAt(stream, bit) : mfmMarkAt(stream, bit);
            if (mark != 0 && std::find(marks.begin(), marks.end(), mark) != marks.end()) {
                found = mark;
                return bit + kMarkBits;
            }
        }
        ++byte;
    }
    return std::nullopt;
}

std::optional<std::size_t> findMark(const TBitStream& stream, std::size_t from, std::size_t to,
                                    bool fm, std::initializer_list<std::uint8_t> marks,
                                    std::uint8_t& found) {
    return fm ? findMark<true>(stream, from, to, marks, found)
              : findMark<false>(stream, from, to, marks, found);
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

// The logical sector of slot `slot` of physical track `track` on `side` in the HFE images
// the TI controllers write and the floppy emulators' tools make: FM tracks move on by three
// sectors from one track to the next (so the first sector of a track comes by as the head
// steps), MFM tracks repeat one order. Side 1 counts its tracks from the last logical track
// back; an 80-track diskette's side 1 starts its sequence at another place, as those tools
// write it.
int hfeSectorAt(const TTrackShape& shape, int side, int track, int slot) {
    static constexpr int kFMOrder[27] = {0, 7, 5, 3, 1, 8, 6, 4, 2, 6, 4, 2, 0, 7,
                                         5, 3, 1, 8, 3, 1, 8, 6, 4, 2, 0, 7, 5};
    static constexpr int kFM80SideOneOrder[27] = {4, 2, 0, 7, 5, 3, 1, 8, 6, 1, 8, 6, 4, 2,
                                                  0, 7, 5, 3, 7, 5, 3, 1, 8, 6, 4, 2, 0};
    if (!shape.fm()) {
        return slot * 11 % shape.SectorsPerTrack;
    }
    const int logical = side == 0 ? track : shape.Tracks - 1 - track;  // on its side
    if (side == 1 && shape.Tracks == 80) {
        return logical < 37 ? kFM80SideOneOrder[(logical * 9 + slot) % 27]
                            : kFMOrder[((logical - 37) * 9 + slot) % 27];
    }
    return kFMOrder[(logical * 9 + slot) % 27];
}

// One track of an HFE image as those tools lay it out: FM opens with the index mark (FC,
// clocked D7) and 16 x FF, then each sector as the track dump has it, then 77 x FF; MFM opens
// with 32 x 4E and ends with 84 x 4E. The CRCs are computed.
TTrackBytes encodeHFETrack(const std::vector<std::uint8_t>& image, const TTrackShape& shape,
                           int side, int track) {
    const bool fm = shape.fm();
    TTrackBytes t;
    t.Bytes.reserve(kHFESideBytes / 2);
    t.Clock.reserve(kHFESideBytes / 2);
    if (fm) {
        t.put(1, kIndexAddressMark, kIndexClock);
        t.put(16, 0xFF);
    } else {
        t.put(32, 0x4E);
    }
    PutTrackSectors(t, image, shape, side, track, true, hfeSectorAt);
    t.put(fm ? 77 : 84, fm ? 0xFF : 0x4E);
    return t;
}

// Packs the track's bytes into `cells`, until either ends: an MFM byte as 16 cells (a clock
// cell 1 only between two 0 data bits; the A1 of a mark with its missing clock, 0x4489), an
// FM byte as 32 bits (each clock and data cell as a 0 and the cell; marks clocked C7).
void encodeCells(const TTrackBytes& track, bool fm, std::vector<std::uint8_t>& cells) {
    // The 16 MFM cells of each byte after a last data bit of 0 or 1.
    static const auto kMFM = [] {
        std::array<std::array<std::uint16_t, 256>, 2> table{};
        for (int last = 0; last < 2; ++last) {
            for (int b = 0; b < 256; ++b) {
                int previous = last;
                std::uint32_t word = 0;
                for (int bit = 7; bit >= 0; --bit) {
                    const int d = b >> bit & 1;
                    word =
                        word << 2 | static_cast<std::uint32_t>((previous == 0 && d == 0) << 1 | d);
                    previous = d;
                }
                table[static_cast<std::size_t>(last)][static_cast<std::size_t>(b)] =
                    static_cast<std::uint16_t>(word);
            }
        }
        return table;
    }();
    std::size_t out = 0;
    const auto emit = [&](std::uint32_t word, int count) {
        for (int shift = count - 8; shift >= 0 && out < cells.size(); shift -= 8) {
            cells[out++] = kReversed[word >> shift & 0xFF];
        }
    };
    int previous = 0;
    for (std::size_t b = 0; b < track.Bytes.size() && out < cells.size(); ++b) {
        const std::uint8_t byte = track.Bytes[b];
        if (fm) {
            const std::uint8_t clock = track.Clock[b] != 0 ? track.Clock[b] : 0xFF;
            std::uint32_t word = 0;
            for (int bit = 7; bit >= 0; --bit) {
                word = word << 4 | static_cast<std::uint32_t>((clock >> bit & 1) << 2) |
                       static_cast<std::uint32_t>(byte >> bit & 1);
            }
            emit(word, 32);
            continue;
        }
        if (track.Clock[b] != 0) {
            emit(0x4489, 16);
            previous = 1;
            continue;
        }
        emit(kMFM[static_cast<std::size_t>(previous)][byte], 16);
        previous = byte & 1;
    }
}

}  // namespace

THfeKind HfeKindOf(std::span<const std::uint8_t> head) {
    const auto signed_ = [head](const char* signature) {
        return head.size() >= header::kSignatureBytes &&
               std::memcmp(head.data() + header::kSignature, signature, header::kSignatureBytes) ==
                   0;
    };
    if (signed_(kVersion1Signature)) {
        return THfeKind::Version1;
    }
    if (signed_(kVersion3Signature)) {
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
    const int tracks = file[header::kTracks];
    const int sides = file[header::kSides];
    const bool fm =
        file[header::kEncoding] == kEncodingFM || file[header::kEncoding] == kEncodingEmuFM;
    const std::size_t list = static_cast<std::size_t>(word(file, header::kTrackList)) * kBlockBytes;
    if (tracks == 0 || sides == 0 || sides > 2 ||
        list + header::kEntryBytes * static_cast<std::size_t>(tracks) > file.size()) {
        problem = "the HFE header points outside the file";
        return std::nullopt;
    }
    std::vector<TTrackSector> all;
    TSectorStore store;
    int shortTracks = 0;
    for (int track = 0; track < tracks; ++track) {
        const std::size_t entry = list + header::kEntryBytes * static_cast<std::size_t>(track);
        const std::size_t start = static_cast<std::size_t>(word(file, entry)) * kBlockBytes;
        std::size_t length = word(file, entry + header::kEntryLength);
        if (start >= file.size()) {
            ++shortTracks;
            continue;
        }
        length = std::min(length, file.size() - start);
        for (int side = 0; side < sides; ++side) {
            scanSide(TBitStream(file, start, length, side), fm, store, all);
        }
    }
    std::optional<TDecodedDiskette> decoded = PlaceTrackSectors(all);
    if (!decoded) {
        problem = shortTracks > 0 ? "the HFE header points outside the file"
                                  : "no sector was found in the HFE image";
        return std::nullopt;
    }
    decoded->Container = fm ? HfeContainer().FmDescription : HfeContainer().MfmDescription;
    decoded->Kind = TContainer::HFE;
    return decoded;
}

std::vector<std::uint8_t> EncodeHFE(const std::vector<std::uint8_t>& image,
                                    const TTrackShape& shape) {
    const bool fm = shape.fm();
    // The header in block 0, the track table in block 1, the tracks from block 2.
    std::vector<std::uint8_t> file(2 * kBlockBytes, 0xFF);
    file.reserve(2 * kBlockBytes + 2 * kHFESideBytes * static_cast<std::size_t>(shape.Tracks));
    const auto putWord = [&file](std::size_t at, std::size_t value) {
        file[at] = static_cast<std::uint8_t>(value & 0xFF);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    std::memcpy(file.data() + header::kSignature, kVersion1Signature, header::kSignatureBytes);
    file[header::kRevision] = 0;
    file[header::kTracks] = static_cast<std::uint8_t>(shape.Tracks);
    file[header::kSides] = static_cast<std::uint8_t>(shape.Sides);
    file[header::kEncoding] = fm ? kEncodingFM : kEncodingMFM;  // ISO/IBM FM or MFM
    putWord(header::kBitRate, 250);
    putWord(header::kRpm, 0);
    file[header::kInterface] = 0x07;  // a generic Shugart drive interface
    file[header::kInterface + 1] = 0x01;
    putWord(header::kTrackList, 1);
    std::vector<std::uint8_t> cells(kHFESideBytes, 0);
    for (int track = 0; track < shape.Tracks; ++track) {
        const std::size_t start = file.size();
        file.resize(start + 2 * kHFESideBytes, 0);
        std::uint8_t* data = file.data() + start;
        for (int side = 0; side < 2; ++side) {
            std::fill(cells.begin(), cells.end(), std::uint8_t{0});
            if (side < shape.Sides) {
                encodeCells(encodeHFETrack(image, shape, side, track), fm, cells);
                if (fm) {
                    // The cells those tools end an FM track with, past the 77 x FF.
                    constexpr std::size_t kTail = kHFESideBytes - kHFEFMTrackBytes * 4;
                    std::uint8_t* tail = cells.data() + kHFESideBytes - kTail;
                    tail[0] = 0xAA;
                    tail[1] = 0x50;
                    std::fill(tail + 2, tail + kTail, std::uint8_t{0x55});
                }
            }
            // The sides in alternate 256-byte blocks.
            for (std::size_t at = 0; at < kHFESideBytes; ++at) {
                data[at / kSideChunk * kBlockBytes + static_cast<std::size_t>(side) * kSideChunk +
                     at % kSideChunk] = cells[at];
            }
        }
        const std::size_t entry =
            kBlockBytes + header::kEntryBytes * static_cast<std::size_t>(track);
        putWord(entry, start / kBlockBytes);
        putWord(entry + header::kEntryLength, fm ? kHFEFMTrackLength : kHFEMFMTrackLength);
    }
    return file;
}

const TContainerFormat& HfeContainer() {
    static const TContainerFormat format{
        TContainer::HFE,
        "hfe",
        {"hfe"},
        "HFE image (FM)",
        "HFE image (MFM)",
        "HFE image|*.hfe",
        [](std::span<const std::uint8_t> head, std::uint64_t /*fileSize*/) {
            return HfeKindOf(head) != THfeKind::NotHfe;
        },
        kLargestHfe,
        [](std::span<const std::uint8_t> file, std::string& problem) {
            if (HfeKindOf(file) == THfeKind::Version3) {
                problem = "an HFE version 3 image (HXCHFEV3), which Sectorwise cannot read";
                return std::optional<TDecodedDiskette>();
            }
            return DecodeHFE(file, problem);
        },
        EncodeHFE};
    return format;
}

}  // namespace sw
