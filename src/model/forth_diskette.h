#pragma once

#include <string>

#include "model/ti_disk.h"

namespace sw {

// FORTH keeps its source in screens of 1024 bytes: four sectors each, from sector 0 of a
// FORTH diskette.
inline constexpr int kForthScreenSectors = 4;

// A FORTH diskette lists its screens file "SYS-SCRNS" third in its catalog.
inline constexpr char kForthScreensFile[] = "SYS-SCRNS";
inline constexpr std::size_t kForthScreensIndex = 2;

// Removes leading and trailing characters of code 32 or less (blanks and control codes).
std::string TrimTI(const std::string& text);

bool IsForthDiskette(const TTIDisk& disk);

// The sector view steps a screen at a time on a FORTH diskette, a sector otherwise.
inline int SectorStep(bool forthDiskette) {
    return forthDiskette ? kForthScreenSectors : 1;
}

// Whether a sector is the first of a FORTH screen.
inline bool StartsForthScreen(SectorNumber sector) {
    return sector % kForthScreenSectors == 0;
}

}  // namespace sw
