#pragma once

#include <algorithm>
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
// the sector holds. Calls `visit` with each record's span, in order, and yields where the
// records end: the end mark's offset, or the sector's size when it has no mark. Nothing is
// allocated, so that counting the records of every sector of a diskette stays cheap.
template <typename TVisit>
std::size_t WalkVariableRecords(std::span<const std::uint8_t> sector, TVisit&& visit) {
    constexpr std::uint8_t kEndOfRecords = 0xFF;
    std::size_t at = 0;
    while (at < sector.size()) {
        const std::uint8_t length = sector[at];
        if (length == kEndOfRecords) {
            return at;
        }
        if (length == 0 && std::all_of(sector.begin() + static_cast<std::ptrdiff_t>(at),
                                       sector.end(), [](std::uint8_t b) { return b == 0; })) {
            return sector.size();
        }
        visit(TRecordSpan{at + 1, std::min<std::size_t>(length, sector.size() - at - 1)});
        at += 1 + std::size_t{length};
    }
    return sector.size();
}

// The records WalkVariableRecords walks, as a list; `end`, when given, learns where they end.
std::vector<TRecordSpan> VariableRecordSpans(std::span<const std::uint8_t> sector,
                                             std::size_t* end = nullptr);

// The fixed-length records of one data sector: as many whole records of `recordLength` bytes
// as the sector holds, from its start (a controller puts 256 / length of them in a sector);
// none for a length of 0 or less.
std::vector<TRecordSpan> FixedRecordSpans(std::span<const std::uint8_t> sector, int recordLength);

}  // namespace sw
