#include "demo/card_builder.h"

#include <algorithm>

#include "card/card_layout.h"
#include "card/volume_format.h"
#include "demo/demo_diskette.h"

namespace sw::demo {

namespace {

constexpr std::size_t kVolumeBytes = cf::kSectorsPerVolume * cf::kCardSectorSize;

// Volumes count from 1; a volume of 0 would wrap round to a huge offset.
std::size_t volumeStart(int volume) {
    return static_cast<std::size_t>(volume - 1) * kVolumeBytes;
}

void growTo(std::vector<std::uint8_t>& card, std::size_t size) {
    if (card.size() < size) {
        card.resize(size);
    }
}

}  // namespace

std::vector<std::uint8_t> BlankCard(std::size_t cardSectors) {
    return std::vector<std::uint8_t>(cardSectors * cf::kCardSectorSize);
}

void PutVolume(std::vector<std::uint8_t>& card, int volume,
               const std::vector<std::uint8_t>& image) {
    const std::size_t start = volumeStart(volume);
    growTo(card, start + kVolumeBytes);
    // The fill comes before the copy, so the card sectors past the image keep 0xCF: 1240 of them
    // after a 360-sector image.
    std::fill(card.begin() + static_cast<std::ptrdiff_t>(start),
              card.begin() + static_cast<std::ptrdiff_t>(start + kVolumeBytes), 0xCF);
    // The division drops a trailing part of a sector, and the limit keeps a long image out of the
    // next volume.
    const std::size_t sectors =
        std::min<std::size_t>(image.size() / kSectorSize, cf::kSectorsPerVolume);
    for (std::size_t n = 0; n < sectors; ++n) {
        const CardSectorBytes bytes = CardSectorBytesOf(image.data() + n * kSectorSize);
        std::copy(bytes.begin(), bytes.end(),
                  card.begin() + static_cast<std::ptrdiff_t>(start + n * cf::kCardSectorSize));
    }
}

void PutMountTable(std::vector<std::uint8_t>& card, int dsk1, int dsk2, int dsk3) {
    growTo(card, cf::kCardSectorSize);
    const auto put = [&](std::size_t ti, int value) {
        card[2 * ti] = static_cast<std::uint8_t>(value);
    };
    put(cf::kMountMark, cf::kMountMarkFirst);
    put(cf::kMountMark + 1, cf::kMountMarkSecond);
    const int mounted[3] = {dsk1, dsk2, dsk3};
    for (std::size_t d = 0; d < 3; ++d) {
        // The high byte of the word is set to 0, so a mounted volume has to be 255 or less.
        put(cf::kMountedVolume[d] - 1, 0);
        put(cf::kMountedVolume[d], mounted[d]);
    }
}

std::vector<std::uint8_t> DemoCardImage() {
    std::vector<std::uint8_t> card = BlankCard(4 * cf::kSectorsPerVolume);
    PutVolume(card, 1, DemoDisketteImage());
    PutVolume(card, 2, DemoForthDisketteImage());
    const std::size_t fourth = volumeStart(4);
    const CardSectorBytes zero = FormattedVolumeZero(4, true);
    const CardSectorBytes empty = FormattedEmptySector();
    std::copy(zero.begin(), zero.end(), card.begin() + static_cast<std::ptrdiff_t>(fourth));
    for (std::size_t n = 1; n < cf::kSectorsPerVolume; ++n) {
        std::copy(empty.begin(), empty.end(),
                  card.begin() + static_cast<std::ptrdiff_t>(fourth + n * cf::kCardSectorSize));
    }
    PutMountTable(card, 1, 2, 0);
    return card;
}

}  // namespace sw::demo
