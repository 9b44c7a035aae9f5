#pragma once

#include "model/ti_disk.h"

namespace sw {

// The bitmap of sector 0 has 1,600 bits. A larger diskette counts its space in allocation
// units of 2, 4, 8... sectors, the smallest power of two that brings it within 1,600 units;
// a diskette of 1,600 sectors or fewer has units of one sector.
int AllocationUnitFor(int sectorCount);

// The count of units a diskette of `sectorCount` sectors has in units of `unit` sectors.
int UnitCount(int sectorCount, int unit);

// How a diskette over 1600 sectors counts: sectors per bitmap bit and per cluster number
// of the files' data chains.
struct TAllocation {
    int BitmapUnit = 1;
    int ClusterUnit = 1;
};

// Controllers count both the bitmap and the clusters in allocation units; some PC tools
// write larger diskettes with clusters counted in sectors, and some with the bitmap counted
// in sectors too (covering the first 1600 sectors only). On a diskette of 1600 sectors or
// fewer everything counts sectors. Otherwise the three readings are tried against the
// diskette's own records: a reading whose chains run past the diskette's end loses; then the
// one whose chains fall on bits the bitmap marks, miss the index and the descriptor records,
// do not overlap each other and leave no marked bit unexplained is the one the diskette was
// written with. A tie keeps the controllers' reading.
TAllocation ChooseAllocation(const TTIDisk& disk);

// "2 sectors", or "2 sectors, clusters counted in sectors" where the chains disagree with the
// bitmap's unit, or a note that a diskette over 1600 sectors counts its bitmap in sectors;
// empty for a diskette of 1600 sectors or fewer. A hard disk's unit is always said.
std::string AllocationUnitText(const TTIDiskInformation& info);

}  // namespace sw
