#pragma once

#include <functional>
#include <span>
#include <string>

#include "card/card.h"
#include "model/pc_file.h"
#include "model/ti_disk.h"

namespace sw {

// How many of a card's first volumes are looked at to tell a card from other files.
inline constexpr int kCardVolumesLookedAt = 8;

// Whether the file at `path` holds a card laid out for the interface, judged by its bytes:
// whole card sectors, at least one listed volume, and among the first listed volumes (up to
// kCardVolumesLookedAt) one whose first card sector has zero in every odd byte and a
// diskette's volume information, or the mount table, in its even ones. A diskette image never
// passes: its volume information has the "DSK" mark in odd bytes of the first card sector.
// Throws TIoError when the file cannot be read.
bool IsCardImage(const std::string& path);
bool IsCardImage(PcFileReader& file);
// The same for a card image's bytes in memory (one unpacked from a packed file).
bool IsCardImageBytes(std::span<const std::uint8_t> bytes);

// Loads every listed volume of the card at `path` that holds a diskette, in volume order, and
// hands it to `visit` with its number; unformatted and unfinished volumes are passed over.
// `visit` yields false to stop. What the window would show in a box goes to `notice`. Throws
// TIoError when the card cannot be opened.
void ForEachCardDiskette(const std::string& path,
                         const std::function<bool(int volume, const TTIDisk& disk)>& visit,
                         const TNotice& notice);

// Loads volume `volume` of the card at `path` into `disk`; false when it is not listed or
// holds no diskette.
bool ReadCardDiskette(const std::string& path, int volume, TTIDisk& disk, const TNotice& notice);

}  // namespace sw
