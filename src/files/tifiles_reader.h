#pragma once

#include <string>

#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

// Reads the data sectors of the TIFILES file file.PCName into file.SectorList, which the
// caller sized to Header.Sectors, then runs the content tests and marks the sectors read.
// Missing data reads as zero sectors. Yields whether the sectors were read; a missing
// mark ("Not a TI Header") or a header cut short ("Error Reading TI Header") yields false.
bool ReadTIFilesSectors(TTIFile& file, TSectorViewState& view, const Tellem& tellem);

// Opens a PC file as the current TI file: clears it, tests the header, and for a TIFILES
// file reads its sectors and makes it a stand-alone file. Yields whether it is one.
bool OpenTIFilesFile(const std::string& path, TTIFile& file, TSectorViewState& view,
                     const Tellem& tellem);

}  // namespace sw
