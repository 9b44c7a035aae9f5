#pragma once

#include <string>

#include "model/sector_source.h"
#include "model/tellem.h"
#include "model/ti_disk.h"

namespace sw {

// Fills `disk` from `source`: volume information, every sector, one record per file.
// Yields false, with only the volume information decoded, when sector 0 lacks the "DSK" mark.
// The caller clears the diskette first.
// On success PCName names the source's PC file (empty for a source that is none). Source failures
// (TIoError) pass through.
bool LoadDiskette(TSectorSource& source, TTIDisk& disk, const Tellem& tellem);

// Fills `disk` from `source` as LoadDiskette does, but for its catalog alone: from a source
// that reads sectors alone, only sector 0, sector 1 and the descriptor records it names are
// read (the other sectors stay empty and count as not present); any other source is read
// whole. For reports that need the volume information and the files, not their data.
bool LoadDisketteCatalog(TSectorSource& source, TTIDisk& disk, const Tellem& tellem);

// Fills `disk` for a listing of its directories and files: a hard disk from a source that
// reads sectors alone and knows how many it holds is read for its catalog alone (the volume
// record, the bitmap, the directory and descriptor records), the sectors the source holds
// counted present; anything else is read whole, as LoadDiskette reads it.
bool LoadVolumeListing(TSectorSource& source, TTIDisk& disk, const Tellem& tellem);

// Loads a PC image file; on success the diskette records the file's name in PCName.
bool ReadImageFile(const std::string& path, TTIDisk& disk, const Tellem& tellem);

}  // namespace sw
