#pragma once

#include <functional>
#include <string>
#include <vector>

#include "card/card.h"

namespace sw {

// The PC file name proposed for volume `volume`: its name cell trimmed of blanks and control
// characters, without the characters a file name cannot hold, then ".TIDisk". A name with
// nothing left would make a hidden ".TIDisk": the volume's number names it instead ("VOL7").
std::string ProposedVolumeFileName(const std::string& nameCell, int volume);

// The sectors of volume `volume` (from 1) as a diskette image holds them: as many as its
// information sector counts (sectors per track × tracks × sides with `trueCount`, which also
// goes into sector 0), at least one and never more than the volume's 1600. A card sector that
// cannot be read gives an empty sector, the first such one shown to the user; `unread`, when
// given, learns how many there were.
std::vector<std::uint8_t> ReadVolumeImage(TCard& card, int volume, bool trueCount,
                                          int* unread = nullptr);

// What volume `volume` (from 1) holds, for the question before it is written over: "Volume 5
// holds CFVOLUME, 2 files" (its name as TI bytes, blanks trimmed), "Volume 5 holds no TI
// diskette" or "Volume 5 could not be read". Only its catalog is read, and the card's state
// and status texts stay as they were.
std::string VolumeHoldsText(TCard& card, int volume);

// Saves volume `volume` (from 1) as a diskette image: as many sectors as its information
// sector counts (sectors per track × tracks × sides with `trueCount`, which also goes into
// the saved sector 0), at least one and never more than the volume's 1600. A card sector
// that cannot be read is saved as an empty sector, the first such one shown to the user.
// The file replaces `path` only once written whole. Yields the count of sectors saved.
int CFVoltoImageFile(TCard& card, int volume, const std::string& path, bool trueCount);

// Loads the diskette image at `path` into `disk` to be written into volume `volume` (from 1),
// and yields why it may not be: a card that may not be written, a file that is no TI
// diskette, holds no sectors or more than a volume's 1600. Empty when it may be written.
// Nothing is written.
std::string ImageWriteRefusal(TCard& card, int volume, const std::string& path, TTIDisk& disk);

// Writes the loaded diskette `disk` into volume `volume` (from 1): each sector in the even
// bytes of its card sector with zeros between, the rest of the volume's 1600 card sectors 0xCF
// throughout, then pushed to the device. Sectors a short image lacks are written as zeros. A
// failed write is shown and stops there. True when the whole volume was written.
bool WriteDisketteToVolume(TCard& card, int volume, const TTIDisk& disk);

// Loads the image at `path` into `disk` and writes it into volume `volume` as the two steps
// above do; a refusal is shown with "Nothing was written". An image file shorter than its
// information sector says is written, with zeros for the sectors it lacks, only when
// `padShort` agrees (it may ask the user); without `padShort` it is refused with a message.
using TPadShortImage = std::function<bool(const TTIDisk& disk)>;
bool ImageFiletoCF(TCard& card, int volume, const std::string& path, TTIDisk& disk,
                   const TPadShortImage& padShort = {});

}  // namespace sw
