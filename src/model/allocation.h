#pragma once

#include "model/ti_disk.h"

namespace sw {

// The bitmap of sector 0 has 1,600 bits. A larger diskette counts its space in allocation
// units of 2, 4, 8... sectors, the smallest power of two that brings it within 1,600 units;
// a diskette of 1,600 sectors or fewer has units of one sector.
int AllocationUnitFor(int sectorCount);

// The count of units a diskette of `sectorCount` sectors has in units of `unit` sectors.
int UnitCount(int sectorCount, int unit);

// How many sectors one cluster number of the files' data chains counts. Controllers count
// clusters in allocation units; some PC tools write larger diskettes with clusters counted
// in sectors. Where the unit is one sector the answer is one. Otherwise both readings are
// tried against the diskette's own records: a reading whose chains run past the diskette's
// end loses; then the one whose chains fall on units the bitmap marks used, miss the index
// and the descriptor records and do not overlap each other is the one the diskette was
// written with. A tie keeps the units.
int ChooseClusterUnit(const TTIDisk& disk);

// "2 sectors", or "2 sectors, clusters counted in sectors" where the chains disagree with the
// bitmap's unit; empty for units of one sector.
std::string AllocationUnitText(const TTIDiskInformation& info);

}  // namespace sw
