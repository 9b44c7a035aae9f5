#include "model/records.h"

#include <algorithm>

namespace sw {

namespace {

constexpr std::uint8_t kEndOfRecords = 0xFF;

}  // namespace

std::vector<TRecordSpan> VariableRecordSpans(std::span<const std::uint8_t> sector,
                                             std::size_t* end) {
    std::vector<TRecordSpan> records;
    std::size_t at = 0;
    for (; at < sector.size();) {
        const std::uint8_t length = sector[at];
        if (length == kEndOfRecords) {
            break;
        }
        if (length == 0 && std::all_of(sector.begin() + static_cast<std::ptrdiff_t>(at),
                                       sector.end(), [](std::uint8_t b) { return b == 0; })) {
            at = sector.size();
            break;
        }
        records.push_back({at + 1, std::min<std::size_t>(length, sector.size() - at - 1)});
        at += 1 + std::size_t{length};
    }
    if (end != nullptr) {
        *end = std::min(at, sector.size());
    }
    return records;
}

std::vector<TRecordSpan> FixedRecordSpans(std::span<const std::uint8_t> sector, int recordLength) {
    std::vector<TRecordSpan> records;
    if (recordLength <= 0) {
        return records;
    }
    const auto length = static_cast<std::size_t>(recordLength);
    for (std::size_t at = 0; at + length <= sector.size(); at += length) {
        records.push_back({at, length});
    }
    return records;
}

}  // namespace sw
