#include "model/container_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/track_crc.h"
#include "model/track_dump.h"

namespace sw {

namespace {

constexpr int kFMTrackBytes = static_cast<int>(kPC99FMTrackBytes);
constexpr int kMFMTrackBytes = static_cast<int>(kPC99MFMTrackBytes);
constexpr int kInterleaveStep = 7;
// An HFE track side as the floppy emulators' tools write it: 12,544 bytes (49 blocks of 256),
// an FM byte taking 4 of them (its clock and data cells, each as a 0 and the cell), an MFM
// byte 2. The FM track's bytes take 3,100 x 4 of them; a tail of cells fills the rest. The
// track table gives the length a little over one revolution at 300 rpm that they give.
constexpr std::size_t kHFESideBytes = 12544;
constexpr std::size_t kHFEFMTrackBytes = 3100;
constexpr std::size_t kHFEFMTrackLength = 0x61B0;
constexpr std::size_t kHFEMFMTrackLength = 0x61C0;

std::uint16_t crcStep(std::uint16_t value, std::uint8_t byte) {
    return TrackCrc(std::span(&byte, 1), value);
}

// The logical sector a side's physical track and sector hold: side 1 counts its tracks from
// the outside in from the last logical track back.
int logicalSector(const TTrackShape& shape, int side, int track, int sector) {
    const int logicalTrack = side == 0 ? track : 2 * shape.Tracks - 1 - track;
    return logicalTrack * shape.SectorsPerTrack + sector;
}

// The clock of an FM mark: C7 for the address and data marks, D7 for the index mark.
constexpr std::uint8_t kMarkClock = 0xC7;
constexpr std::uint8_t kIndexClock = 0xD7;

// One track as bytes, with `Clock` telling where each mark byte lies (the A1 of MFM, the
// FE, FB and FC of FM) and, for FM, its clock, so that HFE can give them their missing clock
// bits; 0 for any other byte.
struct TTrackBytes {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint8_t> Clock;

    void put(std::size_t count, std::uint8_t value, std::uint8_t clock = 0) {
        Bytes.insert(Bytes.end(), count, value);
        Clock.insert(Clock.end(), count, clock);
    }
};

// Puts the sectors of physical track `track` on `side` into `t`, the sector of each slot as
// `sectorAt` gives it: each with 6 zeros (FM) or 12 zeros and A1 A1 A1 (MFM), the address
// mark and the sector's ID, 11 x FF (FM) or 22 x 4E (MFM), the same before the data mark and
// the 256 bytes, then 45 x FF (FM) or 24 x 4E (MFM). `crcs`: the CRC bytes as computed (the bit
// cells a drive reads); otherwise F7 F7, the byte the controller is sent to make it write
// them, as track dumps keep it.
template <typename TSectorAt>
void putSectors(TTrackBytes& t, const std::vector<std::uint8_t>& image, const TTrackShape& shape,
                int side, int track, bool crcs, const TSectorAt& sectorAt) {
    const bool fm = shape.fm();
    const auto field = [&](std::uint8_t mark, const std::uint8_t* bytes, std::size_t count) {
        std::uint16_t crc = 0xFFFF;
        if (fm) {
            t.put(6, 0x00);
            t.put(1, mark, kMarkClock);
        } else {
            t.put(12, 0x00);
            t.put(3, 0xA1, kMarkClock);
            for (int i = 0; i < 3; ++i) {
                crc = crcStep(crc, 0xA1);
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
        const int sector = sectorAt(slot);
        const std::uint8_t id[] = {static_cast<std::uint8_t>(track),
                                   static_cast<std::uint8_t>(side),
                                   static_cast<std::uint8_t>(sector), 0x01};
        field(0xFE, id, sizeof id);
        t.put(fm ? 11 : 22, fm ? 0xFF : 0x4E);
        const auto at =
            static_cast<std::size_t>(logicalSector(shape, side, track, sector)) * kSectorSize;
        std::uint8_t data[kSectorSize] = {};
        if (at < image.size()) {
            std::memcpy(data, image.data() + at,
                        std::min<std::size_t>(kSectorSize, image.size() - at));
        }
        field(0xFB, data, kSectorSize);
        t.put(fm ? 45 : 24, fm ? 0xFF : 0x4E);
    }
}

// A track of a PC99 track dump (or, with `crcs`, its CRCs computed): 16 zeros (FM) or 40 x
// 4E (MFM), then the sectors, interleaved as the TI controller lays them.
TTrackBytes encodeTrack(const std::vector<std::uint8_t>& image, const TTrackShape& shape, int side,
                        int track, bool crcs) {
    const bool fm = shape.fm();
    TTrackBytes t;
    t.Bytes.reserve(kMFMTrackBytes);
    t.Clock.reserve(kMFMTrackBytes);
    t.put(fm ? 16 : 40, fm ? 0x00 : 0x4E);
    putSectors(t, image, shape, side, track, crcs,
               [&](int slot) { return slot * kInterleaveStep % shape.SectorsPerTrack; });
    return t;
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
    t.Bytes.reserve(kMFMTrackBytes);
    t.Clock.reserve(kMFMTrackBytes);
    if (fm) {
        t.put(1, 0xFC, kIndexClock);
        t.put(16, 0xFF);
    } else {
        t.put(32, 0x4E);
    }
    putSectors(t, image, shape, side, track, true,
               [&](int slot) { return hfeSectorAt(shape, side, track, slot); });
    t.put(fm ? 77 : 84, fm ? 0xFF : 0x4E);
    return t;
}

// The byte with its bits in the other order: cells go out first cell first, and an HFE byte
// holds eight cells least significant first.
std::uint8_t reversed(std::uint8_t byte) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        out = static_cast<std::uint8_t>(out << 1 | (byte >> bit & 1));
    }
    return out;
}

// Packs the track's bytes into `cells`, until either ends: an MFM byte as 16 cells (a clock
// cell 1 only between two 0 data bits; the A1 of a mark with its missing clock, 0x4489), an
// FM byte as 32 bits (each clock and data cell as a 0 and the cell; marks clocked C7).
void encodeCells(const TTrackBytes& track, bool fm, std::vector<std::uint8_t>& cells) {
    static const auto kReversed = [] {
        std::array<std::uint8_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            table[static_cast<std::size_t>(b)] = reversed(static_cast<std::uint8_t>(b));
        }
        return table;
    }();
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

std::optional<TTrackShape> TrackShapeOf(const TTIDisk& disk, std::string& problem) {
    const TTIDiskInformation& info = disk.Info;
    TTrackShape shape{info.Sides, info.TracksPerSide, info.SectorsPerTrack};
    if (shape.SectorsPerTrack != 9 && shape.SectorsPerTrack != 18) {
        problem = "a diskette of " + std::to_string(shape.SectorsPerTrack) +
                  " sectors a track; track images hold 9 (single density) or 18 (double)";
        return std::nullopt;
    }
    if ((shape.Sides != 1 && shape.Sides != 2) || (shape.Tracks != 40 && shape.Tracks != 80) ||
        shape.sectors() != info.SectorCount) {
        problem = "the volume record's shape (" + std::to_string(shape.Sides) + " sides, " +
                  std::to_string(shape.Tracks) + " tracks, " +
                  std::to_string(shape.SectorsPerTrack) + " sectors a track) does not give its " +
                  std::to_string(info.SectorCount) + " sectors";
        return std::nullopt;
    }
    return shape;
}

std::vector<std::uint8_t> EncodePC99(const std::vector<std::uint8_t>& image,
                                     const TTrackShape& shape) {
    const bool fm = shape.fm();
    const std::size_t trackBytes = fm ? kFMTrackBytes : kMFMTrackBytes;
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

std::vector<std::uint8_t> EncodeHFE(const std::vector<std::uint8_t>& image,
                                    const TTrackShape& shape) {
    const bool fm = shape.fm();
    std::vector<std::uint8_t> file(1024, 0xFF);
    file.reserve(1024 + 2 * kHFESideBytes * static_cast<std::size_t>(shape.Tracks));
    std::memcpy(file.data(), "HXCPICFE", 8);
    file[8] = 0;  // format revision
    file[9] = static_cast<std::uint8_t>(shape.Tracks);
    file[10] = static_cast<std::uint8_t>(shape.Sides);
    file[11] = fm ? 0x02 : 0x00;  // ISO/IBM FM or MFM
    file[12] = 250;               // kbit/s, low byte first
    file[13] = 0;
    file[14] = 0;  // the speed, which readers do not use
    file[15] = 0;
    file[16] = 0x07;  // a generic Shugart drive interface
    file[17] = 0x01;
    file[18] = 1;  // the track table in block 1
    file[19] = 0;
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
                data[at / 256 * 512 + static_cast<std::size_t>(side) * 256 + at % 256] = cells[at];
            }
        }
        const std::size_t block = start / 512;
        const std::size_t length = fm ? kHFEFMTrackLength : kHFEMFMTrackLength;
        const std::size_t entry = 512 + 4 * static_cast<std::size_t>(track);
        file[entry] = static_cast<std::uint8_t>(block & 0xFF);
        file[entry + 1] = static_cast<std::uint8_t>(block >> 8);
        file[entry + 2] = static_cast<std::uint8_t>(length & 0xFF);
        file[entry + 3] = static_cast<std::uint8_t>(length >> 8);
    }
    return file;
}

const std::vector<TContainerFormat>& ContainerFormats() {
    static const std::vector<TContainerFormat> formats = {
        {TContainer::SectorDump,
         "dsk",
         {"dsk", "tidisk", "v9"},
         "sector dump",
         "sector dump",
         "Sector dump|*.dsk",
         nullptr},
        {TContainer::PC99,
         "pc99",
         {"pc99", "tdf"},
         "PC99 FM track dump",
         "PC99 MFM track dump",
         "PC99 track dump|*.pc99",
         EncodePC99},
        {TContainer::HFE,
         "hfe",
         {"hfe"},
         "HFE image (FM)",
         "HFE image (MFM)",
         "HFE image|*.hfe",
         EncodeHFE},
    };
    return formats;
}

const TContainerFormat& ContainerFormatOf(TContainer container) {
    for (const TContainerFormat& format : ContainerFormats()) {
        if (format.Kind == container) {
            return format;
        }
    }
    return ContainerFormats().front();
}

std::optional<TContainer> ContainerNamed(const std::string& name) {
    for (const TContainerFormat& format : ContainerFormats()) {
        if (name == format.Name) {
            return format.Kind;
        }
    }
    return std::nullopt;
}

std::string ContainerFilter() {
    std::string filter;
    for (const TContainerFormat& format : ContainerFormats()) {
        filter += std::string(format.Filter) + "|";
    }
    return filter + "All Files|*.*";
}

std::optional<std::vector<std::uint8_t>> EncodeDiskette(const TTIDisk& disk, TContainer container,
                                                        std::string& problem) {
    std::vector<std::uint8_t> image = SectorDumpOf(disk);
    const TContainerFormat& format = ContainerFormatOf(container);
    if (format.Encode == nullptr) {
        return image;
    }
    const std::optional<TTrackShape> shape = TrackShapeOf(disk, problem);
    if (!shape) {
        return std::nullopt;
    }
    return format.Encode(image, *shape);
}

std::string ContainerDescription(TContainer container, bool fm) {
    const TContainerFormat& format = ContainerFormatOf(container);
    return fm ? format.FmDescription : format.MfmDescription;
}

TContainer ContainerForName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const TContainerFormat& format : ContainerFormats()) {
        for (const char* asked : format.Extensions) {
            if (extension == asked) {
                return format.Kind;
            }
        }
    }
    return TContainer::SectorDump;
}

}  // namespace sw
