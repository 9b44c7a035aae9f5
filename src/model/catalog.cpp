#include "model/catalog.h"

#include "model/tellem.h"

namespace sw {

std::string ClusterCellText(const TTISegmentList& chain) {
    TTextBuilder text;
    for (std::size_t j = 0; j < chain.size(); ++j) {
        text.add(chain[j].StartSeg).add(",").add(chain[j].EndOffset).add(" ");
        if (j + 1 == chain.size() || chain[j + 1].EndOffset == 0) {
            break;
        }
    }
    return text.text();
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
        rows.back().PastEnd = FileReachesPastImage(disk, record);
    }
    return rows;
}

}  // namespace sw
