#include "model/catalog.h"

namespace sw {

std::string ClusterCellText(const TTISegmentList& chain) {
    std::string text;
    for (std::size_t j = 0; j < chain.size(); ++j) {
        text += std::to_string(chain[j].StartSeg) + "," + std::to_string(chain[j].EndOffset) + " ";
        if (j + 1 == chain.size() || chain[j + 1].EndOffset == 0) {
            break;
        }
    }
    return text;
}

TCatalogRow MakeCatalogRow(const TTIFileDescriptorRecord& record) {
    TCatalogRow row;
    row.Cells[TCatalogRow::kFilename] = record.Filename;
    row.Cells[TCatalogRow::kSize] = std::to_string(record.SectorCount);
    row.Cells[TCatalogRow::kType] = MakeFileType(record.StatusFlag, record.Recordlength);
    row.Cells[TCatalogRow::kClusters] = ClusterCellText(record.SegmentList);
    row.Cells[TCatalogRow::kFdrAddress] = std::to_string(record.Address);
    return row;
}

std::vector<TCatalogRow> MakeCatalogRows(const TTIDisk& disk) {
    std::vector<TCatalogRow> rows;
    rows.reserve(disk.Directory.size());
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        rows.push_back(MakeCatalogRow(record));
    }
    return rows;
}

}  // namespace sw
