#pragma once

#include <array>
#include <chrono>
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
// Fields of the extended header that later tools write after the first 16 bytes.
inline constexpr std::size_t kStoredName = 16;     // 10 bytes, padded with blanks
inline constexpr std::size_t kExtendedFlags = 28;  // big-endian word
inline constexpr std::size_t kCreated = 30;        // time word, date word
inline constexpr std::size_t kUpdated = 34;
inline constexpr int kExtendedMark = 0xFFFF;       // the flag word tools write with the name
inline constexpr std::uint8_t kAltLengthByte = 8;  // some tools write 8 before "TIFILES"
}  // namespace tifiles

// A v9t9 file keeps a TI file behind a copy of the first 128 bytes of its descriptor record.
namespace v9t9 {
inline constexpr std::size_t kCreated = fdr::kCreated;  // as in a TIFILES header
inline constexpr std::size_t kUpdated = fdr::kUpdated;
}  // namespace v9t9

inline const std::string kTIFilesMark("\x07TIFILES", tifiles::kMarkLength);
inline const std::string kNotTIMark("\x07NOT  TI", tifiles::kMarkLength);

using THeaderProbe = std::array<std::uint8_t, tifiles::kProbeSize>;
using TExportHeader = std::array<std::uint8_t, tifiles::kHeaderSize>;

// Whether the first eight bytes of a PC file are the TIFILES mark: "TIFILES" after the
// length byte 7, or after the 8 some tools write.
bool IsTIFilesMark(const std::string& firstBytes);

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
    // A v9t9 file: the header is the file's descriptor record, not a TIFILES header.
    bool V9t9 = false;
    // The name the header stores (TIFILES bytes 16-25, a v9t9 file's first 10); empty when
    // the header has none.
    std::string StoredName;
    // The extended flag word, -1 when the header has none; the time stamps packed as their
    // time word then their date word, 0 when the header has none.
    int ExtendedFlags = -1;
    std::uint32_t Created = 0;
    std::uint32_t Updated = 0;
    // The 128 header bytes as the PC file has them (zero for a file from a diskette).
    TExportHeader Raw{};

    bool hasMark() const { return IsTIFilesMark(HeaderString); }
    // A TI file kept on the PC: a TIFILES file or a v9t9 file.
    bool isTIFile() const { return hasMark() || V9t9; }
};

// A packed time stamp as "2026-12-15 04:24:48"; the hours, minutes and half seconds sit in
// the time word, the two-digit year (before 80: 20xx), month and day in the date word.
// Empty for 0; a stamp that is no date reads as its two words in hex.
std::string TimeStampText(std::uint32_t packed);

// The same to the minute, as a catalog shows it: "2026-12-15 04:24"; empty for 0; a stamp
// that is no date, its two words in hex ("0x1234 0x5678").
std::string DateText(std::uint32_t packed);

// The time stamp of `when` in local time, as the hard-disk controllers stamp a file they
// write (the year kept as two digits).
std::uint32_t PackTimeStamp(std::chrono::system_clock::time_point when);

// The fields a header carries past the first 16 bytes, as label and text, those it has only:
// "stored name" (raw bytes), "extended flags" ("0xFFFF"), "created", "updated".
struct THeaderField {
    std::string Label;
    std::string Value;
};
std::vector<THeaderField> ExtendedHeaderFields(const TTIFilesHeader& header);

// Whether the first bytes of a PC file of `fileSize` bytes are a v9t9 header: a TI file
// name, a known status, records per sector that fit the record length, and a length that is
// the header and the sectors the record counts.
bool LooksLikeV9t9(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// Why `path` is not read as a TI file: a v9t9 header whose one wrong field is its records
// per sector names that field ("a v9t9 file whose records per sector (9) cannot hold
// records of 127 bytes"); anything else is "not a TIFILES or v9t9 file".
std::string NotATIFileText(const std::string& path);

// The current TI file: its header, its data sectors and what the content tests found.
struct TTIFile {
    std::string Name;    // catalog name of a file taken from a diskette
    std::string PCName;  // PC file of a file opened from the PC
    TTIFilesHeader Header;
    TSectorList SectorList;
    // The data sectors its source held whole: those the TIFILES file holds, or those taken
    // from sectors a short diskette image has. Fewer than Header.Sectors where the rest is
    // missing and reads as zeros.
    int SectorsHeld = 0;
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
// 0-7; on a match the other fields are decoded, bytes the probe lacks counting as 0. The
// extended fields are decoded
// where the bytes reach them and hold anything. Yields whether the mark matched.
bool DecodeTIFilesHeader(std::span<const std::uint8_t> probe, TTIFilesHeader& header);

// Decodes a v9t9 header (see LooksLikeV9t9) into the same fields; yields whether it is one.
bool DecodeV9t9Header(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                      TTIFilesHeader& header);

// Reads the header of `path` and decodes it as a TIFILES header, else as a v9t9 header.
// `probe`, when given, receives the first 16 bytes read (0 for those the file lacks). Yields
// whether it is either. Throws TIoError when the file cannot be read.
bool ReadTIFilesHeader(const std::string& path, TTIFilesHeader& header,
                       THeaderProbe* probe = nullptr);

// Fills the header of `file` from a diskette's descriptor record: the first 16 bytes' fields,
// and the extended fields (the file's name, the flag word 0xFFFF and the time stamps) that
// keep its TI name and dates in an exported file.
void MakeTIFilesHeader(const TTIFileDescriptorRecord& record, TTIFile& file);

// The 128 bytes written in front of an exported file: the first 16 bytes' fields and, for a
// header that has a stored name, the extended fields (the name padded with blanks, the flag
// word, the two time stamps), every other byte 0.
TExportHeader BuildExportHeader(const TTIFilesHeader& header);

// The TIFILES header of a TI file kept on the PC written anew: a TIFILES header keeps its
// bytes past the first 16; a v9t9 file's name and time stamps move to the extended fields.
TExportHeader BuildConvertedHeader(const TTIFilesHeader& header);

// Resets the current file; the sector view stops paging through it.
void ClearCurrentFile(TTIFile& file, TSectorViewState& view);

}  // namespace sw
