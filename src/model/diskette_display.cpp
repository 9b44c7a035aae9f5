#include "model/diskette_display.h"

#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/stages.h"

namespace sw {

bool DisplayDiskette(TSectorSource& source, TTIDisk& disk, TSectorViewState& view,
                     const Tellem& tellem, const TDisketteStages& stages) {
    tell(tellem, "Stage One");
    tell(tellem, "Clearing File Info");
    Report(stages.FileInfoCleared);
    tell(tellem, "Clearing Disk Display");
    Report(stages.DiskInfoCleared);
    tell(tellem, "Clearing Disk Array");
    ClearCurrentDiskette(disk, view);
    Report(stages.DiskCleared);
    tell(tellem, "Opening Image.......");
    const bool loaded = LoadDiskette(source, disk, tellem);
    ShowDisketteSectors(view, loaded, disk.Info.SectorCount);
    if (!loaded) {
        return false;
    }
    Report(stages.Loaded);
    tell(tellem, "   Building catalog...");
    Report(stages.CatalogBuilt, MakeCatalogRows(disk));
    tell(tellem, std::to_string(disk.Info.SectorCount) + " sectors - " +
                     std::to_string(disk.Info.FileCount) + " files");
    tell(tellem, source.displayName());
    tell(tellem, "TI Diskette Image in Memory");
    Report(stages.Shown, IsForthDiskette(disk));
    return true;
}

}  // namespace sw
