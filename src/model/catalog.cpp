#include "model/catalog.h"

#include "model/records.h"

#include <algorithm>

#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

std::string ClusterCellText(const TTISegmentList& chain) {
    TTextBuilder text;
    for (std::size_t j = 0; j < chain.size(); ++j) {
        text.add(chain[j].StartSeg).add(",").add(chain[j].EndOffset).add(" ");
        // Entry 0 is written before this test, so a file without data still shows its first pair.
        // The chain 34,4 then 50,9 then 0,0 gives "34,4 50,9 ".
        if (j + 1 == chain.size() || chain[j + 1].EndOffset == 0) {
            break;
        }
    }
    return text.text();
}

std::string UnitRunsText(const std::vector<TUnitRun>& runs) {
    TTextBuilder text;
    for (const TUnitRun& run : runs) {
        text.add(run.First).add("-").add(run.Last).add(" ");
    }
    return text.text();
}

TCatalogRow MakeCatalogRow(const TTIFileDescriptorRecord& record) {
    TCatalogRow row;
    row.Cells[TCatalogRow::kFilename] = ListedName(record);
    row.Cells[TCatalogRow::kSize] = std::to_string(record.SectorCount);
    row.Cells[TCatalogRow::kType] = MakeFileType(record.StatusFlag, record.Recordlength);
    row.Cells[TCatalogRow::kClusters] = record.UnitRuns.empty()
                                            ? ClusterCellText(record.SegmentList)
                                            : UnitRunsText(record.UnitRuns);
    row.Cells[TCatalogRow::kFdrAddress] = std::to_string(record.Address);
    row.Folder = record.Folder;
    row.Created = DateText(record.Created);
    row.Updated = DateText(record.Updated);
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

std::vector<std::string> DirectoryPaths(const TTIDisk& disk) {
    std::vector<std::string> paths;
    for (const TSubdirectory& folder : disk.Subdirectories) {
        paths.push_back(folder.Name);
    }
    return paths;
}

std::vector<TCatalogRow> MakeVolumeListing(const TTIDisk& disk) {
    const std::vector<TCatalogRow> files = MakeCatalogRows(disk);
    std::vector<TCatalogRow> rows;
    rows.reserve(files.size() + disk.Subdirectories.size());
    const auto addFilesOf = [&](const std::string& folder) {
        for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
            if (disk.Directory[i].Folder == folder) {
                rows.push_back(files[i]);
            }
        }
    };
    addFilesOf("");
    const bool hardDisk = disk.Info.Structure == TStructure::HardDisk;
    for (const TSubdirectory& folder : disk.Subdirectories) {
        TCatalogRow row;
        std::string name = folder.Name;
        if (name.find('.') == std::string::npos) {
            name.resize(std::max<std::size_t>(name.size(), fdr::kNameLength), ' ');
        }
        row.Cells[TCatalogRow::kFilename] = name;
        // A hard disk's directory has a record and a file index, a unit each; a floppy's
        // subdirectory has its file index alone.
        row.Cells[TCatalogRow::kSize] =
            std::to_string(hardDisk ? 2 * std::max(1, disk.Info.AllocationUnit) : 1);
        row.Cells[TCatalogRow::kType] = kDirectoryType;
        row.Cells[TCatalogRow::kFdrAddress] =
            std::to_string(hardDisk ? folder.RecordSector : folder.IndexSector);
        rows.push_back(row);
        addFilesOf(folder.Name);
    }
    return rows;
}

namespace {

// The figures of a file whose data sectors `forEachSector` hands, in order, to the visit it
// is given.
template <typename ForEachSector>
TFileFigures figuresOf(const TTIFileDescriptorRecord& record, ForEachSector forEachSector) {
    TFileFigures figures;
    figures.Protected = (record.StatusFlag & status::kProtected) != 0;
    if ((record.StatusFlag & status::kProgram) != 0) {
        const int last = record.LastByteInLastSector == 0 ? 256 : record.LastByteInLastSector;
        figures.Bytes = record.SectorCount == 0 ? 0 : (record.SectorCount - 1) * 256LL + last;
        return figures;
    }
    if ((record.StatusFlag & status::kVariable) == 0) {
        figures.Records = record.NumberRecordsSectors;
        figures.Bytes = static_cast<long long>(record.NumberRecordsSectors) * record.Recordlength;
        return figures;
    }
    long long records = 0;
    forEachSector([&](const SectorBytes& bytes) {
        WalkVariableRecords(bytes, [&](TRecordSpan span) {
            ++records;
            figures.Bytes += static_cast<long long>(span.Length);
        });
    });
    figures.Records = records;
    return figures;
}

}  // namespace

TFileFigures FileFigures(const TTIDisk& disk, const TTIFileDescriptorRecord& record) {
    return figuresOf(record, [&](const auto& visit) {
        for (const TFileRun& run : FileRuns(disk, record, record.SectorCount)) {
            for (int k = 0; k < run.Count; ++k) {
                const auto sector =
                    static_cast<std::size_t>(run.DiskSector) + static_cast<std::size_t>(k);
                if (sector >= disk.SectorList.size()) {
                    break;
                }
                visit(disk.SectorList[sector].Contents);
            }
        }
    });
}

TFileFigures FileFigures(const TTIFileDescriptorRecord& record,
                         std::span<const SectorBytes> sectors) {
    return figuresOf(record, [&](const auto& visit) {
        for (const SectorBytes& bytes : sectors) {
            visit(bytes);
        }
    });
}

}  // namespace sw
