#include "model/records.h"

namespace sw {

std::vector<TRecordSpan> VariableRecordSpans(std::span<const std::uint8_t> sector,
                                             std::size_t* end) {
    std::vector<TRecordSpan> records;
    const std::size_t last =
        WalkVariableRecords(sector, [&records](TRecordSpan record) { records.push_back(record); });
    if (end != nullptr) {
        *end = last;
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
