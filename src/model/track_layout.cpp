#include "model/track_layout.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "model/ti_disk.h"
#include "model/track_crc.h"

namespace sw {

namespace {

std::uint16_t crcStep(std::uint16_t value, std::uint8_t byte) {
    return TrackCrc(std::span(&byte, 1), value);
}

}  // namespace

int LogicalSector(const TTrackShape& shape, int side, int track, int sector) {
    const int logicalTrack = side == 0 ? track : 2 * shape.Tracks - 1 - track;
    return logicalTrack * shape.SectorsPerTrack + sector;
}

void PutTrackSectors(TTrackBytes& t, const std::vector<std::uint8_t>& image,
                     const TTrackShape& shape, int side, int track, bool crcs,
                     TSlotSector sectorAt) {
    const bool fm = shape.fm();
    const auto field = [&](std::uint8_t mark, const std::uint8_t* bytes, std::size_t count) {
        std::uint16_t crc = 0xFFFF;
        if (fm) {
            t.put(6, 0x00);
            t.put(1, mark, kMarkClock);
        } else {
            t.put(12, 0x00);
            t.put(3, kMFMSync, kMarkClock);
            for (int i = 0; i < 3; ++i) {
                crc = crcStep(crc, kMFMSync);
            }
            t.put(1, mark);
        }
        crc = crcStep(crc, mark);
        t.Bytes.insert(t.Bytes.end(), bytes, bytes + count);
        t.Clock.insert(t.Clock.end(), count, 0);
        crc = TrackCrc(std::span(bytes, count), crc);
        t.put(1, crcs ? static_cast<std::uint8_t>(crc >> 8) : 0xF7);
        t.put(1, crcs ? static_cast<std::uint8_t>(crc & 0xFF) : 0xF7);
    };
    for (int slot = 0; slot < shape.SectorsPerTrack; ++slot) {
        const int sector = sectorAt(shape, side, track, slot);
        const std::uint8_t id[] = {static_cast<std::uint8_t>(track),
                                   static_cast<std::uint8_t>(side),
                                   static_cast<std::uint8_t>(sector), 0x01};
        field(kIdAddressMark, id, sizeof id);
        t.put(fm ? 11 : 22, fm ? 0xFF : 0x4E);
        const auto at =
            static_cast<std::size_t>(LogicalSector(shape, side, track, sector)) * kSectorSize;
        std::uint8_t data[kSectorSize] = {};
        if (at < image.size()) {
            std::memcpy(data, image.data() + at,
                        std::min<std::size_t>(kSectorSize, image.size() - at));
        }
        field(kDataAddressMark, data, kSectorSize);
        t.put(fm ? 45 : 24, fm ? 0xFF : 0x4E);
    }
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
    disk.Image.assign(static_cast<std::size_t>(total) * kSectorSize, 0);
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
        std::copy_n(s.Data, kSectorSize,
                    disk.Image.begin() + static_cast<std::ptrdiff_t>(number) * kSectorSize);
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

}  // namespace sw
