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

}  // namespace sw
