#pragma once

#include <string>
#include <vector>

#include "model/forth_diskette.h"
#include "model/sector_view_state.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

inline constexpr int kForthLineLength = 64;
inline constexpr int kForthScreenLines = 16;

// The 16 lines of 64 characters of the FORTH screen starting at sector `first`: each
// sector's bytes, a quarter to a line, every byte its own character. Sectors the diskette
// does not have show as lines of 64 blanks.
std::vector<std::string> ForthScreenLines(const TTIDisk& disk, SectorNumber first);
// The same of a run of sectors: a block file's data sectors, screen 0 from its first.
std::vector<std::string> ForthScreenLines(const TSectorList& sectors, SectorNumber first);

// Whether `file` holds FORTH blocks as some FORTH systems keep them in a file: DIS/FIX 128
// records, eight to a 1024-byte block, so that every four data sectors are one screen; the
// file holds at least one whole screen and no part of one.
bool IsForthBlockFile(const TTIFile& file);

// Whether the sectors the view pages through are FORTH screens, four a step: a FORTH
// diskette's, or a block file's once its sectors are shown.
inline bool PagesForthScreens(bool forthDiskette, const TSectorViewState& view,
                              const TTIFile& file) {
    return forthDiskette || (view.FileSectorsShown && IsForthBlockFile(file));
}

// The sectors the FORTH screens shown come from: the block file's when its sectors are shown,
// else the diskette's.
inline const TSectorList& ForthSectors(const TSectorViewState& view, const TTIDisk& disk,
                                       const TTIFile& file) {
    return view.FileSectorsShown && IsForthBlockFile(file) ? file.SectorList : disk.SectorList;
}

// How many screens `sectors` sectors hold, a screen begun counting as one.
inline int ForthScreenCount(std::size_t sectors) {
    return static_cast<int>((sectors + kForthScreenSectors - 1) / kForthScreenSectors);
}

// The first sector of the first screen whose text holds `word` (ASCII letters in either
// case); -1 when none does or `word` is empty.
SectorNumber FindForthScreen(const TTIDisk& disk, const std::string& word);

}  // namespace sw
