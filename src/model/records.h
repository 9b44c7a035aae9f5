#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sw {

// One variable-length record of a sector: where its bytes start, and how many of them the
// sector holds.
struct TRecordSpan {
    std::size_t Offset = 0;
    std::size_t Length = 0;
};

// The variable-length records of one data sector, as a controller reads them: each a length
// byte and that many bytes, up to the end mark (0xFF). A sector some tools wrote without the
// mark ends where nothing but zeros is left; a record the sector's end cuts short keeps what
// the sector holds. `end`, when given, learns where the records end: the end mark's offset,
// or the sector's size when it has no mark.
std::vector<TRecordSpan> VariableRecordSpans(std::span<const std::uint8_t> sector,
                                             std::size_t* end = nullptr);

// The fixed-length records of one data sector: as many whole records of `recordLength` bytes
// as the sector holds, from its start (a controller puts 256 / length of them in a sector);
// none for a length of 0 or less.
std::vector<TRecordSpan> FixedRecordSpans(std::span<const std::uint8_t> sector, int recordLength);

}  // namespace sw
