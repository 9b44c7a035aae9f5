#include "model/allocation.h"

#include <compare>
#include <vector>

namespace sw {

namespace {

constexpr int kBitmapUnits = static_cast<int>(vib::kBitmapBytes) * 8;

// How badly a reading of the chains fits: first the sectors it puts past the diskette's end,
// which no writer does, then those on units the bitmap calls free, on the index or a
// descriptor record, or on a sector another run already holds.
struct TMisfit {
    int OffDisk = 0;
    int Misplaced = 0;
    auto operator<=>(const TMisfit&) const = default;
};

TMisfit misfitOf(const TTIDisk& disk, int clusterUnit) {
    const int sectors = disk.Info.SectorCount;
    std::vector<std::uint8_t> claimed(static_cast<std::size_t>(sectors), 0);
    auto claim = [&](int sector) {
        if (sector >= 0 && sector < sectors) {
            claimed[static_cast<std::size_t>(sector)] = 1;
        }
    };
    claim(0);
    claim(fdi::kSector);
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        claim(record.Address);
    }
    TMisfit misfit;
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        int next = 0;  // the file sector the next run starts with
        for (const TTISegmentGroup& run : record.SegmentList) {
            if (run.StartSeg == 0 || run.EndOffset < next) {
                break;
            }
            const int first = run.StartSeg * clusterUnit;
            for (int k = 0; k <= run.EndOffset - next; ++k) {
                const int sector = first + k;
                if (sector >= sectors) {
                    ++misfit.OffDisk;
                } else if (claimed[static_cast<std::size_t>(sector)] != 0 ||
                           !disk.Info.sectorUsed(sector)) {
                    ++misfit.Misplaced;
                } else {
                    claimed[static_cast<std::size_t>(sector)] = 1;
                }
            }
            next = run.EndOffset + 1;
        }
    }
    return misfit;
}

}  // namespace

int AllocationUnitFor(int sectorCount) {
    int unit = 1;
    while (UnitCount(sectorCount, unit) > kBitmapUnits) {
        unit *= 2;
    }
    return unit;
}

int UnitCount(int sectorCount, int unit) {
    return (sectorCount + unit - 1) / unit;
}

int ChooseClusterUnit(const TTIDisk& disk) {
    const int unit = disk.Info.AllocationUnit;
    if (unit <= 1) {
        return 1;
    }
    return misfitOf(disk, 1) < misfitOf(disk, unit) ? 1 : unit;
}

std::string AllocationUnitText(const TTIDiskInformation& info) {
    if (info.AllocationUnit <= 1) {
        return {};
    }
    std::string text = std::to_string(info.AllocationUnit) + " sectors";
    if (info.ClusterUnit != info.AllocationUnit) {
        text += ", clusters counted in sectors";
    }
    return text;
}

}  // namespace sw
