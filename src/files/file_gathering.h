#pragma once

#include "files/file_stages.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// Copies the data sectors that `record`'s chain names from `disk` into file.SectorList,
// which already holds Header.Sectors zero sectors. Each run fills the file sectors after
// those of the runs before it, up to its end offset. Gathering ends at the first empty chain
// entry; a run's sectors that lie past the diskette or past the file stay empty, and the
// runs after it are still gathered. Yields the number of sectors copied.
int GatherFileSectors(const TTIDisk& disk, const TTIFileDescriptorRecord& record, TTIFile& file,
                      const Tellem& tellem);

// Makes the diskette's file `index` the current file, as "Display File" does: clears it,
// takes name and header from the descriptor record, gathers its sectors, runs the content
// tests ("Read N Sectors"), and leaves the sector view on file sector 0. Each stage is
// reported to `stages`. Yields the sectors copied.
int ExtractDisketteFile(const TTIDisk& disk, int index, TTIFile& file, TSectorViewState& view,
                        const Tellem& tellem, const TFileStages& stages = {});

// Marks the file's sectors read ("Read N Sectors"); the sector view then pages through the
// file, from its sector 0.
void CompleteFileRead(TTIFile& file, int sectorsRead, TSectorViewState& view, const Tellem& tellem);

}  // namespace sw
