#pragma once

#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// Copies the data sectors that `record`'s chain names from `disk` into file.SectorList,
// which already holds Header.Sectors zeroed entries. Stops at the first empty chain entry,
// at the end of either sector array, and at a run whose end offset does not lie beyond the
// sectors already gathered (a damaged chain). Yields the number of sectors gathered.
int GatherFileSectors(const TTIDisk& disk, const TTIFileDescriptorRecord& record, TTIFile& file,
                      const Tellem& tellem);

// Content tests on the file's first data sector and type. A file without data sectors has
// nothing to render, so every test is false for it.
bool IsBasicFile(const TTIFile& file);
bool IsCompanionFile(const TTIFile& file);
bool IsTIWriterFile(const TTIFile& file);

// Sets the content flags: BasicFlag for a program image, the other two for a data file.
void RunContentTests(TTIFile& file);

// Starts making the diskette's file `index` the current file: its name, header and
// Header.Sectors zeroed data sectors; not yet read.
void PrepareDisketteFile(const TTIDisk& disk, int index, TTIFile& file, TSectorViewState& view);

// Marks the file's sectors read ("Read N Sectors"); the sector view then pages through the
// file, from its sector 0.
void CompleteFileRead(TTIFile& file, int sectorsRead, TSectorViewState& view, const Tellem& tellem);

// All the steps at once: clear, prepare, gather, classify, complete. Yields the sectors
// gathered.
int ExtractDisketteFile(const TTIDisk& disk, int index, TTIFile& file, TSectorViewState& view,
                        const Tellem& tellem);

}  // namespace sw
