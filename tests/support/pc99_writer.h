#pragma once

#include <cstdint>
#include <vector>

namespace sw::test {

// A PC99 track dump of `image` (a sector dump of `tracks` tracks a side, `sides` sides and
// `sectorsPerTrack` sectors a track), as the track-dump writers lay it out: all tracks of side
// 0, then side 1 from track 0 up; sectors interleaved within each track; CRC bytes F7 F7.
// `fm` chooses FM (3253 bytes a track) or MFM (6872).
inline std::vector<std::uint8_t> MakePC99(const std::vector<std::uint8_t>& image, int tracks,
                                          int sides, int sectorsPerTrack, bool fm) {
    const std::size_t trackBytes = fm ? 3253 : 6872;
    std::vector<std::uint8_t> file;
    for (int side = 0; side < sides; ++side) {
        for (int track = 0; track < tracks; ++track) {
            std::vector<std::uint8_t> bytes;
            const auto put = [&bytes](std::size_t count, std::uint8_t value) {
                bytes.insert(bytes.end(), count, value);
            };
            const auto mark = [&](std::uint8_t value) {
                if (fm) {
                    put(6, 0x00);
                } else {
                    put(12, 0x00);
                    put(3, 0xA1);
                }
                bytes.push_back(value);
            };
            put(fm ? 16 : 40, fm ? 0x00 : 0x4E);
            for (int slot = 0; slot < sectorsPerTrack; ++slot) {
                const int sector = (slot * 7) % sectorsPerTrack;  // interleave
                mark(0xFE);
                bytes.insert(bytes.end(), {std::uint8_t(track), std::uint8_t(side),
                                           std::uint8_t(sector), 0x01, 0xF7, 0xF7});
                put(fm ? 11 : 22, fm ? 0xFF : 0x4E);
                mark(0xFB);
                const int number = side == 0
                                       ? track * sectorsPerTrack + sector
                                       : (tracks + tracks - 1 - track) * sectorsPerTrack + sector;
                const auto from = image.begin() + number * 256;
                bytes.insert(bytes.end(), from, from + 256);
                bytes.insert(bytes.end(), {0xF7, 0xF7});
                put(fm ? 45 : 24, fm ? 0xFF : 0x4E);
            }
            bytes.resize(trackBytes, fm ? 0xFF : 0x4E);
            file.insert(file.end(), bytes.begin(), bytes.end());
        }
    }
    return file;
}

}  // namespace sw::test
