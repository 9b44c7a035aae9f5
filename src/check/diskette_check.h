#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw {

// What a sector of a diskette is for, as the file index and the descriptor records say.
enum class TOwnerKind { Free, Volume, Index, Descriptor, Data };

struct TSectorOwner {
    TOwnerKind Kind = TOwnerKind::Free;
    int File = -1;        // index position of the owning file; the first of two that share
    int FileSector = 0;   // which data sector of the file, from 0
    int FileSectors = 0;  // how many data sectors the file's chain holds
    bool Shared = false;  // a second file uses it too
};

// One problem found on a diskette.
enum class TFindingKind {
    NotMarked,       // sectors a file uses that the bitmap calls free
    Lost,            // sectors the bitmap marks used that nothing owns
    Shared,          // a sector two files use
    IndexOrder,      // the file index is not sorted by name
    Size,            // a descriptor's sector count disagrees with its chain
    PastEnd,         // a chain run reaches past the diskette's last sector
    BadIndex,        // an index entry names sector 0, 1 or one past the end
    DuplicateIndex,  // two index entries name the same descriptor record
    Short,           // the image holds fewer sectors than its volume record counts
    RecordCount,     // a descriptor counts more records than its sectors can hold
    DirectoryCount,  // a hard disk's directory record counts other files or subdirectories
                     // than its lists hold
    TrackOrder,      // the dump holds its sides in another order than the TI's
    DoubleStepped,   // the dump holds each track twice
    Note,            // something tools commonly leave so; not a problem
};

struct TFinding {
    TFindingKind Kind;
    std::vector<SectorNumber> Sectors;
    std::vector<std::string> Files;  // TI names, trailing blanks trimmed
    std::string Text;                // what is wrong, in words
};

// "not-marked", "lost", "shared", "index-order", "size", "past-end", "bad-index",
// "duplicate-index", "short", "record-count", "directory-count", "track-order",
// "double-stepped", "note".
const char* FindingKindName(TFindingKind kind);

struct TDisketteCheck {
    std::vector<TSectorOwner> Owners;  // one a sector of the diskette
    std::vector<TFinding> Findings;
    // Whether a finding other than a note was made.
    bool hasProblems() const;
};

// Builds the owner of every sector from the file index and every descriptor record and
// compares it with the allocation bitmap. Reads only; any bytes give an answer.
TDisketteCheck CheckDiskette(const TTIDisk& disk);

// "40-42,50": sector numbers in decimal, runs of neighbours joined.
std::string SectorRangesText(const std::vector<SectorNumber>& sectors);

// One line for a finding: its kind, then the sectors and the files concerned, then the text.
std::string FindingLine(const TFinding& finding);

// A mended copy of the diskette image `image`: sectors files use marked used, sectors nothing
// owns freed, the index sorted, wrong sector counts set from the chains. What cannot be mended
// without losing data (shared sectors, runs past the end, an image cut short) or without
// guessing (a record count) is left as it is. `changes` gets one
// line for each change and for each thing left. An image that is no TI diskette is given back
// unchanged. A hard disk gets its bitmap made true (unless units are shared or named past its
// end) and each directory's index sorted; what its directories own is never freed.
std::vector<std::uint8_t> RepairDiskette(const std::vector<std::uint8_t>& image,
                                         std::vector<std::string>& changes);

}  // namespace sw
