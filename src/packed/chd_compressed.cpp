#include "packed/chd_compressed.h"

#include <FLAC/stream_decoder.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "model/chd_image.h"

namespace sw {

namespace {

constexpr std::uint32_t kZlib = 0x7A6C6962;  // "zlib"
constexpr std::uint32_t kLzma = 0x6C7A6D61;  // "lzma"
constexpr std::uint32_t kHuff = 0x68756666;  // "huff"
constexpr std::uint32_t kFlac = 0x666C6163;  // "flac"

// The kinds a compressed map gives a hunk; the last four stand for a kind and a place the
// decoder works out.
// Where the header keeps the SHA-1 of the disk's bytes, and that of those with the metadata.
constexpr std::ptrdiff_t kRawSha1 = 64;
constexpr std::ptrdiff_t kSha1 = 84;

enum : int {
    kCodec0 = 0,
    kCodec3 = 3,
    kStored = 4,
    kSelf = 5,
    kParent = 6,
    kRepeatSmall = 7,
    kRepeatLarge = 8,
    kSelfSame = 9,
    kSelfNext = 10,
    kParentSelf = 11,
    kParentSame = 12,
    kParentNext = 13,
};

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int k = 0; k < count; ++k) {
        value = value << 8 | (at + static_cast<std::size_t>(k) < bytes.size()
                                  ? bytes[at + static_cast<std::size_t>(k)]
                                  : 0);
    }
    return value;
}

// CRC-16 as the container keeps it: polynomial 0x1021, starting at 0xFFFF, high bit first.
std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? crc << 1 ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// Bits high bit first; reading past the end gives zeros and marks the stream overrun.
class TBits {
public:
    explicit TBits(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint32_t peek(int count) const {
        if (count == 0) {
            return 0;
        }
        const std::size_t first = m_bit / 8;
        std::uint64_t window = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            window = window << 8 | (first + k < m_bytes.size() ? m_bytes[first + k] : 0);
        }
        const int shift = 64 - static_cast<int>(m_bit % 8) - count;
        return static_cast<std::uint32_t>(window >> shift & ((std::uint64_t{1} << count) - 1));
    }
    void skip(int count) { m_bit += static_cast<std::size_t>(count); }
    std::uint32_t read(int count) {
        const std::uint32_t value = peek(count);
        skip(count);
        return value;
    }
    bool overrun() const { return m_bit > m_bytes.size() * 8; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

// A canonical Huffman code of `codes` symbols of at most `maxBits` bits, as the container
// writes its code lengths (run-length coded, or themselves Huffman coded).
class THuffman {
public:
    THuffman(int codes, int maxBits)
        : m_maxBits(maxBits),
          m_lengths(static_cast<std::size_t>(codes), 0),
          m_codes(static_cast<std::size_t>(codes), 0),
          m_lookup(std::size_t{1} << maxBits, 0) {}

    bool importRunLengths(TBits& bits) {
        const int width = m_maxBits >= 16 ? 5 : m_maxBits >= 8 ? 4 : 3;
        std::size_t node = 0;
        while (node < m_lengths.size()) {
            int length = static_cast<int>(bits.read(width));
            if (length != 1) {
                m_lengths[node++] = static_cast<std::uint8_t>(length);
                continue;
            }
            length = static_cast<int>(bits.read(width));
            if (length == 1) {
                m_lengths[node++] = 1;
                continue;
            }
            for (int repeat = static_cast<int>(bits.read(width)) + 3; repeat > 0; --repeat) {
                if (node >= m_lengths.size()) {
                    return false;
                }
                m_lengths[node++] = static_cast<std::uint8_t>(length);
            }
        }
        return finish(bits);
    }

    bool importHuffman(TBits& bits) {
        THuffman small(24, 6);
        small.m_lengths[0] = static_cast<std::uint8_t>(bits.read(3));
        const int start = static_cast<int>(bits.read(3)) + 1;
        int count = 0;
        for (int index = 1; index < 24; ++index) {
            if (index < start || count == 7) {
                small.m_lengths[static_cast<std::size_t>(index)] = 0;
            } else {
                count = static_cast<int>(bits.read(3));
                small.m_lengths[static_cast<std::size_t>(index)] =
                    static_cast<std::uint8_t>(count == 7 ? 0 : count);
            }
        }
        if (!small.finish(bits)) {
            return false;
        }
        int runBits = 0;
        for (std::uint32_t rest = static_cast<std::uint32_t>(m_lengths.size()) - 9; rest != 0;
             rest >>= 1) {
            ++runBits;
        }
        std::uint8_t last = 0;
        std::size_t node = 0;
        while (node < m_lengths.size()) {
            const int value = small.decode(bits);
            if (value != 0) {
                m_lengths[node++] = last = static_cast<std::uint8_t>(value - 1);
                continue;
            }
            int repeat = static_cast<int>(bits.read(3)) + 2;
            if (repeat == 7 + 2) {
                repeat += static_cast<int>(bits.read(runBits));
            }
            for (; repeat != 0 && node < m_lengths.size(); --repeat) {
                m_lengths[node++] = last;
            }
            if (bits.overrun()) {
                return false;
            }
        }
        return finish(bits);
    }

    int decode(TBits& bits) const {
        const std::uint32_t entry = m_lookup[bits.peek(m_maxBits)];
        bits.skip(static_cast<int>(entry & 0x1F));
        return static_cast<int>(entry >> 5);
    }

private:
    // The canonical codes from the lengths, longest first, and the table that decodes them.
    bool finish(const TBits& bits) {
        std::array<std::uint32_t, 33> histogram{};
        for (const std::uint8_t length : m_lengths) {
            if (length > m_maxBits) {
                return false;
            }
            ++histogram[length];
        }
        std::uint32_t start = 0;
        for (int length = 32; length > 0; --length) {
            const std::uint32_t next = (start + histogram[static_cast<std::size_t>(length)]) >> 1;
            if (length != 1 && next * 2 != start + histogram[static_cast<std::size_t>(length)]) {
                return false;
            }
            histogram[static_cast<std::size_t>(length)] = start;
            start = next;
        }
        for (std::size_t code = 0; code < m_lengths.size(); ++code) {
            if (m_lengths[code] > 0) {
                m_codes[code] = histogram[m_lengths[code]]++;
            }
        }
        for (std::size_t code = 0; code < m_lengths.size(); ++code) {
            const int length = m_lengths[code];
            if (length == 0) {
                continue;
            }
            const int shift = m_maxBits - length;
            const std::size_t first = static_cast<std::size_t>(m_codes[code]) << shift;
            const std::size_t last = ((static_cast<std::size_t>(m_codes[code]) + 1) << shift) - 1;
            if (last >= m_lookup.size()) {
                return false;
            }
            std::fill(m_lookup.begin() + static_cast<std::ptrdiff_t>(first),
                      m_lookup.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                      static_cast<std::uint32_t>(code << 5 | static_cast<std::size_t>(length)));
        }
        return !bits.overrun();
    }

    int m_maxBits;
    std::vector<std::uint8_t> m_lengths;
    std::vector<std::uint32_t> m_codes;
    std::vector<std::uint32_t> m_lookup;
};

bool inflateHunk(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = (status == Z_STREAM_END || status == Z_OK || status == Z_BUF_ERROR) &&
                       stream.total_out == out.size();
    inflateEnd(&stream);
    return whole;
}

// Raw LZMA as the container's encoder writes it: literal context 3, positions 0 and 2, no end
// mark; a dictionary of the hunk's size is as large as any distance in it.
bool lzmaHunk(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, 6) != 0) {
        return false;
    }
    options.dict_size =
        std::max<std::uint32_t>(static_cast<std::uint32_t>(out.size()), LZMA_DICT_SIZE_MIN);
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    const std::array<lzma_filter, 2> filters = {
        {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters.data()) != LZMA_OK) {
        return false;
    }
    stream.next_in = in.data();
    stream.avail_in = in.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK && stream.avail_out > 0 && stream.avail_in > 0) {
        status = lzma_code(&stream, LZMA_RUN);
    }
    const bool whole = stream.avail_out == 0 && (status == LZMA_OK || status == LZMA_STREAM_END);
    lzma_end(&stream);
    return whole;
}

bool huffmanHunk(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    TBits bits(in);
    THuffman code(256, 16);
    if (!code.importHuffman(bits)) {
        return false;
    }
    for (std::uint8_t& byte : out) {
        byte = static_cast<std::uint8_t>(code.decode(bits));
    }
    return !bits.overrun();
}

// FLAC as the container's encoder writes a hunk: a byte 'L' or 'B' for the order the 16-bit
// samples take in the hunk, then FLAC frames of two channels without the stream's header,
// which the decoder is given made up (44,100 samples a second, 16 bits, blocks of a quarter
// of the hunk halved down to 2,048 samples at most).
class TFlacHunk {
public:
    TFlacHunk(std::span<const std::uint8_t> frames, std::span<std::uint8_t> out, bool littleEndian)
        : m_frames(frames), m_out(out), m_little(littleEndian) {
        std::uint32_t block = static_cast<std::uint32_t>(out.size() / 4);
        while (block > 2048) {
            block /= 2;
        }
        const auto high = static_cast<std::uint8_t>(block >> 8);
        const auto low = static_cast<std::uint8_t>(block);
        m_header = {'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 0x22,
                    // STREAMINFO: smallest and largest block, frame sizes unknown, then the
                    // rate, two channels of 16 bits, the sample count and MD5 unknown.
                    high, low, high, low, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(44100 >> 12),
                    static_cast<std::uint8_t>(44100 >> 4),
                    static_cast<std::uint8_t>((44100 << 4 & 0xF0) | (2 - 1) << 1), 0xF0};
    }

    bool decode() {
        FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
        if (decoder == nullptr) {
            return false;
        }
        bool whole =
            FLAC__stream_decoder_init_stream(decoder, &TFlacHunk::read, nullptr, nullptr, nullptr,
                                             nullptr, &TFlacHunk::write, nullptr, &TFlacHunk::error,
                                             this) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
        while (whole && !m_failed && m_written < m_out.size()) {
            whole = FLAC__stream_decoder_process_single(decoder) != 0 &&
                    FLAC__stream_decoder_get_state(decoder) != FLAC__STREAM_DECODER_END_OF_STREAM;
        }
        FLAC__stream_decoder_delete(decoder);
        return !m_failed && m_written == m_out.size();
    }

private:
    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                              std::size_t* bytes, void* data) {
        auto* self = static_cast<TFlacHunk*>(data);
        std::size_t given = 0;
        while (given < *bytes && self->m_read < self->m_header.size() + self->m_frames.size()) {
            buffer[given++] = self->m_read < self->m_header.size()
                                  ? self->m_header[self->m_read]
                                  : self->m_frames[self->m_read - self->m_header.size()];
            ++self->m_read;
        }
        *bytes = given;
        return given == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                          : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*,
                                                const FLAC__Frame* frame,
                                                const FLAC__int32* const channels[], void* data) {
        auto* self = static_cast<TFlacHunk*>(data);
        if (frame->header.channels != 2) {
            self->m_failed = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        for (unsigned i = 0; i < frame->header.blocksize; ++i) {
            for (unsigned channel = 0; channel < 2; ++channel) {
                if (self->m_written + 2 > self->m_out.size()) {
                    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
                }
                const auto sample = static_cast<std::uint16_t>(channels[channel][i]);
                const auto high = static_cast<std::uint8_t>(sample >> 8);
                const auto low = static_cast<std::uint8_t>(sample);
                self->m_out[self->m_written++] = self->m_little ? low : high;
                self->m_out[self->m_written++] = self->m_little ? high : low;
            }
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
        static_cast<TFlacHunk*>(data)->m_failed = true;
    }

    std::span<const std::uint8_t> m_frames;
    std::span<std::uint8_t> m_out;
    bool m_little;
    std::array<std::uint8_t, 42> m_header{};
    std::size_t m_read = 0;
    std::size_t m_written = 0;
    bool m_failed = false;
};

bool flacHunk(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (in.empty() || (in[0] != 'L' && in[0] != 'B')) {
        return false;
    }
    return TFlacHunk(in.subspan(1), out, in[0] == 'L').decode();
}

std::string codecName(std::uint32_t code) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>(code >> shift & 0xFF);
        name += c >= ' ' && c < 127 ? c : '?';
    }
    return name;
}

struct THunkPlace {
    int Kind = 0;
    std::uint32_t Length = 0;
    std::uint64_t Offset = 0;
    std::uint16_t Crc = 0;
};

// A map entry as the container lays it out for the map's CRC: kind, length (3 bytes), place
// (6 bytes) and CRC.
void appendEntry(std::vector<std::uint8_t>& raw, const THunkPlace& place) {
    raw.push_back(static_cast<std::uint8_t>(place.Kind));
    for (int shift = 16; shift >= 0; shift -= 8) {
        raw.push_back(static_cast<std::uint8_t>(place.Length >> shift));
    }
    for (int shift = 40; shift >= 0; shift -= 8) {
        raw.push_back(static_cast<std::uint8_t>(place.Offset >> shift));
    }
    raw.push_back(static_cast<std::uint8_t>(place.Crc >> 8));
    raw.push_back(static_cast<std::uint8_t>(place.Crc));
}

// The map, with the kinds the decoder works out turned into the kinds they stand for; its
// CRC checked over the entries as the container lays them out, 12 bytes each.
std::optional<std::vector<THunkPlace>> decodeMap(std::span<const std::uint8_t> file,
                                                 std::uint64_t mapOffset, std::size_t hunks,
                                                 std::uint32_t hunkBytes, std::string& problem) {
    if (mapOffset + 16 > file.size()) {
        problem = "its hunk map lies past the end of the file";
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(mapOffset);
    const std::uint64_t mapBytes = bigEndian(file, at, 4);
    std::uint64_t offset = bigEndian(file, at + 4, 6);
    const auto mapCrc = static_cast<std::uint16_t>(bigEndian(file, at + 10, 2));
    const int lengthBits = file[at + 12];
    const int selfBits = file[at + 13];
    const int parentBits = file[at + 14];
    if (at + 16 + mapBytes > file.size() || lengthBits > 32 || selfBits > 32 || parentBits > 32) {
        problem = "its hunk map is cut short";
        return std::nullopt;
    }
    TBits bits(file.subspan(at + 16, static_cast<std::size_t>(mapBytes)));
    THuffman kinds(16, 8);
    if (!kinds.importRunLengths(bits)) {
        problem = "its hunk map is damaged";
        return std::nullopt;
    }
    std::vector<THunkPlace> places(hunks);
    int last = 0;
    int repeat = 0;
    for (THunkPlace& place : places) {
        if (repeat > 0) {
            place.Kind = last;
            --repeat;
            continue;
        }
        const int value = kinds.decode(bits);
        if (value == kRepeatSmall) {
            place.Kind = last;
            repeat = 2 + kinds.decode(bits);
        } else if (value == kRepeatLarge) {
            place.Kind = last;
            repeat = 2 + 16 + (kinds.decode(bits) << 4);
            repeat += kinds.decode(bits);
        } else {
            place.Kind = last = value;
        }
    }
    std::uint64_t lastSelf = 0;
    std::uint64_t lastParent = 0;
    std::vector<std::uint8_t> raw;
    raw.reserve(hunks * 12);
    for (std::size_t h = 0; h < hunks; ++h) {
        THunkPlace& place = places[h];
        place.Offset = offset;
        switch (place.Kind) {
            case kStored:
                place.Length = hunkBytes;
                offset += place.Length;
                place.Crc = static_cast<std::uint16_t>(bits.read(16));
                break;
            case kSelf:
                lastSelf = place.Offset = bits.read(selfBits);
                break;
            case kParent:
                lastParent = place.Offset = bits.read(parentBits);
                break;
            case kSelfNext:
                ++lastSelf;
                [[fallthrough]];
            case kSelfSame:
                place.Kind = kSelf;
                place.Offset = lastSelf;
                break;
            case kParentSelf:
                place.Kind = kParent;
                lastParent = place.Offset = 0;
                break;
            case kParentNext:
            case kParentSame:
                place.Kind = kParent;
                place.Offset = lastParent;
                break;
            default:
                if (place.Kind < kCodec0 || place.Kind > kCodec3) {
                    problem = "its hunk map names a kind of hunk no CHD has";
                    return std::nullopt;
                }
                place.Length = bits.read(lengthBits);
                offset += place.Length;
                place.Crc = static_cast<std::uint16_t>(bits.read(16));
                break;
        }
        appendEntry(raw, place);
    }
    if (bits.overrun() || crc16(raw) != mapCrc) {
        problem = "its hunk map is damaged (its CRC does not hold)";
        return std::nullopt;
    }
    return places;
}

}  // namespace

bool IsCompressedChd(std::span<const std::uint8_t> head) {
    return IsChd(head) && head.size() >= chd::kCompressors + 4 && bigEndian(head, 12, 4) == 5 &&
           bigEndian(head, chd::kCompressors, 4) != 0;
}

namespace {

// A compressed CHD decoded: its header's codecs and sizes, each hunk's place, and the disk's
// bytes in whole hunks.
struct TDecodedChd {
    std::array<std::uint32_t, 4> Codecs{};
    std::uint64_t Logical = 0;
    std::uint32_t HunkBytes = 0;
    std::uint64_t MapOffset = 0;
    std::vector<THunkPlace> Places;
    std::vector<std::uint8_t> Disk;
};

std::optional<TDecodedChd> decodeChd(std::span<const std::uint8_t> file, std::size_t largest,
                                     std::string& problem) {
    if (!IsCompressedChd(file) || file.size() < chd::kHeaderV5) {
        problem = "no compressed CHD of version 5";
        return std::nullopt;
    }
    TDecodedChd decoded;
    std::array<std::uint32_t, 4>& codecs = decoded.Codecs;
    for (std::size_t k = 0; k < codecs.size(); ++k) {
        codecs[k] = static_cast<std::uint32_t>(bigEndian(file, chd::kCompressors + 4 * k, 4));
    }
    const std::uint64_t logical = decoded.Logical = bigEndian(file, chd::kLogicalBytes, 8);
    const auto hunkBytes = decoded.HunkBytes =
        static_cast<std::uint32_t>(bigEndian(file, chd::kHunkBytes, 4));
    if (hunkBytes == 0 || hunkBytes > (1U << 24)) {
        problem = "its hunk size (" + std::to_string(hunkBytes) + " bytes) is none a CHD has";
        return std::nullopt;
    }
    if (logical > largest) {
        problem = "it holds " + std::to_string(logical) + " bytes, more than the " +
                  std::to_string(largest >> 20) + " MiB Sectorwise unpacks into memory";
        return std::nullopt;
    }
    const std::size_t hunks = static_cast<std::size_t>((logical + hunkBytes - 1) / hunkBytes);
    decoded.MapOffset = bigEndian(file, chd::kMapOffset, 8);
    std::optional<std::vector<THunkPlace>> map =
        decodeMap(file, decoded.MapOffset, hunks, hunkBytes, problem);
    if (!map) {
        return std::nullopt;
    }
    std::vector<std::uint8_t>& disk = decoded.Disk;
    disk.assign(hunks * hunkBytes, 0);
    for (std::size_t h = 0; h < hunks; ++h) {
        const THunkPlace& place = (*map)[h];
        const std::span<std::uint8_t> out(disk.data() + h * hunkBytes, hunkBytes);
        const std::string which = "hunk " + std::to_string(h);
        if (place.Kind == kParent) {
            problem = which + " is taken from a parent CHD, which Sectorwise does not open";
            return std::nullopt;
        }
        if (place.Kind == kSelf) {
            if (place.Offset >= h) {
                problem = which + " copies a hunk that does not come before it";
                return std::nullopt;
            }
            std::copy_n(disk.begin() + static_cast<std::ptrdiff_t>(place.Offset * hunkBytes),
                        hunkBytes, out.begin());
            continue;
        }
        if (place.Offset + place.Length > file.size()) {
            problem = which + " lies past the end of the file";
            return std::nullopt;
        }
        const std::span<const std::uint8_t> in =
            file.subspan(static_cast<std::size_t>(place.Offset), place.Length);
        bool whole = false;
        if (place.Kind == kStored) {
            std::copy(in.begin(), in.end(), out.begin());
            whole = true;
        } else {
            const std::uint32_t codec = codecs[static_cast<std::size_t>(place.Kind)];
            if (codec == kZlib) {
                whole = inflateHunk(in, out);
            } else if (codec == kLzma) {
                whole = lzmaHunk(in, out);
            } else if (codec == kHuff) {
                whole = huffmanHunk(in, out);
            } else if (codec == kFlac) {
                whole = flacHunk(in, out);
            } else {
                problem = which + " is packed with " + codecName(codec) +
                          ", which Sectorwise does not unpack (it unpacks zlib, lzma, huff and "
                          "flac)";
                return std::nullopt;
            }
        }
        if (!whole || crc16(out) != place.Crc) {
            problem = which + " is damaged: it does not unpack to the bytes its CRC names";
            return std::nullopt;
        }
    }
    decoded.Places = std::move(*map);
    return decoded;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecompressChd(std::span<const std::uint8_t> file,
                                                       std::size_t largest, std::string& problem) {
    std::optional<TDecodedChd> decoded = decodeChd(file, largest, problem);
    if (!decoded) {
        return std::nullopt;
    }
    decoded->Disk.resize(static_cast<std::size_t>(decoded->Logical));
    return std::move(decoded->Disk);
}

namespace {

// SHA-1, for the container's checksums of the disk's bytes and of its metadata.
class TSha1 {
public:
    void append(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
            m_block[m_filled++] = byte;
            if (m_filled == m_block.size()) {
                compress();
                m_filled = 0;
            }
        }
        m_length += bytes.size();
    }
    std::array<std::uint8_t, 20> finish() {
        const std::uint64_t bits = m_length * 8;
        const std::array<std::uint8_t, 1> one{0x80};
        append(one);
        const std::array<std::uint8_t, 1> zero{0};
        while (m_filled != 56) {
            append(zero);
        }
        std::array<std::uint8_t, 8> length{};
        for (int k = 0; k < 8; ++k) {
            length[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bits >> (56 - 8 * k));
        }
        append(length);
        std::array<std::uint8_t, 20> digest{};
        for (std::size_t k = 0; k < 20; ++k) {
            digest[k] = static_cast<std::uint8_t>(m_state[k / 4] >> (24 - 8 * (k % 4)));
        }
        return digest;
    }

private:
    static std::uint32_t rotate(std::uint32_t value, int by) {
        return value << by | value >> (32 - by);
    }
    void compress() {
        std::array<std::uint32_t, 80> w{};
        for (std::size_t k = 0; k < 16; ++k) {
            w[k] = static_cast<std::uint32_t>(m_block[4 * k]) << 24 |
                   static_cast<std::uint32_t>(m_block[4 * k + 1]) << 16 |
                   static_cast<std::uint32_t>(m_block[4 * k + 2]) << 8 | m_block[4 * k + 3];
        }
        for (std::size_t k = 16; k < 80; ++k) {
            w[k] = rotate(w[k - 3] ^ w[k - 8] ^ w[k - 14] ^ w[k - 16], 1);
        }
        std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3],
                      e = m_state[4];
        for (std::size_t k = 0; k < 80; ++k) {
            std::uint32_t f = 0;
            std::uint32_t constant = 0;
            if (k < 20) {
                f = (b & c) | (~b & d);
                constant = 0x5A827999;
            } else if (k < 40) {
                f = b ^ c ^ d;
                constant = 0x6ED9EBA1;
            } else if (k < 60) {
                f = (b & c) | (b & d) | (c & d);
                constant = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                constant = 0xCA62C1D6;
            }
            const std::uint32_t next = rotate(a, 5) + f + e + constant + w[k];
            e = d;
            d = c;
            c = rotate(b, 30);
            b = a;
            a = next;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
    }

    std::array<std::uint32_t, 5> m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                         0xC3D2E1F0};
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_filled = 0;
    std::uint64_t m_length = 0;
};

// Bits high bit first, as TBits reads them.
class TBitWriter {
public:
    void write(std::uint64_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (m_bit % 8 == 0) {
                m_bytes.push_back(0);
            }
            if ((value >> bit & 1) != 0) {
                m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> (m_bit % 8));
            }
            ++m_bit;
        }
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

int bitsFor(std::uint64_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1) {
        ++bits;
    }
    return bits;
}

void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value,
                  int count) {
    for (int k = 0; k < count; ++k) {
        bytes[at + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(value >> (8 * (count - 1 - k)));
    }
}

// Raw deflate at the strongest level, as the container's "zlib" codec keeps a hunk; nothing
// when it does not come out smaller.
std::optional<std::vector<std::uint8_t>> deflateHunk(std::span<const std::uint8_t> in) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(in.size());
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

// The metadata's checksum entries (tag and SHA-1 of each entry flagged for it), sorted, after
// the disk's SHA-1: the container's overall SHA-1. Nothing when an entry lies outside
// [0, end).
std::optional<std::array<std::uint8_t, 20>> overallSha1(std::span<const std::uint8_t> file,
                                                        const std::array<std::uint8_t, 20>& raw,
                                                        std::uint64_t end) {
    constexpr std::uint8_t kChecksummed = 0x01;
    std::vector<std::array<std::uint8_t, 24>> hashes;
    std::uint64_t at = bigEndian(file, chd::kMetaOffset, 8);
    for (int entries = 0; at != 0; ++entries) {
        const std::uint64_t length = bigEndian(file, static_cast<std::size_t>(at) + 5, 3);
        if (entries > 1000 || at < chd::kHeaderV5 || at + chd::kMetadataHeader + length > end) {
            return std::nullopt;
        }
        const auto entry = static_cast<std::size_t>(at);
        if ((file[entry + 4] & kChecksummed) != 0) {
            TSha1 sha;
            sha.append(
                file.subspan(entry + chd::kMetadataHeader, static_cast<std::size_t>(length)));
            const std::array<std::uint8_t, 20> digest = sha.finish();
            std::array<std::uint8_t, 24>& hash = hashes.emplace_back();
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(entry), 4, hash.begin());
            std::copy(digest.begin(), digest.end(), hash.begin() + 4);
        }
        at = bigEndian(file, entry + 8, 8);
    }
    std::ranges::sort(hashes);
    TSha1 overall;
    overall.append(raw);
    for (const std::array<std::uint8_t, 24>& hash : hashes) {
        overall.append(hash);
    }
    return overall.finish();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RecompressChd(std::span<const std::uint8_t> file,
                                                       std::span<const std::uint8_t> logical,
                                                       std::size_t largest, std::string& problem) {
    const std::optional<TDecodedChd> old = decodeChd(file, largest, problem);
    if (!old) {
        return std::nullopt;
    }
    if (logical.size() != old->Logical) {
        problem = "the disk would change size";
        return std::nullopt;
    }
    const std::uint32_t hunkBytes = old->HunkBytes;
    const std::size_t hunks = old->Places.size();
    // Everything before the first hunk (the header, and the metadata where the manager puts
    // it) is kept; the hunks follow it again in order, and the map goes at the end.
    const std::uint64_t dataStart =
        bigEndian(file, static_cast<std::size_t>(old->MapOffset) + 4, 6);
    const std::optional<std::array<std::uint8_t, 20>> metadataKept =
        overallSha1(file, {}, std::min<std::uint64_t>(dataStart, file.size()));
    if (dataStart < chd::kHeaderV5 || dataStart > file.size() || !metadataKept) {
        problem = "its metadata does not lie before its hunks, where this writer keeps it";
        return std::nullopt;
    }
    std::vector<std::uint8_t> disk(hunks * static_cast<std::size_t>(hunkBytes), 0);
    std::copy(logical.begin(), logical.end(), disk.begin());
    int zlibSlot = -1;
    for (std::size_t k = 0; k < old->Codecs.size(); ++k) {
        if (old->Codecs[k] == kZlib) {
            zlibSlot = static_cast<int>(k);
            break;
        }
    }
    std::vector<std::uint8_t> out(file.begin(),
                                  file.begin() + static_cast<std::ptrdiff_t>(dataStart));
    std::vector<THunkPlace> places(hunks);
    std::vector<bool> same(hunks, false);
    for (std::size_t h = 0; h < hunks; ++h) {
        const std::span<const std::uint8_t> now(disk.data() + h * hunkBytes, hunkBytes);
        const std::span<const std::uint8_t> before(old->Disk.data() + h * hunkBytes, hunkBytes);
        const THunkPlace& was = old->Places[h];
        THunkPlace& place = places[h];
        same[h] = std::ranges::equal(now, before);
        // An unchanged hunk keeps its packed bytes; a copy keeps its source while that is
        // unchanged too.
        if (same[h] && was.Kind == kSelf && same[static_cast<std::size_t>(was.Offset)]) {
            place = was;
            continue;
        }
        if (same[h] && was.Kind != kSelf) {
            place = was;
            place.Offset = out.size();
            const auto from = file.begin() + static_cast<std::ptrdiff_t>(was.Offset);
            out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(was.Length));
            continue;
        }
        place.Crc = crc16(now);
        place.Offset = out.size();
        std::optional<std::vector<std::uint8_t>> packed;
        if (zlibSlot >= 0) {
            packed = deflateHunk(now);
        }
        if (packed && packed->size() < hunkBytes) {
            place.Kind = zlibSlot;
            place.Length = static_cast<std::uint32_t>(packed->size());
            out.insert(out.end(), packed->begin(), packed->end());
        } else {
            place.Kind = kStored;
            place.Length = hunkBytes;
            out.insert(out.end(), now.begin(), now.end());
        }
    }
    // The map: each hunk's kind under a code of four bits a kind, then its fields; its CRC
    // over the entries as the container lays them out, 12 bytes each.
    std::uint32_t longest = 0;
    std::uint64_t farthestCopy = 0;
    for (const THunkPlace& place : places) {
        if (place.Kind == kSelf) {
            farthestCopy = std::max(farthestCopy, place.Offset);
        } else if (place.Kind != kStored) {
            longest = std::max(longest, place.Length);
        }
    }
    const int lengthBits = bitsFor(longest);
    const int selfBits = bitsFor(farthestCopy);
    TBitWriter bits;
    constexpr int kKinds = 16;
    constexpr int kKindBits = 4;
    for (int kind = 0; kind < kKinds; ++kind) {
        bits.write(kKindBits, 4);  // each kind's code length, run-length coded without runs
    }
    for (const THunkPlace& place : places) {
        bits.write(static_cast<std::uint64_t>(place.Kind), kKindBits);
    }
    std::vector<std::uint8_t> raw;
    raw.reserve(hunks * 12);
    for (const THunkPlace& place : places) {
        if (place.Kind == kSelf) {
            bits.write(place.Offset, selfBits);
        } else if (place.Kind == kStored) {
            bits.write(place.Crc, 16);
        } else {
            bits.write(place.Length, lengthBits);
            bits.write(place.Crc, 16);
        }
        appendEntry(raw, place);
    }
    const std::size_t mapAt = out.size();
    out.resize(mapAt + 16, 0);
    putBigEndian(out, mapAt, bits.bytes().size(), 4);
    putBigEndian(out, mapAt + 4, dataStart, 6);
    putBigEndian(out, mapAt + 10, crc16(raw), 2);
    out[mapAt + 12] = static_cast<std::uint8_t>(lengthBits);
    out[mapAt + 13] = static_cast<std::uint8_t>(selfBits);
    out.insert(out.end(), bits.bytes().begin(), bits.bytes().end());
    putBigEndian(out, chd::kMapOffset, mapAt, 8);
    // The checksums: of the disk's bytes, and of those with the metadata's.
    TSha1 sha;
    sha.append(logical);
    const std::array<std::uint8_t, 20> rawSha = sha.finish();
    const std::array<std::uint8_t, 20> overall = *overallSha1(out, rawSha, dataStart);
    std::copy(rawSha.begin(), rawSha.end(), out.begin() + kRawSha1);
    std::copy(overall.begin(), overall.end(), out.begin() + kSha1);
    return out;
}

}  // namespace sw
