// Feeds arbitrary bytes to the diskette check and to repair. Neither may fail, whatever the
// bytes; the mended copy must check free of every kind repair mends (bitmap, index order,
// sector counts) and keep the bytes of everything else that repair leaves alone; a hard disk's
// its bitmap and indexes alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "check/diskette_check.h"
#include "model/disk_loader.h"
#include "model/sector_source.h"

namespace {

bool load(const std::vector<std::uint8_t>& image, sw::TTIDisk& disk) {
    sw::TMemoryImageSource source(image);
    return sw::LoadDiskette(source, disk, {});
}

bool mendable(sw::TFindingKind kind) {
    return kind == sw::TFindingKind::NotMarked || kind == sw::TFindingKind::Lost ||
           kind == sw::TFindingKind::Size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> image(data, data + size);
    sw::TTIDisk disk;
    if (!load(image, disk)) {
        return 0;
    }
    const sw::TDisketteCheck before = sw::CheckDiskette(disk);
    for (const sw::TFinding& finding : before.Findings) {
        (void)sw::FindingLine(finding);
    }
    std::vector<std::string> changes;
    const std::vector<std::uint8_t> mended = sw::RepairDiskette(image, changes);
    if (mended.size() != image.size()) {
        std::abort();
    }
    if (disk.Info.Structure == sw::TStructure::HardDisk && sw::IsShortImage(disk)) {
        if (mended != image) {
            std::abort();  // a disk cut short is never written
        }
        return 0;
    }
    if (disk.Info.Structure == sw::TStructure::HardDisk) {
        // Repair writes the volume record's counts, the bitmap (sectors 0 to 31), file indexes
        // and directory records alone, and where it did not leave the bitmap as it was, the
        // bitmap comes out true.
        sw::TTIDisk again;
        if (!load(mended, again)) {
            std::abort();
        }
        std::vector<bool> indexes(disk.SectorList.size(), false);
        for (const sw::TSubdirectory& folder : disk.Subdirectories) {
            for (const sw::SectorNumber sector : {folder.IndexSector, folder.RecordSector}) {
                if (sector >= 0 && static_cast<std::size_t>(sector) < indexes.size()) {
                    indexes[static_cast<std::size_t>(sector)] = true;
                }
            }
        }
        const std::size_t root = static_cast<std::size_t>((image[24] << 8 | image[25]) *
                                                          std::max(1, disk.Info.AllocationUnit));
        for (std::size_t at = 0; at < image.size(); ++at) {
            const std::size_t sector = at / sw::kSectorSize;
            if (mended[at] != image[at] && sector > 31 && sector != root &&
                (sector >= indexes.size() || !indexes[sector])) {
                std::abort();
            }
        }
        bool left = false;
        for (const std::string& change : changes) {
            left = left || change.rfind("left the bitmap as it is", 0) == 0;
        }
        for (const sw::TFinding& finding : sw::CheckDiskette(again).Findings) {
            if (!left && (finding.Kind == sw::TFindingKind::NotMarked ||
                          finding.Kind == sw::TFindingKind::Lost)) {
                std::abort();
            }
        }
        return 0;
    }
    sw::TTIDisk again;
    if (!load(mended, again) || sw::IsShortImage(disk)) {
        return 0;
    }
    // Repair writes only sectors 0 and 1 and descriptor records: every other sector keeps its
    // bytes.
    std::vector<bool> records(disk.SectorList.size(), false);
    for (const sw::TTIFileDescriptorRecord& record : disk.Directory) {
        if (record.Address >= 0 && static_cast<std::size_t>(record.Address) < records.size()) {
            records[static_cast<std::size_t>(record.Address)] = true;
        }
    }
    for (std::size_t at = 2 * sw::kSectorSize; at < image.size(); ++at) {
        const std::size_t sector = at / sw::kSectorSize;
        if (mended[at] != image[at] && (sector >= records.size() || !records[sector])) {
            std::abort();
        }
    }
    // Where no file shares a sector with another or with the diskette's own records, and no
    // damaged chain may own sectors no chain names (repair then keeps them and the counts),
    // the bitmap, the sector counts and the index come out true.
    for (const std::string& change : changes) {
        if (change.rfind("left marked used: ", 0) == 0 ||
            change.rfind("left as it is: the sector count of ", 0) == 0) {
            return 0;
        }
    }
    for (const sw::TFinding& finding : before.Findings) {
        if (finding.Kind == sw::TFindingKind::Shared ||
            finding.Kind == sw::TFindingKind::BadIndex ||
            finding.Kind == sw::TFindingKind::DuplicateIndex) {
            return 0;
        }
    }
    for (const sw::TFinding& finding : sw::CheckDiskette(again).Findings) {
        if (mendable(finding.Kind) || finding.Kind == sw::TFindingKind::IndexOrder) {
            std::abort();
        }
    }
    return 0;
}
