#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edit/file_packing.h"
#include "files/file_stages.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// An archive keeps TI files in one file of 128-byte records: DIS/FIX 128 as it is, INT/FIX
// 128 packed with LZW (ark_lzw.h). Unpacked, it is a directory, then each member's data
// sectors one after another in the directory's order. The directory is whole sectors of
// 18-byte entries, the last of its sectors ending in "END!"; an entry holds the member's name
// and the descriptor fields bytes 12 to 19 of a descriptor record hold, in the same order (a
// zero byte where an entry would start leaves the rest of that sector unused).
namespace ark {
inline constexpr std::size_t kEntrySize = 18;
inline constexpr std::size_t kEntriesPerSector = 14;
inline constexpr std::size_t kFieldsInEntry = 10;  // after the name
inline constexpr char kEndMark[] = "END!";
inline constexpr std::size_t kEndMarkSize = 4;
inline constexpr int kRecordLength = 128;
// The most an archive is unpacked to: twice the 65,535 sectors one member can claim.
inline constexpr std::size_t kLargestUnpacked = std::size_t{2} * 65535 * kSectorSize;
}  // namespace ark

enum class TArchiveForm { Packed, Plain };

// One member: its descriptor's fields as a descriptor record holds them (no address, no
// chain) and its data sectors, of which `SectorsHeld` were in the archive (the rest, past a
// cut, read as zeros).
struct TArchiveMember {
    TTIFileDescriptorRecord Record;
    std::vector<SectorBytes> Sectors;
    int SectorsHeld = 0;
};

// What an archive holds, and where it breaks: each problem a sentence ("the packed stream
// ends without its end code after 12,544 bytes", "LETTER: its data stops after 3 of its 8
// sectors", "no directory: no sector ends in END!").
struct TArchive {
    TArchiveForm Form = TArchiveForm::Packed;
    std::size_t StoredBytes = 0;  // the archive file's data bytes
    std::size_t Bytes = 0;        // unpacked
    std::vector<TArchiveMember> Members;
    std::vector<std::string> Problems;
};

// The form of archive `file` is, by its type and first bytes: INT/FIX 128 beginning with the
// clear code, DIS/FIX 128 whose first sectors hold a directory; nothing for any other file.
std::optional<TArchiveForm> ArchiveFormOf(const TTIFile& file);

// Reads an archive's bytes (the data of its file), in `form`.
TArchive ReadArchive(std::span<const std::uint8_t> data, TArchiveForm form);

// Reads the archive `file` holds (ArchiveFormOf it), from the sectors its source held.
TArchive ReadArchiveFile(const TTIFile& file);

// The member named `name` (trailing blanks optional), or -1.
int FindArchiveMember(const TArchive& archive, const std::string& name);

// Member `index` as a TI file, as a file taken from a diskette is: named, its header made
// from the entry, its sectors, its content tests run.
TTIFile ArchiveMemberFile(const TArchive& archive, std::size_t index);

// Makes member `index` the current file, as displaying a diskette's file does: clears it,
// names it and makes its header from the entry, takes its sectors, runs the content tests
// ("Read N Sectors"), and leaves the sector view on file sector 0; each stage is reported.
void OpenArchiveMember(const TArchive& archive, std::size_t index, TTIFile& file,
                       TSectorViewState& view, const Tellem& tellem,
                       const TFileStages& stages = {});

// A file to put in an archive under `name`.
TArchiveMember ArchiveMemberFrom(const std::string& name, const TFileToAdd& file);

// The unpacked bytes of an archive of `members`, in their order: 14 entries a directory
// sector, the last sector's final four bytes "END!".
std::vector<std::uint8_t> ArchiveBytes(const std::vector<TArchiveMember>& members);

// The archive of `members` as a file: packed, INT/FIX 128; plain, DIS/FIX 128 and protected,
// as the archiver leaves it.
TFileToAdd ArchiveFile(const std::vector<TArchiveMember>& members, TArchiveForm form);

}  // namespace sw
