#include "model/allocation.h"

#include <algorithm>
#include <vector>

namespace sw {

namespace {

constexpr int kBitmapUnits = static_cast<int>(vib::kBitmapBytes) * 8;

// How badly a reading fits the diskette: first the data sectors it puts past the end, which
// no writer does; then the share of what the bitmap can judge that disagrees with it: data
// sectors on a unit the bitmap calls free, on the index or a descriptor record, or on a
// sector another run already holds, and units the bitmap marks that nothing holds. A share,
// because a bitmap counted in sectors judges only the first 1600 sectors.
struct TMisfit {
    long long OffDisk = 0;
    long long Misplaced = 0;
    long long Judged = 0;

    bool operator<(const TMisfit& other) const {
        if (OffDisk != other.OffDisk) {
            return OffDisk < other.OffDisk;
        }
        return Misplaced * std::max(1LL, other.Judged) < other.Misplaced * std::max(1LL, Judged);
    }
};

TMisfit misfitOf(const TTIDisk& disk, TAllocation reading) {
    const int sectors = disk.Info.SectorCount;
    const SectorBytes& sector0 = disk.SectorList[0].Contents;
    const int units = std::min(kBitmapUnits, UnitCount(sectors, reading.BitmapUnit));
    auto marked = [&](int unit) {
        return (sector0[vib::kBitmap + static_cast<std::size_t>(unit / 8)] >> (unit % 8) & 1) != 0;
    };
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
            const int first = run.StartSeg * reading.ClusterUnit;
            for (int k = 0; k <= run.EndOffset - next; ++k) {
                const int sector = first + k;
                const int unit = sector / reading.BitmapUnit;
                if (sector >= sectors) {
                    ++misfit.OffDisk;
                    continue;
                }
                misfit.Judged += unit < units ? 1 : 0;
                if (claimed[static_cast<std::size_t>(sector)] != 0 ||
                    (unit < units && !marked(unit))) {
                    ++misfit.Misplaced;
                } else {
                    claimed[static_cast<std::size_t>(sector)] = 1;
                }
            }
            next = run.EndOffset + 1;
        }
    }
    for (int unit = 0; unit < units; ++unit) {
        if (!marked(unit)) {
            continue;
        }
        bool held = false;
        for (int s = unit * reading.BitmapUnit;
             s < std::min(sectors, (unit + 1) * reading.BitmapUnit); ++s) {
            held = held || claimed[static_cast<std::size_t>(s)] != 0;
        }
        ++misfit.Judged;
        misfit.Misplaced += held ? 0 : 1;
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

TAllocation ChooseAllocation(const TTIDisk& disk) {
    const int unit = AllocationUnitFor(disk.Info.SectorCount);
    if (unit <= 1 || disk.SectorList.empty()) {
        return {unit, unit};
    }
    // In order of preference: a tie keeps the earlier.
    const TAllocation readings[] = {{unit, unit}, {unit, 1}, {1, 1}};
    TAllocation best = readings[0];
    TMisfit bestMisfit = misfitOf(disk, best);
    for (const TAllocation& reading : std::span(readings).subspan(1)) {
        const TMisfit misfit = misfitOf(disk, reading);
        if (misfit < bestMisfit) {
            best = reading;
            bestMisfit = misfit;
        }
    }
    return best;
}

std::string AllocationUnitText(const TTIDiskInformation& info) {
    if (info.Structure == TStructure::HardDisk) {
        return info.AllocationUnit == 1 ? "1 sector"
                                        : std::to_string(info.AllocationUnit) + " sectors";
    }
    if (info.AllocationUnit <= 1) {
        return info.SectorCount > kBitmapUnits
                   ? "1 sector, bitmap counted in sectors up to sector 1599"
                   : std::string();
    }
    std::string text = std::to_string(info.AllocationUnit) + " sectors";
    if (info.ClusterUnit != info.AllocationUnit) {
        text += ", clusters counted in sectors";
    }
    return text;
}

}  // namespace sw
