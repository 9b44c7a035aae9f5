#include "files/file_gathering.h"

#include <algorithm>

#include "files/content_rules.h"

namespace sw {

int GatherFileSectors(const TTIDisk& disk, const TTIFileDescriptorRecord& record, TTIFile& file,
                      const Tellem& tellem) {
    const auto fileSectors = static_cast<int>(file.SectorList.size());
    const auto diskSectors = static_cast<SectorNumber>(disk.SectorList.size());
    TTextBuilder progress;
    int copied = 0;
    int held = 0;
    // A run with FileSector 3, DiskSector 50 and Count 2 puts diskette sectors 50 and 51 into file
    // sectors 3 and 4.
    for (const TFileRun& run : FileRuns(disk, record, fileSectors)) {
        // A run reaching past the diskette is damaged: what lies beyond stays empty.
        for (int k = 0; k < run.Count && run.DiskSector + k < diskSectors; ++k) {
            const int i = run.FileSector + k;
            const SectorNumber j = run.DiskSector + k;
            if (tellem) {
                tellem(progress.start("Reading Sector ")
                           .add(j)
                           .add(" into File Sector ")
                           .add(i)
                           .text());
            }
            // A diskette sector never written is zero, as the file's sector already is.
            if (disk.SectorList.written(static_cast<std::size_t>(j))) {
                file.SectorList[static_cast<std::size_t>(i)].Contents =
                    disk.SectorList[static_cast<std::size_t>(j)].Contents;
            }
            // Unwritten sectors count as copied too, but only those SectorPresent accepts count as
            // held, so SectorsHeld can be below the returned number.
            held += SectorPresent(disk, j) ? 1 : 0;
            ++copied;
        }
    }
    file.SectorsHeld = held;
    return copied;
}

namespace {

// Names the file after its catalog entry and makes its header from the descriptor record;
// its Header.Sectors data sectors are zero, not yet read.
void prepareDisketteFile(const TTIFileDescriptorRecord& record, TTIFile& file,
                         TSectorViewState& view) {
    file.Name = ListedName(record);
    file.StandAlone = false;
    file.SectorsRead = false;
    MakeTIFilesHeader(record, file);
    view.LastSector = file.Header.Sectors - 1;
    file.SectorList.assignZeroed(static_cast<std::size_t>(file.Header.Sectors));
    file.PCName.clear();
}

}  // namespace

void CompleteFileRead(TTIFile& file, int sectorsRead, TSectorViewState& view,
                      const Tellem& tellem) {
    file.SectorsRead = true;
    tell(tellem, "Read " + std::to_string(sectorsRead) + " Sectors");
    view.DiskSectorsShown = false;
    view.FileSectorsShown = true;
    view.CurrentSector = 0;
}

int ExtractDisketteFile(const TTIDisk& disk, int index, TTIFile& file, TSectorViewState& view,
                        const Tellem& tellem, const TFileStages& stages) {
    // An index outside the directory throws here, before the current file is cleared.
    const TTIFileDescriptorRecord& record = disk.Directory.at(static_cast<std::size_t>(index));
    tell(tellem, "");
    ClearCurrentFile(file, view);
    Report(stages.Cleared);
    prepareDisketteFile(record, file, view);
    Report(stages.HeaderDecoded, std::span<const std::uint8_t>());
    const int gathered = GatherFileSectors(disk, record, file, tellem);
    // The tests look at the first data sector, so they must follow the gathering.
    RunContentTests(file);
    Report(stages.ContentTested);
    CompleteFileRead(file, gathered, view, tellem);
    Report(stages.SectorsRead);
    return gathered;
}

}  // namespace sw
