#pragma once

#include <string>

#include "card/card.h"

namespace sw {

// The PC file name proposed for a volume: its name cell trimmed of blanks and control
// characters, without the characters a file name cannot hold, then ".TIDisk".
std::string ProposedVolumeFileName(const std::string& nameCell);

// Saves volume `volume` (from 1) as a diskette image: as many sectors as its information
// sector counts (sectors per track × tracks × sides with `trueCount`, which also goes into
// the saved sector 0), at least one and never more than the volume's 1600. A card sector
// that cannot be read is saved as an empty sector, the first such one shown to the user.
// The file replaces `path` only once written whole. Yields the count of sectors saved.
int CFVoltoImageFile(TCard& card, int volume, const std::string& path, bool trueCount);

// Writes the diskette image at `path` into volume `volume` (from 1): each image sector in
// the even bytes of its card sector with zeros between, the rest of the volume's 1600 card
// sectors 0xCF throughout, then pushed to the device. The image is loaded into `disk` first;
// one that is no TI diskette, holds no sectors or more than a volume's 1600, or a card that
// may not be written, is refused with a message and nothing is written. A failed write is
// shown and stops there. True when the whole volume was written.
bool ImageFiletoCF(TCard& card, int volume, const std::string& path, TTIDisk& disk);

}  // namespace sw
