#pragma once

#include <cstdint>
#include <vector>

namespace sw::demo {

// A card image: `cardSectors` card sectors of zeros, which read as unformatted volumes.
std::vector<std::uint8_t> BlankCard(std::size_t cardSectors);

// Writes a diskette image into volume `volume` (from 1) the way a card is written from the
// PC: each TI sector in the even bytes of its card sector, zero in the odd ones, and the rest
// of the volume's 1600 card sectors 0xCF throughout. The card grows to hold the volume.
void PutVolume(std::vector<std::uint8_t>& card, int volume, const std::vector<std::uint8_t>& image);

// Puts the mount table into card sector 0: the volumes mounted as DSK1, DSK2 and DSK3.
void PutMountTable(std::vector<std::uint8_t>& card, int dsk1, int dsk2, int dsk3);

// The bundled demo card: volume 1 the demo diskette, mounted as DSK1; volume 2 the FORTH
// demo diskette, mounted as DSK2; volume 3 unformatted; volume 4 freshly formatted; and the
// first sector of a fifth, so that four volumes are listed.
std::vector<std::uint8_t> DemoCardImage();

}  // namespace sw::demo
