#pragma once

namespace sw {

// What the sector view shows and may page through. Showing a diskette and the file
// operations set it; the window's sector view and used-sector map read it.
struct TSectorViewState {
    int CurrentSector = 0;
    int LastSector = 0;             // highest sector number the view may show
    bool DiskSectorsShown = false;  // the view pages through the loaded diskette
    bool FileSectorsShown = false;  // the view pages through the current TI file
};

// The view after a diskette's load: its sectors to page through, or, for a source without
// the "DSK" mark, nothing (neither that source nor a file shown before).
inline void ShowDisketteSectors(TSectorViewState& view, bool loaded, int sectorCount) {
    view.DiskSectorsShown = loaded;
    view.FileSectorsShown = false;
    if (loaded) {
        view.LastSector = sectorCount - 1;
    } else {
        view.CurrentSector = 0;
        view.LastSector = -1;
    }
}

}  // namespace sw
