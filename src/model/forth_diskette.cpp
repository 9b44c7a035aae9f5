/*
 * Recognizes a FORTH diskette by comparing the trimmed name in one fixed catalog slot.
 */
#include "model/forth_diskette.h"

namespace sw {

std::string TrimTI(const std::string& text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) {
        ++first;
    }
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

bool IsForthDiskette(const TTIDisk& disk) {
    // The size test comes first: a catalog of two entries yields false instead of being indexed
    // past its end.
    return disk.Directory.size() > kForthScreensIndex &&
           TrimTI(disk.Directory[kForthScreensIndex].Filename) == kForthScreensFile;
}

}  // namespace sw
