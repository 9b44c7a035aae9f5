#pragma once

#include <span>
#include <string>

#include "files/file_stages.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// The status text of a PC file opened as a TI file that lacks the TIFILES mark.
inline constexpr char kNotATIFile[] = "  Not a TI File?";

// Reads the data sectors of the TIFILES file file.PCName into file.SectorList, which the
// caller sized to Header.Sectors, runs the content tests, reports them to `stages`, and marks
// the sectors read ("Read N Sectors"). The list keeps no more sectors than the file has; the
// bytes of a last sector cut short read as zero, and SectorsHeld counts the whole ones. Yields
// whether the sectors were read: a missing mark ("Not a TI Header") or a header cut short ("Error
// Reading TI Header") yields false.
bool ReadTIFilesSectors(TTIFile& file, TSectorViewState& view, const Tellem& tellem,
                        const TFileStages& stages = {});

// Opens a PC file as the current TI file, as "&File Open..." does: clears the current file
// and the diskette, tests the header, and for a TIFILES file reads its sectors and makes it a
// stand-alone file ("TIFILES PC File in memory"). Each stage is reported to `stages`. Yields
// whether the file is now the current, stand-alone file. Throws TIoError when the file
// cannot be read.
bool OpenTIFilesFile(const std::string& path, TTIDisk& disk, TTIFile& file, TSectorViewState& view,
                     const Tellem& tellem, const TFileStages& stages = {});

// Reads a TI file kept on the PC from its bytes in memory (one unpacked from a packed file), as
// opening it reads it: a TIFILES or v9t9 header, then its data sectors (those the bytes lack
// are missing, as SectorsHeld says), the content tests run; named `name`. Yields false for
// bytes that are no TI file, and `file` is then left cleared.
bool ReadTIFileBytes(std::span<const std::uint8_t> bytes, const std::string& name, TTIFile& file);

// Opens such bytes as the current TI file, as OpenTIFilesFile opens a PC file: the file and
// the diskette cleared, the stages reported, the file made stand-alone ("TIFILES PC File in
// memory"). Yields whether the bytes were a TI file.
bool OpenTIFileBytes(std::span<const std::uint8_t> bytes, const std::string& name, TTIDisk& disk,
                     TTIFile& file, TSectorViewState& view, const Tellem& tellem,
                     const TFileStages& stages = {});

}  // namespace sw
