#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "card/card_layout.h"

namespace sw::fuzz {

// How many volumes an input's sectors are spread over.
inline constexpr int kInputVolumes = 3;

// Inputs are far shorter than a volume, so a card is built from one: its first byte picks
// the card's length (1601 to 4800 card sectors); the rest are TI sectors, spread over the
// first volumes in turn, each put where the card holds it by `put(cardSector, bytes)`.
inline std::size_t CardSectorsOf(const std::uint8_t* data) {
    return cf::kSectorsPerVolume + 1 + data[0] % 3200;
}

template <typename Put>
void SpreadOverVolumes(const std::uint8_t* data, std::size_t size, Put put) {
    for (std::size_t n = 0; n * kSectorSize < size; ++n) {
        SectorBytes ti{};
        const std::size_t at = n * kSectorSize;
        std::copy(data + at, data + std::min(size, at + kSectorSize), ti.begin());
        put(CardSectorOf(static_cast<int>(n % kInputVolumes) + 1,
                         static_cast<int>(n / kInputVolumes)),
            CardSectorBytesOf(ti.data()));
    }
}

}  // namespace sw::fuzz
