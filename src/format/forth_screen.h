#pragma once

#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw {

inline constexpr int kForthLineLength = 64;
inline constexpr int kForthScreenLines = 16;

// The 16 lines of 64 characters of the FORTH screen starting at sector `first`: each
// sector's bytes, a quarter to a line, every byte its own character. Sectors the diskette
// does not have show as lines of 64 blanks.
std::vector<std::string> ForthScreenLines(const TTIDisk& disk, SectorNumber first);

// The first sector of the first screen whose text holds `word` (ASCII letters in either
// case); -1 when none does or `word` is empty.
SectorNumber FindForthScreen(const TTIDisk& disk, const std::string& word);

}  // namespace sw
