#pragma once

#include <functional>

#include "card/card.h"

namespace sw {

// The card sector holding the information sector of a freshly formatted volume: the name
// "VOL" and the first three digits of its number, 1280 sectors with `trueCount` (else 1600),
// 32 sectors a track, 40 tracks, one side, single density, sectors 0 and 1 in use.
CardSectorBytes FormattedVolumeZero(int volume, bool trueCount);
// Every other card sector of a freshly formatted volume: zero TI bytes, 0xCF between them.
CardSectorBytes FormattedEmptySector();

// Writes a blank numbered diskette into volume `volume` (from 1): its information sector,
// then 1599 empty sectors, as TCard::writeVolume writes them. A failed write stops at once,
// leaving the volume unfinished; it is shown in a box when `showError`, and the status says
// so in any case. A card that may not be written (TCard::writeRefusal) or that another
// program holds is told so and left alone.
bool FormatCFVol(TCard& card, int volume, bool showError, bool trueCount);

// Formats volumes 1 to `count` with the drive open and locked throughout, asking `carryOn`
// before each volume whether to go on. The first volume that fails is shown, with the
// system's reason, and ends the run. Yields the number of the last volume formatted (0 for
// none, or when the card did not take the closing flush).
int FormatAllCFVols(TCard& card, int count, bool trueCount,
                    const std::function<bool(int volume)>& carryOn = {});

}  // namespace sw
