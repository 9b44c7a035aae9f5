#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// The contents of a file to put on a diskette: the descriptor's fields (as a TIFILES header
// carries them) and the data sectors.
struct TFileToAdd {
    TTIFilesHeader Header;
    std::vector<SectorBytes> Sectors;
};

// A program image as the computer saves it: the bytes cut into sectors, the end-of-file
// offset where they stop in the last one (0 when it is full).
TFileToAdd ProgramFile(std::span<const std::uint8_t> bytes);

// Variable-length records as the controller writes them: a length byte before each record,
// 0xFF after the last record of each sector, a record never split between sectors. The record
// count field counts the sectors. A record longer than `recordLength` is refused, naming its
// number from 1.
TFileToAdd VariableRecordsFile(const std::vector<std::string>& records, int recordLength,
                               bool internal);

// Fixed-length records, as many whole ones a sector as fit; display records padded with
// blanks, internal ones with zeros.
TFileToAdd FixedRecordsFile(const std::vector<std::string>& records, int recordLength,
                            bool internal);

// `file` with its protection flag set or cleared.
TFileToAdd ProtectedFile(TFileToAdd file, bool protect = true);

// One chain entry a run of data sectors.
using TChainEntry = std::array<std::uint8_t, fdr::kChainEntrySize>;

// The three chain bytes of a run whose first cluster is `start` and whose last file sector is
// `endOffset`: 12 bits each, packed as the descriptor record holds them.
TChainEntry EncodeCluster(int start, int endOffset);

// Fills the descriptor record at `record` (256 bytes) for `file` named `name`: the name padded
// with blanks, the header's fields (status, records a sector, end-of-file offset, record
// length, record count low byte first, time stamps) and the chain of its data runs; the
// sector count is the sectors the file holds. Every other byte is zero.
void WriteDescriptorRecord(std::uint8_t* record, const std::string& name, const TFileToAdd& file,
                           std::span<const TChainEntry> chain);

// The fields of a volume record a controller writes when it formats a diskette.
struct TVolumeFields {
    std::string Name;
    int SectorCount = 0;
    int SectorsPerTrack = 0;
    int Tracks = 0;
    int Sides = 0;
    int Density = 0;
    bool Protected = false;
};

// Writes `fields` into sector 0 at `volume` (256 bytes): name padded with blanks, the counts,
// "DSK", the protection byte ("P" or blank). The bitmap is left as it is.
void WriteVolumeRecord(std::uint8_t* volume, const TVolumeFields& fields);

}  // namespace sw
