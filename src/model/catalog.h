#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw {

// The five text cells of one catalog row, as the catalog list, the printed catalog and the
// command line show them. Names stay raw TI bytes.
struct TCatalogRow {
    enum Cell { kFilename, kSize, kType, kClusters, kFdrAddress, kCellCount };
    std::array<std::string, kCellCount> Cells;
    // The file lies partly past the end of a short image: what is missing reads as zeros.
    bool PastEnd = false;
    // The directory listing the file, as TTIFileDescriptorRecord::Folder; empty for the root.
    std::string Folder;
    // When the file was made and last written, as DateText shows them; empty where the
    // descriptor holds none.
    std::string Created;
    std::string Updated;
};

// What the command line adds to a row whose file reaches past the end of a short image.
inline constexpr char kPastEndMark[] = "past the end of the image";

// "start,end " for each chain run from entry 0 on, while the next entry's end offset is not 0.
std::string ClusterCellText(const TTISegmentList& chain);

// A hard disk's runs of units instead: "first-last " for each.
std::string UnitRunsText(const std::vector<TUnitRun>& runs);

TCatalogRow MakeCatalogRow(const TTIFileDescriptorRecord& record);

// One row a file, in the order of disk.Directory.
std::vector<TCatalogRow> MakeCatalogRows(const TTIDisk& disk);

// The type cell of a directory's row.
inline constexpr char kDirectoryType[] = "DIR";

// The paths of the directories below the root, parents first.
std::vector<std::string> DirectoryPaths(const TTIDisk& disk);

// Every directory and file of a volume, one row each, by its whole path: the root's files
// first, then each directory's row (type DIR, the sectors of its records, its record's
// sector) followed by its files, directories in the order their parents keep them.
std::vector<TCatalogRow> MakeVolumeListing(const TTIDisk& disk);

// What the window's catalog shows beside a row: the protection flag, and how much a file
// holds. A data file counts its records and the bytes in them (fixed records: the record
// count field times the record length; variable records: walked in the file's sectors, a
// length byte each, up to the 0xFF that ends a sector); a program counts its image's bytes
// (whole sectors, the last one to its end-of-file offset).
struct TFileFigures {
    bool Protected = false;
    std::optional<long long> Records;  // none for a program
    long long Bytes = 0;
};
TFileFigures FileFigures(const TTIDisk& disk, const TTIFileDescriptorRecord& record);
// The same for a file whose data sectors are at hand, in order (an archive's member).
TFileFigures FileFigures(const TTIFileDescriptorRecord& record,
                         std::span<const SectorBytes> sectors);

}  // namespace sw
