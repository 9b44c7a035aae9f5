#include "model/track_dump.h"

#include "model/containers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace sw {

namespace {

constexpr std::size_t kSectorBytes = kSectorSize;
// The sectors of a track in the order the TI controller lays them: every seventh.
constexpr int kInterleaveStep = 7;
// Track dumps of real diskettes are at most 80 tracks of two sides; a larger file is no
// track dump whatever its first track looks like.
constexpr std::uint64_t kLargestTrackDump = 2 * 80 * kPC99MFMTrackBytes;
// The data mark follows the ID field within this many bytes (FM: 17, MFM: 43 with the gap).
constexpr std::size_t kDataMarkWindow = 64;

struct TEncoding {
    std::size_t TrackBytes;
    std::uint8_t Sync;  // the byte before each address mark: 00 in FM, A1 in MFM
    const char* Name;
};

constexpr TEncoding kFM{kPC99FMTrackBytes, 0x00, "PC99 FM track dump"};
constexpr TEncoding kMFM{kPC99MFMTrackBytes, kMFMSync, "PC99 MFM track dump"};

int interleavedSector(const TTrackShape& shape, int /*side*/, int /*track*/, int slot) {
    return slot * kInterleaveStep % shape.SectorsPerTrack;
}

// A track of a PC99 track dump (or, with `crcs`, its CRCs computed): 16 zeros (FM) or 40 x
// 4E (MFM), then the sectors, interleaved as the TI controller lays them.
TTrackBytes encodeTrack(const std::vector<std::uint8_t>& image, const TTrackShape& shape, int side,
                        int track, bool crcs) {
    const bool fm = shape.fm();
    TTrackBytes t;
    t.Bytes.reserve(kPC99MFMTrackBytes);
    t.Clock.reserve(kPC99MFMTrackBytes);
    t.put(fm ? 16 : 40, fm ? 0x00 : 0x4E);
    PutTrackSectors(t, image, shape, side, track, crcs, interleavedSector);
    return t;
}

// Adds the sectors of one track to `found`, in the order their ID marks appear.
void scanTrack(std::span<const std::uint8_t> file, std::size_t start, std::size_t length,
               std::uint8_t sync, std::vector<TTrackSector>& found) {
    const std::size_t end = std::min(file.size(), start + length);
    std::size_t at = start + 1;
    while (at + 7 <= end) {
        // Gaps and data are most of a track: jump to the next byte that may start an ID.
        const void* next = std::memchr(file.data() + at, kIdAddressMark, end - 7 - at + 1);
        if (next == nullptr) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - file.data());
        if (file[at - 1] != sync) {
            ++at;
            continue;
        }
        const int track = file[at + 1];
        const int head = file[at + 2];
        const int sector = file[at + 3];
        const int size = file[at + 4];
        // TI sectors are 256 bytes (size code 1) on one of two heads.
        if (head > 1 || size != 1 || sector >= 64) {
            ++at;
            continue;
        }
        std::size_t mark = at + 7;
        const std::size_t window = std::min(end, at + 7 + kDataMarkWindow);
        while (mark < window &&
               !((file[mark] == kDataAddressMark || file[mark] == kDeletedDataMark) &&
                 file[mark - 1] == sync)) {
            ++mark;
        }
        if (mark >= window || mark + 1 + kSectorBytes > end) {
            at += 7;  // an ID without its data: the sector stays missing
            continue;
        }
        found.push_back({track, head, sector, file.data() + mark + 1, false});
        at = mark + 1 + kSectorBytes;
    }
}

bool hasFirstTrackId(std::span<const std::uint8_t> head, const TEncoding& encoding) {
    std::vector<TTrackSector> found;
    scanTrack(head, 0, std::min(head.size(), encoding.TrackBytes), encoding.Sync, found);
    return std::any_of(found.begin(), found.end(),
                       [](const TTrackSector& s) { return s.Track == 0 && s.Head == 0; });
}

std::optional<TEncoding> encodingOf(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    for (const TEncoding& encoding : {kMFM, kFM}) {
        // Whole tracks; or a last track cut short, which no sector dump (whole sectors of 256
        // bytes) can be mistaken for.
        const bool wholeTracks = fileSize % encoding.TrackBytes == 0;
        const bool cutShort = fileSize % kSectorBytes != 0;
        if (fileSize >= encoding.TrackBytes && (wholeTracks || cutShort) &&
            hasFirstTrackId(head, encoding)) {
            return encoding;
        }
    }
    return std::nullopt;
}

}  // namespace

bool LooksLikePC99(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    return encodingOf(head, fileSize).has_value();
}

std::optional<TDecodedDiskette> DecodePC99(std::span<const std::uint8_t> file) {
    const std::optional<TEncoding> encoding = encodingOf(file, file.size());
    if (!encoding) {
        return std::nullopt;
    }
    std::vector<TTrackSector> all;
    for (std::size_t start = 0; start < file.size(); start += encoding->TrackBytes) {
        scanTrack(file, start, encoding->TrackBytes, encoding->Sync, all);
    }
    std::optional<TDecodedDiskette> disk = PlaceTrackSectors(all);
    if (disk) {
        disk->Container = encoding->Name;
    }
    return disk;
}

std::vector<std::uint8_t> EncodePC99(const std::vector<std::uint8_t>& image,
                                     const TTrackShape& shape) {
    const bool fm = shape.fm();
    const std::size_t trackBytes = fm ? kPC99FMTrackBytes : kPC99MFMTrackBytes;
    std::vector<std::uint8_t> file;
    file.reserve(trackBytes * static_cast<std::size_t>(shape.Sides * shape.Tracks));
    for (int side = 0; side < shape.Sides; ++side) {
        for (int track = 0; track < shape.Tracks; ++track) {
            TTrackBytes t = encodeTrack(image, shape, side, track, false);
            t.Bytes.resize(trackBytes, fm ? 0xFF : 0x4E);
            file.insert(file.end(), t.Bytes.begin(), t.Bytes.end());
        }
    }
    return file;
}

const TContainerFormat& PC99Container() {
    static const TContainerFormat format{
        TContainer::PC99,
        "pc99",
        {"pc99", "tdf"},
        kFM.Name,
        kMFM.Name,
        "PC99 track dump|*.pc99",
        [](std::span<const std::uint8_t> head, std::uint64_t fileSize) {
            return fileSize <= kLargestTrackDump && LooksLikePC99(head, fileSize);
        },
        kLargestTrackDump,
        // A file whose tracks hold no sector is read as the sector dump it may be.
        [](std::span<const std::uint8_t> file, std::string& /*problem*/) {
            return DecodePC99(file);
        },
        EncodePC99};
    return format;
}

}  // namespace sw
