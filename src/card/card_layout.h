#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/ti_disk.h"

namespace sw {

// A CompactFlash card laid out for the CF7a+ interface: numbered diskette volumes side by
// side, 1600 card sectors each, every TI sector in the even bytes of one 512-byte card
// sector.
namespace cf {
inline constexpr std::size_t kCardSectorSize = 512;
inline constexpr int kSectorsPerVolume = 1600;
// The mount table in TI sector 0 of volume 1: its mark, and the bytes naming the volumes
// mounted as DSK1, DSK2 and DSK3.
inline constexpr std::size_t kMountMark = 20;
inline constexpr std::uint8_t kMountMarkFirst = 0xAA;
inline constexpr std::uint8_t kMountMarkSecond = 0x03;
inline constexpr std::size_t kMountedVolume[3] = {23, 25, 27};
static_assert(kCardSectorSize == 2 * kSectorSize);
}  // namespace cf

using CardSectorBytes = std::array<std::uint8_t, cf::kCardSectorSize>;
using CardSectorNumber = std::int64_t;

// The card sector holding TI sector `sector` of volume `volume` (from 1).
inline CardSectorNumber CardSectorOf(int volume, int sector) {
    return static_cast<CardSectorNumber>(volume - 1) * cf::kSectorsPerVolume + sector;
}

// The TI bytes of a card sector: its even bytes.
inline void TakeTIBytes(const std::uint8_t* card, SectorBytes& ti) {
    for (std::size_t j = 0; j < ti.size(); ++j) {
        ti[j] = card[2 * j];
    }
}

// A card sector holding these TI bytes in its even bytes and zero in its odd ones.
inline CardSectorBytes CardSectorBytesOf(const std::uint8_t* ti) {
    CardSectorBytes card{};
    for (std::size_t j = 0; j < kSectorSize; ++j) {
        card[2 * j] = ti[j];
    }
    return card;
}

}  // namespace sw
