#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace sw::test {

// An HFE image (version 1) of `image`, a sector dump of `tracks` tracks a side, `sides` sides
// and `sectorsPerTrack` sectors a track, in FM (`fm`) or MFM bit cells, sectors interleaved
// within each track. The data of sector `spoilt` (when not negative) is changed after its CRC
// was computed. Each side's cells start `shift` bits into its track, so that they need not
// begin on a byte boundary.
inline std::vector<std::uint8_t> MakeHFE(const std::vector<std::uint8_t>& image, int tracks,
                                         int sides, int sectorsPerTrack, bool fm, int spoilt = -1,
                                         int shift = 0) {
    const auto crc = [](std::uint16_t value, std::uint8_t byte) {
        value ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<std::uint16_t>(value & 0x8000 ? value << 1 ^ 0x1021 : value << 1);
        }
        return value;
    };
    std::vector<std::vector<std::uint8_t>> trackData;
    std::size_t longest = 0;
    for (int track = 0; track < tracks; ++track) {
        std::vector<std::vector<std::uint8_t>> sideBits(2);
        for (int side = 0; side < sides; ++side) {
            std::vector<std::uint8_t>& bits = sideBits[static_cast<std::size_t>(side)];
            bits.assign(static_cast<std::size_t>(shift), 0);
            int previous = 0;
            // One byte as cells: FM clock and data cells, each stored as two bits (0 then the
            // cell); MFM cells by the MFM rule, stored one bit each.
            const auto cells = [&](std::uint8_t data, std::uint8_t clock) {
                for (int bit = 7; bit >= 0; --bit) {
                    const int d = data >> bit & 1;
                    if (fm) {
                        bits.insert(bits.end(), {0, static_cast<std::uint8_t>(clock >> bit & 1), 0,
                                                 static_cast<std::uint8_t>(d)});
                    } else {
                        bits.push_back(static_cast<std::uint8_t>(previous == 0 && d == 0));
                        bits.push_back(static_cast<std::uint8_t>(d));
                    }
                    previous = d;
                }
            };
            const auto byte = [&](std::uint8_t data) { cells(data, 0xFF); };
            const auto syncA1 = [&] {
                for (int i = 15; i >= 0; --i) {
                    bits.push_back(static_cast<std::uint8_t>(0x4489 >> i & 1));
                }
                previous = 1;
            };
            // Writes the mark and `field`, then their CRC.
            const auto field = [&](std::uint8_t mark, const std::vector<std::uint8_t>& bytes,
                                   bool spoil) {
                std::uint16_t check = 0xFFFF;
                if (fm) {
                    for (int i = 0; i < 6; ++i)
                        byte(0x00);
                    cells(mark, 0xC7);
                } else {
                    for (int i = 0; i < 12; ++i)
                        byte(0x00);
                    for (int i = 0; i < 3; ++i) {
                        syncA1();
                        check = crc(check, 0xA1);
                    }
                    byte(mark);
                }
                check = crc(check, mark);
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    check = crc(check, bytes[i]);
                    byte(spoil && i == 0 ? static_cast<std::uint8_t>(bytes[i] ^ 0xFF) : bytes[i]);
                }
                byte(static_cast<std::uint8_t>(check >> 8));
                byte(static_cast<std::uint8_t>(check));
            };
            for (int i = 0; i < (fm ? 16 : 40); ++i)
                byte(fm ? 0xFF : 0x4E);
            for (int slot = 0; slot < sectorsPerTrack; ++slot) {
                const int sector = (slot * 7) % sectorsPerTrack;
                field(0xFE, {std::uint8_t(track), std::uint8_t(side), std::uint8_t(sector), 1},
                      false);
                for (int i = 0; i < (fm ? 11 : 22); ++i)
                    byte(fm ? 0xFF : 0x4E);
                const int number = side == 0 ? track * sectorsPerTrack + sector
                                             : (2 * tracks - 1 - track) * sectorsPerTrack + sector;
                const auto from = image.begin() + number * 256;
                field(0xFB, std::vector<std::uint8_t>(from, from + 256), number == spoilt);
                for (int i = 0; i < (fm ? 45 : 24); ++i)
                    byte(fm ? 0xFF : 0x4E);
            }
        }
        // Bits to bytes, least significant first; both sides the same length.
        std::size_t bytesPerSide = 0;
        for (const auto& bits : sideBits) {
            bytesPerSide = std::max(bytesPerSide, (bits.size() + 7) / 8);
        }
        bytesPerSide = (bytesPerSide + 255) / 256 * 256;
        std::vector<std::uint8_t> data(2 * bytesPerSide, 0);
        for (std::size_t side = 0; side < 2; ++side) {
            const auto& bits = sideBits[side];
            for (std::size_t i = 0; i < bits.size(); ++i) {
                const std::size_t at = i / 8;
                const std::size_t place = at / 256 * 512 + side * 256 + at % 256;
                data[place] = static_cast<std::uint8_t>(data[place] | bits[i] << (i % 8));
            }
        }
        longest = std::max(longest, data.size());
        trackData.push_back(data);
    }
    std::vector<std::uint8_t> file(1024, 0xFF);
    std::memcpy(file.data(), "HXCPICFE", 8);
    file[8] = 0;
    file[9] = static_cast<std::uint8_t>(tracks);
    file[10] = static_cast<std::uint8_t>(sides);
    file[11] = fm ? 2 : 0;
    file[12] = 250;
    file[13] = 0;
    file[18] = 1;  // the track list in block 1
    file[19] = 0;
    for (int track = 0; track < tracks; ++track) {
        const std::size_t block = file.size() / 512;
        const std::size_t entry = 512 + 4 * static_cast<std::size_t>(track);
        file[entry] = static_cast<std::uint8_t>(block);
        file[entry + 1] = static_cast<std::uint8_t>(block >> 8);
        const std::size_t length = trackData[static_cast<std::size_t>(track)].size();
        file[entry + 2] = static_cast<std::uint8_t>(length);
        file[entry + 3] = static_cast<std::uint8_t>(length >> 8);
        file.insert(file.end(), trackData[static_cast<std::size_t>(track)].begin(),
                    trackData[static_cast<std::size_t>(track)].end());
        file.resize((file.size() + 511) / 512 * 512, 0);
    }
    return file;
}

}  // namespace sw::test
