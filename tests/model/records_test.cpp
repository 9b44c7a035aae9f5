#include "model/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

// A sector of 256 bytes that starts with `bytes`, the rest `fill`.
std::vector<std::uint8_t> sector(std::vector<std::uint8_t> bytes, std::uint8_t fill) {
    bytes.resize(256, fill);
    return bytes;
}

// Where the readers disagreed: the end mark, a zero tail some tools leave instead, an empty
// record before more records, a record the sector's end cuts short.
TEST(VariableRecordsTest, RecordsEndAtTheMarkOrWhereOnlyZerosAreLeft) {
    std::vector<std::uint8_t> full(256, 0);
    full[0] = 254;
    full[254] = 7;  // the record's last byte
    full[255] = 0xFF;
    std::vector<std::uint8_t> cut(256, 'x');
    cut[0] = 3;
    cut[4] = 200;  // 200 bytes claimed, 251 left: all kept
    cut[205] = 100;
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Sector;
        std::vector<std::pair<std::size_t, std::size_t>> Records;  // offset, length
        std::size_t End;
    } cases[] = {
        {"end mark", sector({2, 'A', 'B', 1, 'C', 0xFF}, 0), {{1, 2}, {4, 1}}, 5},
        {"zeros instead of the mark", sector({2, 'A', 'B'}, 0), {{1, 2}}, 256},
        {"an empty record before another", sector({0, 1, 'Z', 0xFF}, 0xE5), {{1, 0}, {2, 1}}, 3},
        {"a record filling the sector", full, {{1, 254}}, 255},
        {"records cut by the sector's end", cut, {{1, 3}, {5, 200}, {206, 50}}, 256},
        {"nothing", sector({0xFF}, 0), {}, 0},
    };
    for (const auto& c : cases) {
        std::size_t end = 999;
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (const TRecordSpan& record : VariableRecordSpans(c.Sector, &end)) {
            found.emplace_back(record.Offset, record.Length);
        }
        EXPECT_EQ(found, c.Records) << c.Name;
        EXPECT_EQ(end, c.End) << c.Name;
    }
}

TEST(FixedRecordSpansTest, WholeRecordsFromTheSectorStart) {
    const std::vector<std::uint8_t> sector(256, 0);
    const struct {
        int Length;
        std::size_t Count;
        std::size_t LastOffset;
    } cases[] = {{80, 3, 160}, {128, 2, 128}, {255, 1, 0}, {256, 1, 0}, {1, 256, 255}, {0, 0, 0}};
    for (const auto& c : cases) {
        const std::vector<TRecordSpan> records = FixedRecordSpans(sector, c.Length);
        ASSERT_EQ(records.size(), c.Count) << c.Length;
        if (!records.empty()) {
            EXPECT_EQ(records.back().Offset, c.LastOffset) << c.Length;
            EXPECT_EQ(records.back().Length, static_cast<std::size_t>(c.Length)) << c.Length;
        }
    }
    EXPECT_TRUE(FixedRecordSpans(sector, -3).empty());
}

}  // namespace
}  // namespace sw
