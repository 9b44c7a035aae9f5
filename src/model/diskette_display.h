#pragma once

#include <functional>
#include <vector>

#include "model/catalog.h"
#include "model/sector_source.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"

namespace sw {

// The stages of showing a diskette, reported to whoever shows it (the window); each stage
// may be left empty. The status texts go through Tellem in between.
struct TDisketteStages {
    std::function<void()> FileInfoCleared;  // after "Clearing File Info"
    std::function<void()> DiskInfoCleared;  // after "Clearing Disk Display"
    std::function<void()> DiskCleared;      // the diskette is empty and no FORTH diskette
    std::function<void()> Loaded;           // the volume information is decoded
    std::function<void(const std::vector<TCatalogRow>&)> CatalogBuilt;
    std::function<void(bool forthDiskette)> Shown;  // after "TI Diskette Image in Memory"
};

// Loads a diskette from `source` and reports it for showing: the resets of the earlier
// diskette, the load, the catalog rows, the counts, the source's name and whether it is a
// FORTH diskette. Yields false, after the resets, for a source without the "DSK" mark.
// Source failures (TIoError) pass through.
bool DisplayDiskette(TSectorSource& source, TTIDisk& disk, TSectorViewState& view,
                     const Tellem& tellem, const TDisketteStages& stages = {});

}  // namespace sw
