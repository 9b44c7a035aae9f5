#pragma once

#include <algorithm>
#include <functional>

namespace sw {

// Size of the used-sector map: 45 rows of two-pixel cells and a column for every 45 sectors,
// at least one.
struct TUsedSectorMapSize {
    static constexpr int kRows = 45;
    static constexpr int kCellPixels = 2;
    static constexpr int kBorderPixels = 4;

    int Columns = 1;
    int Width = kCellPixels + kBorderPixels;
    int Height = kCellPixels * kRows + kBorderPixels;

    static TUsedSectorMapSize forSectors(int sectorCount) {
        TUsedSectorMapSize size;
        size.Columns = std::max(1, sectorCount / kRows);
        size.Width = kCellPixels * size.Columns + kBorderPixels;
        return size;
    }
};

// What the sector view shows and may page through. The loaders and the file operations set
// it; the window's sector view and used-sector map read it.
struct TSectorViewState {
    int CurrentSector = 0;
    int LastSector = 0;             // highest sector number the view may show
    bool DiskSectorsShown = false;  // the view pages through the loaded diskette
    bool FileSectorsShown = false;  // the view pages through the current TI file
    bool BitmapResizing = false;    // the map draws nothing while this is true
    TUsedSectorMapSize Map;
    // Called while BitmapResizing is true, after Map took its new size.
    std::function<void()> MapResized;
};

}  // namespace sw
