#include "model/hfe_image.h"

#include <algorithm>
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
// Cell patterns of the address marks: FM marks with their clock C7, MFM's A1 without a clock.
constexpr std::uint16_t kFMIdMark = 0xF57E;
constexpr std::uint16_t kFMDataMark = 0xF56F;
constexpr std::uint16_t kFMDeletedMark = 0xF56A;
constexpr std::uint16_t kMFMSync = 0x4489;
// After its ID, a sector's data mark comes within this many bytes (gaps included).
constexpr std::size_t kDataMarkBytes = 64;

std::uint16_t word(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

// CRC-16-CCITT as the controllers compute it over the mark and the field.
std::uint16_t crc(std::span<const std::uint8_t> bytes, std::uint16_t value = 0xFFFF) {
    for (const std::uint8_t byte : bytes) {
        value ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<std::uint16_t>(value & 0x8000 ? value << 1 ^ 0x1021 : value << 1);
        }
    }
    return value;
}

// The cells of one side of a track, one per element: HFE stores bits least significant first.
std::vector<std::uint8_t> cellsOf(const std::vector<std::uint8_t>& bytes, bool fm, int phase) {
    // FM is stored at twice its cell rate: every other bit, from `phase` on, is a cell.
    const int step = fm ? 2 : 1;
    const int first = fm ? phase : 0;
    std::vector<std::uint8_t> cells(bytes.size() * 8 / static_cast<std::size_t>(step));
    std::uint8_t* out = cells.data();
    for (const std::uint8_t byte : bytes) {
        for (int bit = first; bit < 8; bit += step) {
            *out++ = static_cast<std::uint8_t>(byte >> bit & 1);
        }
    }
    return cells;
}

class TCellReader {
public:
    explicit TCellReader(const std::vector<std::uint8_t>& cells) : m_cells(cells) {}

    std::size_t size() const { return m_cells.size(); }
    std::uint8_t cell(std::size_t at) const { return m_cells[at]; }
    bool matches(std::size_t at, std::uint16_t pattern) const {
        if (at + 16 > m_cells.size()) {
            return false;
        }
        for (int i = 0; i < 16; ++i) {
            if (m_cells[at + static_cast<std::size_t>(i)] != (pattern >> (15 - i) & 1)) {
                return false;
            }
        }
        return true;
    }
    // The data byte of the 16 cells from `at`: each data bit follows its clock cell.
    std::uint8_t byteAt(std::size_t at) const {
        std::uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<std::uint8_t>(value << 1 |
                                              m_cells[at + 2 * static_cast<std::size_t>(bit) + 1]);
        }
        return value;
    }
    bool bytesAt(std::size_t at, std::span<std::uint8_t> out) const {
        if (at + 16 * out.size() > m_cells.size()) {
            return false;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = byteAt(at + 16 * i);
        }
        return true;
    }

private:
    const std::vector<std::uint8_t>& m_cells;
};

// Where a mark's field starts (the cells after the mark), or none. FM marks are one cell
// pattern; MFM marks three syncs and the mark byte. The last 16 cells are kept in a word as
// the scan goes, so each cell costs one comparison.
std::optional<std::size_t> findMark(const TCellReader& cells, std::size_t from, std::size_t to,
                                    bool fm, std::initializer_list<std::uint8_t> marks,
                                    std::uint8_t& found) {
    const std::size_t limit = std::min(to, cells.size());
    std::uint16_t window = 0;
    for (std::size_t end = from; end < limit; ++end) {
        window = static_cast<std::uint16_t>(window << 1 | cells.cell(end));
        if (end < from + 15) {
            continue;
        }
        const std::size_t at = end - 15;
        if (fm) {
            for (const std::uint8_t mark : marks) {
                const std::uint16_t pattern = mark == 0xFE   ? kFMIdMark
                                              : mark == 0xFB ? kFMDataMark
                                                             : kFMDeletedMark;
                if (window == pattern) {
                    found = mark;
                    return at + 16;
                }
            }
        } else if (window == kMFMSync && cells.matches(at + 16, kMFMSync) &&
                   cells.matches(at + 32, kMFMSync) && at + 64 <= cells.size()) {
            const std::uint8_t byte = cells.byteAt(at + 48);
            if (std::find(marks.begin(), marks.end(), byte) != marks.end()) {
                found = byte;
                return at + 64;
            }
        }
    }
    return std::nullopt;
}

struct TSideSectors {
    std::vector<TTrackSector> Sectors;
    std::size_t Marks = 0;
};

// The decoded data of the sectors found; a deque, so that they stay where they are put.
using TSectorStore = std::deque<std::array<std::uint8_t, 256>>;

TSideSectors scanSide(const std::vector<std::uint8_t>& cellBits, bool fm, TSectorStore& store) {
    TSideSectors side;
    const TCellReader cells(cellBits);
    std::size_t at = 0;
    std::uint8_t mark = 0;
    while (std::optional<std::size_t> id = findMark(cells, at, cells.size(), fm, {0xFE}, mark)) {
        ++side.Marks;
        std::array<std::uint8_t, 6> field{};
        if (!cells.bytesAt(*id, field) || field[1] > 1 || field[3] != 1 || field[2] >= 64) {
            at = *id;
            continue;
        }
        const std::size_t searchEnd = *id + 16 * (6 + kDataMarkBytes);
        const std::optional<std::size_t> data =
            findMark(cells, *id + 16 * 6, searchEnd, fm, {0xFB, 0xF8}, mark);
        std::array<std::uint8_t, 258> bytes{};
        if (!data || !cells.bytesAt(*data, bytes)) {
            at = *id + 16 * 6;
            continue;
        }
        std::array<std::uint8_t, 256>& kept = store.emplace_back();
        std::copy_n(bytes.begin(), 256, kept.begin());
        TTrackSector sector{field[0], field[1], field[2], kept.data(), false};
        // The data CRC covers the mark (after MFM's three A1 syncs) and the 256 bytes.
        std::uint16_t check = fm ? 0xFFFF : crc(std::array<std::uint8_t, 3>{0xA1, 0xA1, 0xA1});
        check = crc(std::array<std::uint8_t, 1>{mark}, check);
        check = crc(std::span(bytes.data(), 256), check);
        sector.BadCrc = check != static_cast<std::uint16_t>(bytes[256] << 8 | bytes[257]);
        side.Sectors.push_back(sector);
        at = *data + 16 * 258;
    }
    return side;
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
            std::vector<std::uint8_t> bytes;
            for (std::size_t block = 0; block < length; block += kBlockBytes) {
                const std::size_t from = block + static_cast<std::size_t>(side) * kSideChunk;
                if (from < length) {
                    const std::size_t count = std::min(kSideChunk, length - from);
                    bytes.insert(bytes.end(),
                                 file.begin() + static_cast<std::ptrdiff_t>(start + from),
                                 file.begin() + static_cast<std::ptrdiff_t>(start + from + count));
                }
            }
            // FM cells sit on one of the two bit phases; the one that shows the marks is it.
            TSideSectors best = scanSide(cellsOf(bytes, fm, 1), fm, store);
            if (fm && best.Sectors.empty()) {
                best = scanSide(cellsOf(bytes, fm, 0), fm, store);
            }
            all.insert(all.end(), best.Sectors.begin(), best.Sectors.end());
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
