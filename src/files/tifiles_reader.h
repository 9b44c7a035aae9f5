#pragma once

#include <string>

#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

// Reads the data sectors of the TIFILES file file.PCName into file.SectorList, which the
// caller sized to Header.Sectors, and runs the content tests; the sectors are not yet marked
// read. Missing data reads as zero sectors. Yields whether the sectors were read: a missing
// mark ("Not a TI Header") or a header cut short ("Error Reading TI Header") yields false.
bool ReadTIFilesData(TTIFile& file, const Tellem& tellem);

// ReadTIFilesData, then the sectors are marked read and the sector view pages through them.
bool ReadTIFilesSectors(TTIFile& file, TSectorViewState& view, const Tellem& tellem);

// Sizes the sector list to the decoded header's Sectors and names the PC file; not yet read.
void PrepareTIFilesFile(const std::string& path, TTIFile& file);

// Opens a PC file as the current TI file: clears it, tests the header, and for a TIFILES
// file reads its sectors and makes it a stand-alone file. Yields whether it is one.
bool OpenTIFilesFile(const std::string& path, TTIFile& file, TSectorViewState& view,
                     const Tellem& tellem);

}  // namespace sw
