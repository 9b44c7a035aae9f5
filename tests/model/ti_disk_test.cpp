#include "model/ti_disk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "model/catalog.h"

namespace sw {
namespace {

// Three bytes pack two 12-bit numbers: the start is the first byte with the low nibble of the
// second above it, the end offset is the high nibble of the second with the third above it. So
// 0x15, 0x52, 0x16 gives 0x215 and 0x165.
struct ClusterCase {
    std::array<std::uint8_t, 3> Bytes;
    int Start;
    int EndOffset;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ClusterCase. The int casts print the bytes as numbers, not characters.
void PrintTo(const ClusterCase& c, std::ostream* os) {
    *os << "chain " << int(c.Bytes[0]) << "," << int(c.Bytes[1]) << "," << int(c.Bytes[2]);
}

class DecodeClusterTest : public testing::TestWithParam<ClusterCase> {};

TEST_P(DecodeClusterTest, SplitsTwelveBitNumbers) {
    TTISegmentGroup group;
    // DecodeCluster reads its input from the same group it writes to, so Cluster has to be set
    // before the call.
    group.Cluster = GetParam().Bytes;
    DecodeCluster(group);
    EXPECT_EQ(group.StartSeg, GetParam().Start);
    EXPECT_EQ(group.EndOffset, GetParam().EndOffset);
}

INSTANTIATE_TEST_SUITE_P(Chains, DecodeClusterTest,
                         testing::Values(ClusterCase{{0x22, 0x30, 0x00}, 34, 3},
                                         ClusterCase{{0xFF, 0xFF, 0xFF}, 4095, 4095},
                                         ClusterCase{{0x00, 0x00, 0x00}, 0, 0},
                                         // High nibble of b1 is the low digit of the offset.
                                         ClusterCase{{0x06, 0xF0, 0x1E}, 6, 495},
                                         ClusterCase{{0x15, 0x52, 0x16}, 0x215, 0x165}));

struct FileTypeCase {
    int Status;
    int RecordLength;
    const char* Text;
};

void PrintTo(const FileTypeCase& c, std::ostream* os) {
    *os << "status " << c.Status << " length " << c.RecordLength;
}

class MakeFileTypeTest : public testing::TestWithParam<FileTypeCase> {};

// The status is matched as one value, not bit by bit: 0x80 and 0x01 each have a type, but 0x81,
// which combines them, gives an empty text.
TEST_P(MakeFileTypeTest, LooksUpTheWholeStatus) {
    EXPECT_EQ(MakeFileType(GetParam().Status, GetParam().RecordLength), GetParam().Text);
}

// The length is right-aligned in three places, so 5 reads "IF  5 P" and 254 leaves no gap. The
// IMAGE types show no length, even when one is given.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MakeFileTypeTest,
    testing::Values(FileTypeCase{0x00, 80, "DF 80 U"}, FileTypeCase{0x01, 80, "IMAGE U"},
                    FileTypeCase{0x02, 254, "IF254 U"}, FileTypeCase{0x08, 80, "DF 80 P"},
                    FileTypeCase{0x09, 0, "IMAGE P"}, FileTypeCase{0x0A, 5, "IF  5 P"},
                    FileTypeCase{0x80, 80, "DV 80 U"}, FileTypeCase{0x82, 254, "IV254 U"},
                    FileTypeCase{0x88, 163, "DV163 P"}, FileTypeCase{0x8A, 0, "IV  0 P"},
                    // Any bit outside the table, alone or with others, gives no type.
                    FileTypeCase{0x81, 80, ""}, FileTypeCase{0x04, 80, ""},
                    FileTypeCase{0x03, 80, ""}, FileTypeCase{0x10, 80, ""},
                    FileTypeCase{0xFF, 80, ""}, FileTypeCase{-1, 80, ""}));

// Stores each word high byte first, so 0x0103 becomes 0x01, 0x03, and leaves the rest of the
// sector zero. Callers must pass no more than 128 words, which fill the 256 bytes.
std::array<std::uint8_t, 256> sectorWithWords(std::initializer_list<int> words) {
    std::array<std::uint8_t, 256> sector{};
    std::size_t at = 0;
    for (const int word : words) {
        sector[at++] = static_cast<std::uint8_t>(word >> 8);
        sector[at++] = static_cast<std::uint8_t>(word);
    }
    return sector;
}

TEST(ScanFileIndexTest, EndsAtTheFirstZeroWord) {
    EXPECT_TRUE(ScanFileIndex(sectorWithWords({0, 5, 6})).empty());
    // The 9 behind the zero must not appear: the scan ends at a zero word and does not skip over
    // it.
    EXPECT_EQ(ScanFileIndex(sectorWithWords({2, 0x0103, 0, 9})),
              (std::vector<SectorNumber>{2, 0x0103}));
}

TEST(ScanFileIndexTest, AFullSectorGivesAtMost128Entries) {
    std::array<std::uint8_t, 256> sector;
    // No word is zero here, so only the end of the sector can stop the scan: 256 / 2 = 128 entries
    // of 0x1111.
    sector.fill(0x11);
    const std::vector<SectorNumber> index = ScanFileIndex(sector);
    ASSERT_EQ(index.size(), 128u);
    EXPECT_EQ(index.back(), 0x1111);
}

TEST(DecodeFileDescriptorTest, DecodesEachFieldInItsByteOrder) {
    std::array<std::uint8_t, 256> sector{};
    const std::string name = "ABCD      ";
    std::copy(name.begin(), name.end(), sector.begin());
    sector[12] = 0x80;
    sector[13] = 3;
    sector[14] = 0x12;  // sector count, big-endian
    sector[15] = 0x34;
    sector[16] = 42;
    sector[17] = 80;
    sector[18] = 0x34;  // record count, little-endian
    sector[19] = 0x12;
    sector[28] = 0x22;
    sector[29] = 0x30;
    sector[28 + 3 * 75] = 0x07;  // the last of the 76 chain entries, in bytes 253-255
    sector[29 + 3 * 75] = 0x10;
    sector[30 + 3 * 75] = 0x02;

    const TTIFileDescriptorRecord record = DecodeFileDescriptor(7, sector);
    EXPECT_EQ(record.Address, 7);
    EXPECT_EQ(record.Filename, name);
    EXPECT_EQ(record.StatusFlag, 0x80);
    EXPECT_EQ(record.RecordsPerSector, 3);
    EXPECT_EQ(record.SectorCount, 0x1234);
    EXPECT_EQ(record.LastByteInLastSector, 42);
    EXPECT_EQ(record.Recordlength, 80);
    EXPECT_EQ(record.NumberRecordsSectors, 0x1234);
    EXPECT_EQ(record.SegmentList[0].StartSeg, 34);
    EXPECT_EQ(record.SegmentList[0].EndOffset, 3);
    EXPECT_EQ(record.SegmentList[75].Cluster, (std::array<std::uint8_t, 3>{0x07, 0x10, 0x02}));
    EXPECT_EQ(record.SegmentList[75].StartSeg, 7);
    EXPECT_EQ(record.SegmentList[75].EndOffset, 33);
}

TEST(DecodeFileDescriptorTest, ANameKeepsEveryByteRaw) {
    std::array<std::uint8_t, 256> sector{};
    const std::uint8_t name[10] = {'A', 0x00, 0x7F, 0x80, 0xE9, 0xFF, ' ', ' ', ' ', ' '};
    std::copy(std::begin(name), std::end(name), sector.begin());
    const std::string decoded = DecodeFileDescriptor(2, sector).Filename;
    // The name has a zero as its second byte; handled as a C string it would shrink to one
    // character.
    ASSERT_EQ(decoded.size(), 10u);
    // Plain char may be signed, so 0x80 could compare as -128 against 128. The cast compares the
    // bytes themselves.
    EXPECT_TRUE(
        std::equal(decoded.begin(), decoded.end(), std::begin(name),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

TEST(ClusterCellTextTest, ListsRunsWhileTheNextEndOffsetIsNotZero) {
    TTISegmentList chain{};
    EXPECT_EQ(ClusterCellText(chain), "0,0 ") << "entry 0 is always shown";

    chain[0].StartSeg = 34;
    chain[0].EndOffset = 2;
    EXPECT_EQ(ClusterCellText(chain), "34,2 ");

    chain[1].StartSeg = 40;
    chain[1].EndOffset = 4;
    EXPECT_EQ(ClusterCellText(chain), "34,2 40,4 ");

    for (auto& run : chain) {
        run.StartSeg = 1;
        run.EndOffset = 1;
    }
    std::string all;
    for (int j = 0; j < 76; ++j) {
        all += "1,1 ";
    }
    EXPECT_EQ(ClusterCellText(chain), all) << "the list ends after entry 75, the last";
}

TEST(CatalogRowTest, HoldsTheFiveCellsOfAFile) {
    TTIFileDescriptorRecord record;
    record.Address = 5;
    record.Filename = "MY-FILE   ";
    record.StatusFlag = 0x80;
    record.Recordlength = 80;
    record.SectorCount = 3;
    record.SegmentList[0].StartSeg = 34;
    record.SegmentList[0].EndOffset = 2;
    const TCatalogRow row = MakeCatalogRow(record);
    // The cells are name with its padding, sector count, type, cluster text and descriptor
    // address, in that order.
    EXPECT_EQ(row.Cells, (std::array<std::string, 5>{"MY-FILE   ", "3", "DV 80 U", "34,2 ", "5"}));
}

// Bits count from the least significant: sector 15 is byte 15 / 8 = 1, bit 15 % 8 = 7, the top bit
// of 0b1000'0000. Numbers outside the bitmap read as unused.
TEST(DiskInformationTest, SectorUsedReadsBitNOfByteNDiv8) {
    TTIDiskInformation info;
    info.Bitmap = {0b0000'0011, 0b1000'0000};
    EXPECT_TRUE(info.sectorUsed(0));
    EXPECT_TRUE(info.sectorUsed(1));
    EXPECT_FALSE(info.sectorUsed(2));
    EXPECT_TRUE(info.sectorUsed(15));
    EXPECT_FALSE(info.sectorUsed(16)) << "beyond the bitmap";
    EXPECT_FALSE(info.sectorUsed(-1));
}

// The fields are first given values other than the cleared ones, so that the checks can tell a
// reset from a default that was there all along.
TEST(ClearCurrentDisketteTest, LeavesTheEmptyDiskette) {
    TTIDisk disk;
    disk.PCName = "x";
    disk.Info.Diskname = "WORK      ";
    disk.Info.SectorCount = 360;
    disk.Info.CFVolume = true;
    disk.Info.FileCount = 1;
    disk.SectorList.assignZeroed(360);
    disk.Directory.resize(1);
    disk.SectorsRead = true;
    TSectorViewState view;
    view.DiskSectorsShown = true;

    ClearCurrentDiskette(disk, view);
    EXPECT_EQ(disk.Info.Diskname, "NO TI DISK");
    EXPECT_EQ(disk.Info.SectorCount, 0);
    EXPECT_EQ(disk.Info.FileCount, 0);
    EXPECT_FALSE(disk.Info.CFVolume);
    EXPECT_TRUE(disk.PCName.empty());
    EXPECT_TRUE(disk.SectorList.empty());
    EXPECT_TRUE(disk.Directory.empty());
    EXPECT_FALSE(disk.SectorsRead);
    EXPECT_FALSE(view.DiskSectorsShown);
}

TEST(SectorListTest, StartsZeroAndCopiesAreIndependent) {
    TSectorList list(3);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].Contents, SectorBytes{});
    EXPECT_EQ(list[2].EndOffset, 0);
    list[1].Contents[5] = 9;
    list[1].EndOffset = 256;
    TSectorList copy = list;
    // The copy must own its bytes: the 1 written here may not replace the 9 in the original.
    copy[1].Contents[5] = 1;
    EXPECT_EQ(list[1].Contents[5], 9);
    EXPECT_EQ(copy[1].EndOffset, 256);
}

// A claim of 65,535 sectors costs memory only for the sectors written.
TEST(SectorListTest, SectorsNeverWrittenReadAsZeroWithoutStorage) {
    TSectorList list(65535);
    // Reading through a const reference takes the const access, which must leave the sector
    // unwritten.
    const TSectorList& reading = list;
    EXPECT_EQ(reading[65534].Contents, SectorBytes{});
    EXPECT_FALSE(list.written(65534));
    list[70].Contents[0] = 7;
    EXPECT_TRUE(list.written(70));
    EXPECT_FALSE(list.written(65534));
    EXPECT_EQ(reading[70].Contents[0], 7);
}

TEST(SectorListTest, RunsForFillingCoverTheSectorsInOrder) {
    TSectorList list(200);
    const std::vector<std::span<std::uint8_t>> runs = list.runsForFilling(60, 80);
    std::size_t total = 0;
    // The counter wraps at 256, the size of a sector, so each sector is filled with 0 to 255.
    std::uint8_t mark = 0;
    for (const std::span<std::uint8_t> run : runs) {
        total += run.size();
        for (std::uint8_t& b : run) {
            b = mark++;
        }
    }
    EXPECT_EQ(total, 80u * 256u);
    EXPECT_GT(runs.size(), 1u) << "the sectors cross a chunk";
    // Only 70 * 256 + 10 bytes count as read: sectors 60 to 129 are full, sector 130 ends at 10,
    // and the rest up to 139 goes back to zero although the loop above wrote there.
    list.finishFilling(60, 80, 70 * 256 + 10);
    std::uint8_t expected = 0;
    for (std::size_t n = 60; n < 130; ++n) {
        EXPECT_EQ(list[n].EndOffset, 256);
        for (std::uint8_t b : list[n].Contents) {
            ASSERT_EQ(b, expected++) << "sector " << n;
        }
    }
    EXPECT_EQ(list[130].EndOffset, 10);
    // After 70 whole sectors the expected byte has wrapped to 0, so byte 9 must hold 9.
    EXPECT_EQ(list[130].Contents[9], static_cast<std::uint8_t>(expected + 9));
    EXPECT_EQ(list[130].Contents[10], 0) << "what the reader did not fill is zero";
    EXPECT_EQ(list[139].Contents, SectorBytes{});
    EXPECT_EQ(list[139].EndOffset, 0);
    // The neighbours on both sides of the range must stay untouched.
    EXPECT_EQ(list[59].Contents, SectorBytes{});
    EXPECT_EQ(list[140].Contents, SectorBytes{});
}

// Only printable names with an index sector on the diskette past sector 1 are subdirectories:
// the zeros most diskettes hold there, and a card's mount table, name none.
TEST(SubdirectoryTest, OnlyNamedEntriesWithAnIndexOnTheDisketteCount) {
    const auto entry = [](std::string name, int index) {
        std::vector<std::uint8_t> sector(256, 0);
        name.resize(10, ' ');
        std::copy(name.begin(), name.end(), sector.begin() + 20);
        sector[30] = static_cast<std::uint8_t>(index >> 8);
        sector[31] = static_cast<std::uint8_t>(index);
        return sector;
    };
    std::vector<std::uint8_t> mountTable(256, 0);
    for (const auto& [at, value] : {std::pair{20, 0xAA}, std::pair{21, 0x03}, std::pair{23, 1},
                                    std::pair{25, 2}, std::pair{27, 3}}) {
        mountTable[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
    }
    std::vector<std::uint8_t> three = entry("A", 40);
    for (const auto& [at, name, index] : {std::tuple{32, "BEE", 41}, std::tuple{44, "C3", 2000}}) {
        std::copy_n(name, std::strlen(name), three.begin() + at);
        std::fill_n(three.begin() + at + static_cast<int>(std::strlen(name)),
                    10 - static_cast<int>(std::strlen(name)), ' ');
        three[static_cast<std::size_t>(at) + 10] = static_cast<std::uint8_t>(index >> 8);
        three[static_cast<std::size_t>(at) + 11] = static_cast<std::uint8_t>(index);
    }
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Sector;
        std::vector<std::string> Found;
    } cases[] = {
        {"zeros", std::vector<std::uint8_t>(256, 0), {}},
        {"a card's mount table", mountTable, {}},
        {"one entry", entry("BASIC", 43), {"BASIC"}},
        {"index in sector 1", entry("BASIC", 1), {}},
        {"index past the end", entry("BASIC", 1440), {}},
        {"a period in the name", entry("BA.SIC", 43), {}},
        {"a blank inside the name", entry("BA SIC", 43), {}},
        {"three, the last one past the end", three, {"A", "BEE"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        for (const TSubdirectory& folder : DecodeSubdirectories(c.Sector, 1440)) {
            found.push_back(folder.Name);
        }
        EXPECT_EQ(found, c.Found) << c.Name;
    }
}

}  // namespace
}  // namespace sw
