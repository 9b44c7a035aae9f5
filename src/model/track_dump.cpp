#include "model/track_dump.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace sw {

namespace {

constexpr std::uint8_t kIdMark = 0xFE;
constexpr std::uint8_t kDataMark = 0xFB;
constexpr std::uint8_t kDeletedDataMark = 0xF8;
constexpr std::size_t kSectorBytes = 256;
// The data mark follows the ID field within this many bytes (FM: 17, MFM: 43 with the gap).
constexpr std::size_t kDataMarkWindow = 64;

struct TEncoding {
    std::size_t TrackBytes;
    std::uint8_t Sync;  // the byte before each address mark: 00 in FM, A1 in MFM
    const char* Name;
};

constexpr TEncoding kFM{kPC99FMTrackBytes, 0x00, "PC99 FM track dump"};
constexpr TEncoding kMFM{kPC99MFMTrackBytes, 0xA1, "PC99 MFM track dump"};

// Adds the sectors of one track to `found`, in the order their ID marks appear.
void scanTrack(std::span<const std::uint8_t> file, std::size_t start, std::size_t length,
               std::uint8_t sync, std::vector<TTrackSector>& found) {
    const std::size_t end = std::min(file.size(), start + length);
    std::size_t at = start + 1;
    while (at + 7 <= end) {
        // Gaps and data are most of a track: jump to the next byte that may start an ID.
        const void* next = std::memchr(file.data() + at, kIdMark, end - 7 - at + 1);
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
        while (mark < window && !((file[mark] == kDataMark || file[mark] == kDeletedDataMark) &&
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

std::string DescribeDecodingProblems(const TDecodedDiskette& disk) {
    static constexpr std::size_t kMostNumbers = 20;
    std::string text;
    const auto add = [&text](const char* what, const std::vector<int>& sectors) {
        if (sectors.empty()) {
            return;
        }
        text += (text.empty() ? "sectors " : "; ") + std::string(what) + ": ";
        for (std::size_t i = 0; i < std::min(sectors.size(), kMostNumbers); ++i) {
            text += (i == 0 ? "" : ", ") + std::to_string(sectors[i]);
        }
        if (sectors.size() > kMostNumbers) {
            text += " and " + std::to_string(sectors.size() - kMostNumbers) + " more";
        }
    };
    add("missing", disk.MissingSectors);
    add("found twice", disk.DuplicateSectors);
    add("with a bad data CRC", disk.BadCrcSectors);
    return text;
}

std::optional<TDecodedDiskette> PlaceTrackSectors(const std::vector<TTrackSector>& all) {
    if (all.empty()) {
        return std::nullopt;
    }
    TDecodedDiskette disk;
    for (const TTrackSector& s : all) {
        disk.TracksPerSide = std::max(disk.TracksPerSide, s.Track + 1);
        disk.SectorsPerTrack = std::max(disk.SectorsPerTrack, s.Sector + 1);
        disk.Sides = std::max(disk.Sides, s.Head + 1);
    }
    const int perSide = disk.TracksPerSide * disk.SectorsPerTrack;
    const int total = perSide * disk.Sides;
    disk.Image.assign(static_cast<std::size_t>(total) * kSectorBytes, 0);
    std::vector<bool> filled(static_cast<std::size_t>(total), false);
    for (const TTrackSector& s : all) {
        // Side 1 counts its tracks from the last one inward.
        const int number =
            s.Head == 0
                ? s.Track * disk.SectorsPerTrack + s.Sector
                : perSide + (disk.TracksPerSide - 1 - s.Track) * disk.SectorsPerTrack + s.Sector;
        if (filled[static_cast<std::size_t>(number)]) {
            disk.DuplicateSectors.push_back(number);
            continue;
        }
        filled[static_cast<std::size_t>(number)] = true;
        if (s.BadCrc) {
            disk.BadCrcSectors.push_back(number);
        }
        std::copy_n(s.Data, kSectorBytes,
                    disk.Image.begin() + static_cast<std::ptrdiff_t>(number) * kSectorBytes);
    }
    for (int n = 0; n < total; ++n) {
        if (!filled[static_cast<std::size_t>(n)]) {
            disk.MissingSectors.push_back(n);
        }
    }
    // Tracks lost at the end leave no ID to count them by; the diskette's own sector count,
    // when sector 0 was found, names the sectors it lacks past the last track found.
    if (filled[0] && std::memcmp(disk.Image.data() + 13, "DSK", 3) == 0) {
        const int counted = disk.Image[10] << 8 | disk.Image[11];
        for (int n = total; n < counted; ++n) {
            disk.MissingSectors.push_back(n);
        }
    }
    for (std::vector<int>* list : {&disk.DuplicateSectors, &disk.BadCrcSectors}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return disk;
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

}  // namespace sw
