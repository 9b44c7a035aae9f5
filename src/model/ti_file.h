#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/sector_view_state.h"
#include "model/ti_disk.h"

namespace sw {

// The 128-byte header in front of a TI file kept on the PC.
namespace tifiles {
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kProbeSize = 16;  // the bytes that carry fields
inline constexpr std::size_t kMarkLength = 8;  // length byte 7 and "TIFILES"
inline constexpr std::size_t kSectors = 8;     // big-endian word
inline constexpr std::size_t kStatus = 10;
inline constexpr std::size_t kRecordsPerSector = 11;
inline constexpr std::size_t kEofOffset = 12;
inline constexpr std::size_t kRecordLength = 13;
inline constexpr std::size_t kRecordCount = 14;  // little-endian word
static_assert(kRecordCount + 2 == kProbeSize);
}  // namespace tifiles

inline const std::string kTIFilesMark("\x07TIFILES", tifiles::kMarkLength);
inline const std::string kNotTIMark("\x07NOT  TI", tifiles::kMarkLength);

using THeaderProbe = std::array<std::uint8_t, tifiles::kProbeSize>;
using TExportHeader = std::array<std::uint8_t, tifiles::kHeaderSize>;

// The decoded TIFILES header of the current file.
struct TTIFilesHeader {
    std::string HeaderString = kNotTIMark;  // the eight bytes 0-7, length byte included
    int Sectors = 0;
    int StatusFlag = 0;
    std::string FileType;
    bool ProgType = false;
    std::string DataSize;  // "FIX" or "VAR"
    std::string DataType;  // "DIS" or "INT"
    bool ProtectBit = false;
    int RecordsPerSec = 0;
    int EOFOffset = 0;
    int RecSize = 0;
    int RecCount = 0;

    bool hasMark() const { return HeaderString == kTIFilesMark; }
};

// The current TI file: its header, its data sectors and what the content tests found.
struct TTIFile {
    std::string Name;    // catalog name of a file taken from a diskette
    std::string PCName;  // PC file of a file opened from the PC
    TTIFilesHeader Header;
    TSectorList SectorList;
    bool StandAlone = false;
    bool SectorsRead = false;
    bool BasicFlag = false;
    bool CompanionFlag = false;
    bool TIWriterFlag = false;
    bool FormattedFlag = false;
};

// Derives ProgType, DataType, ProtectBit, DataSize and FileType from StatusFlag and RecSize.
void DecodeHeaderFlags(TTIFilesHeader& header);

// Tests the first bytes of a PC file for the TIFILES mark. HeaderString always takes bytes
// 0-7; on a match the other fields are decoded, bytes the probe lacks counting as 0, and
// the sector view's bounds are set to the file's sectors. Yields whether the mark matched.
bool DecodeTIFilesHeader(std::span<const std::uint8_t> probe, TTIFilesHeader& header,
                         TSectorViewState& view);

// Reads up to 16 bytes of `path` and decodes them as above. `probe`, when given, receives
// the bytes read (0 for those the file lacks). Throws TIoError when the file cannot be read.
bool ReadTIFilesHeader(const std::string& path, TTIFilesHeader& header, TSectorViewState& view,
                       THeaderProbe* probe = nullptr);

// Fills the header of `file` from a diskette's descriptor record.
void MakeTIFilesHeader(const TTIFileDescriptorRecord& record, TTIFile& file,
                       TSectorViewState& view);

// The 128 bytes written in front of an exported file.
TExportHeader BuildExportHeader(const TTIFilesHeader& header);

// Resets the current file; the sector view stops paging through it.
void ClearCurrentFile(TTIFile& file, TSectorViewState& view);

}  // namespace sw
