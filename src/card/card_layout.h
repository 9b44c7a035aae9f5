#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
inline constexpr std::size_t kMountTableEnd = 28;  // bytes 20-27 are the table
static_assert(kCardSectorSize == 2 * kSectorSize);
}  // namespace cf

using CardSectorBytes = std::array<std::uint8_t, cf::kCardSectorSize>;
using CardSectorNumber = std::int64_t;

// The card sector holding TI sector `sector` of volume `volume` (from 1).
inline CardSectorNumber CardSectorOf(int volume, int sector) {
    return static_cast<CardSectorNumber>(volume - 1) * cf::kSectorsPerVolume + sector;
}

// The TI bytes of a card sector: its even bytes. A whole card is converted sector by
// sector, so where the processor has 16-byte vectors, 16 TI bytes are packed at a time.
inline void TakeTIBytes(const std::uint8_t* card, SectorBytes& ti) {
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x00FF);
    for (std::size_t j = 0; j < ti.size(); j += 16) {
        const __m128i first =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(card + 2 * j)), low);
        const __m128i second = _mm_and_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(card + 2 * j + 16)), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ti.data() + j),
                         _mm_packus_epi16(first, second));
    }
#else
    for (std::size_t j = 0; j < ti.size(); ++j) {
        ti[j] = card[2 * j];
    }
#endif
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
