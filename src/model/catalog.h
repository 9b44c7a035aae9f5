#pragma once

#include <array>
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
};

// What the command line adds to a row whose file reaches past the end of a short image.
inline constexpr char kPastEndMark[] = "past the end of the image";

// "start,end " for each chain run from entry 0 on, while the next entry's end offset is not 0.
std::string ClusterCellText(const TTISegmentList& chain);

TCatalogRow MakeCatalogRow(const TTIFileDescriptorRecord& record);

std::vector<TCatalogRow> MakeCatalogRows(const TTIDisk& disk);

}  // namespace sw
