#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/safe_file_writer.h"
#include "model/ti_file.h"

namespace sw {

// The PC file name proposed for a TI file: every character of code 0 to 47 (blank, hyphen,
// full stop, slash among them) and the colon become underscores, trailing blanks included.
std::string ProposedPCName(const std::string& tiName);

// The PC names for TI files saved together into one folder: each one's proposed name, made
// distinct where two would be the same ignoring the case of ASCII letters (so the folder can
// be copied to any file system) by "-2", "-3"... after the later ones.
std::vector<std::string> DistinctPCNames(const std::vector<std::string>& tiNames);

// The 256 bytes of each of the file's Header.Sectors data sectors, in order; a list shorter
// than the header claims gives zero sectors for the rest, so the bytes always have the length
// the header states.
std::vector<std::uint8_t> DataSectorBytes(const TTIFile& file);

// The bytes of `file` as a TIFILES file: `header`, then DataSectorBytes.
std::vector<std::uint8_t> TIFilesBytes(const TExportHeader& header, const TTIFile& file);

// Writes TIFilesBytes to `path`, replacing it only once the whole file is written (the
// folder flushed by `flushes` where given, as WriteFileReplacing).
void WriteTIFilesFile(const std::string& path, const TExportHeader& header, const TTIFile& file,
                      TFolderFlushes* flushes = nullptr);

}  // namespace sw
