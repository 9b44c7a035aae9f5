#include "files/file_gathering.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "model/disk_loader.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TellemLog;

// A diskette whose every sector is filled with its own number (mod 256), so a gathered
// sector shows where it came from.
TTIDisk numberedDisk(int sectors) {
    TTIDisk disk;
    disk.Info.SectorCount = sectors;
    disk.SectorList.assignZeroed(static_cast<std::size_t>(sectors));
    for (int n = 0; n < sectors; ++n) {
        // The cast wraps, so sector 4095 is filled with 255. Sector 0 and multiples of 256 are
        // filled with zero and look just like a sector that was not copied, so they make poor
        // sources for a case.
        disk.SectorList[static_cast<std::size_t>(n)].Contents.fill(static_cast<std::uint8_t>(n));
    }
    disk.SectorsRead = true;
    return disk;
}

// EndOffset is the last file sector the run reaches, counted from the start of the file, and not a
// length. With {34, 1}, {50, 2} file sectors 0 and 1 come from 34 and 35, and file sector 2 from
// 50.
struct Run {
    int Start;
    int EndOffset;
};

TTIFileDescriptorRecord recordWithChain(int sectors, const std::vector<Run>& runs) {
    TTIFileDescriptorRecord record;
    record.Filename = "FILE      ";
    record.SectorCount = sectors;
    std::size_t j = 0;
    for (const Run& run : runs) {
        record.SegmentList[j].StartSeg = run.Start;
        record.SegmentList[j].EndOffset = run.EndOffset;
        ++j;
    }
    return record;
}

// Negative, so it cannot clash with a diskette sector number, which starts at 0.
constexpr int kEmpty = -1;

struct GatherCase {
    const char* Name;
    int DiskSectors;
    int FileSectors;
    std::vector<Run> Chain;
    // For each file sector, the diskette sector it was copied from, or kEmpty.
    std::vector<int> Sources;
};

void PrintTo(const GatherCase& c, std::ostream* os) {
    *os << c.Name;
}

// `count` file sectors copied from diskette sectors `start` on.
std::vector<int> runOf(int start, int count) {
    std::vector<int> sources(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        sources[static_cast<std::size_t>(k)] = start + k;
    }
    return sources;
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class GatherFileSectorsTest : public testing::TestWithParam<GatherCase> {};

TEST_P(GatherFileSectorsTest, StaysWithinBothSectorArrays) {
    const GatherCase& c = GetParam();
    // The loop below indexes file.SectorList by position in Sources, so a miscounted row has to
    // stop here.
    ASSERT_EQ(c.Sources.size(), static_cast<std::size_t>(c.FileSectors));
    const TTIDisk disk = numberedDisk(c.DiskSectors);
    const TTIFileDescriptorRecord record = recordWithChain(c.FileSectors, c.Chain);
    TTIFile file;
    file.SectorList.assignZeroed(static_cast<std::size_t>(c.FileSectors));
    TellemLog log;

    const int copied = GatherFileSectors(disk, record, file, log.sink());
    std::vector<std::string> expectedTexts;
    for (std::size_t i = 0; i < c.Sources.size(); ++i) {
        const int source = c.Sources[i];
        // Starts zeroed: a file sector without a source must keep its zeros and adds no expected
        // text.
        SectorBytes expected{};
        if (source != kEmpty) {
            expected.fill(static_cast<std::uint8_t>(source % 256));
            expectedTexts.push_back("Reading Sector " + std::to_string(source) +
                                    " into File Sector " + std::to_string(i));
        }
        EXPECT_EQ(file.SectorList[i].Contents, expected) << "file sector " << i;
        EXPECT_EQ(file.SectorList[i].EndOffset, 0);
    }
    // The result counts sectors really copied, so RunPastTheDiskette gives 2 for a file of 5.
    EXPECT_EQ(copied, static_cast<int>(expectedTexts.size()));
    EXPECT_EQ(log.Texts, expectedTexts);
}

// A run's place in the file follows from the end offsets alone, even if its sectors do not exist.
// In RunPartlyPastTheDiskette the first run claims file sectors 0 to 3, but 40 and 41 lie past a
// diskette of 40, so 2 and 3 stay empty and sector 20 still lands at 4. BadRunInTheMiddle adds up
// to 25 + 4 + 8 = 37 file sectors. In EndOffsetGoesBack the second run is skipped and the third
// starts at file sector 3 with its own first sector, 60.
INSTANTIATE_TEST_SUITE_P(
    Chains, GatherFileSectorsTest,
    testing::Values(
        GatherCase{"OneRun", 360, 3, {{34, 2}}, {34, 35, 36}},
        GatherCase{"TwoRuns", 360, 3, {{34, 1}, {50, 2}}, {34, 35, 50}},
        GatherCase{"EmptyChain", 360, 2, {}, {kEmpty, kEmpty}},
        GatherCase{"NoDataSectors", 360, 0, {{34, 2}}, {}},
        GatherCase{"ChainLongerThanFile", 360, 3, {{34, 5}}, {34, 35, 36}},
        GatherCase{"RunPastTheDiskette", 40, 5, {{38, 4}}, {38, 39, kEmpty, kEmpty, kEmpty}},
        GatherCase{"StartPastTheDiskette", 40, 2, {{400, 1}}, {kEmpty, kEmpty}},
        // One damaged run leaves only its own sectors empty; the runs after it still land
        // at the file sectors their end offsets give.
        GatherCase{"BadRunInTheMiddle",
                   360,
                   37,
                   {{34, 24}, {3121, 28}, {100, 36}},
                   joined({runOf(34, 25), std::vector<int>(4, kEmpty), runOf(100, 8)})},
        GatherCase{"RunPartlyPastTheDiskette",
                   40,
                   6,
                   {{38, 3}, {20, 5}},
                   {38, 39, kEmpty, kEmpty, 20, 21}},
        // An end offset below one already reached adds nothing; later runs go on.
        GatherCase{
            "EndOffsetGoesBack", 360, 6, {{34, 2}, {50, 1}, {60, 5}}, {34, 35, 36, 60, 61, 62}},
        GatherCase{
            "EndOffsetRepeats", 360, 6, {{34, 2}, {50, 2}}, {34, 35, 36, kEmpty, kEmpty, kEmpty}},
        GatherCase{
            "ZeroStartEndsTheChain", 360, 4, {{34, 1}, {0, 2}, {60, 3}}, {34, 35, kEmpty, kEmpty}},
        GatherCase{"WidestNumbers", 4096, 3, {{4095, 4095}}, {4095, kEmpty, kEmpty}}),
    [](const auto& info) { return info.param.Name; });

TEST(ExtractDisketteFileTest, MakesTheFileCurrentAndThenPagesThroughIt) {
    const std::vector<std::uint8_t> image =
        demo::DisketteBuilder("WORK")
            .addFile("OTHER", FixedRecordsFile({"A"}, 80, false))
            .addFile(
                "LETTER",
                VariableRecordsFile(std::vector<std::string>(8, std::string(79, 'x')), 80, false),
                {1, 2})
            .image();
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    ASSERT_TRUE(LoadDiskette(source, disk, {}));

    TTIFile file;
    file.PCName = "left over";
    file.FormattedFlag = true;
    TellemLog log;
    EXPECT_EQ(ExtractDisketteFile(disk, 1, file, view, log.sink()), 3);
    EXPECT_EQ(file.Name, "LETTER    ");
    EXPECT_TRUE(file.PCName.empty());
    EXPECT_FALSE(file.FormattedFlag);
    EXPECT_FALSE(file.StandAlone);
    EXPECT_TRUE(file.SectorsRead);
    EXPECT_TRUE(file.TIWriterFlag);
    EXPECT_EQ(file.Header.FileType, "DV 80 U");
    ASSERT_EQ(file.SectorList.size(), 3u);
    const int firstRun = disk.Directory[1].SegmentList[0].StartSeg;
    const int secondRun = disk.Directory[1].SegmentList[1].StartSeg;
    EXPECT_GT(secondRun, firstRun + 1) << "the builder leaves a gap between runs";
    EXPECT_EQ(file.SectorList[1].Contents,
              disk.SectorList[static_cast<std::size_t>(secondRun)].Contents);
    EXPECT_EQ(log.Texts.back(), "Read 3 Sectors");
    EXPECT_FALSE(view.DiskSectorsShown);
    EXPECT_TRUE(view.FileSectorsShown);
    EXPECT_EQ(view.LastSector, 2);
}

// Three sectors that claim a diskette of 65,535 sectors and a file of as many: the input that
// made the fuzzers crawl. It loads and extracts as any other, every claimed sector present.
TEST(ExtractDisketteFileTest, ATinyImageMayClaimEverySector) {
    std::vector<std::uint8_t> image(3 * kSectorSize, 0);
    const std::string head = "TINY      ";
    std::copy(head.begin(), head.end(), image.begin());
    image[10] = image[11] = 0xFF;
    std::copy_n("DSK", 3, image.begin() + 13);
    image[256 + 1] = 2;  // the index names sector 2
    std::copy_n("BIG", 3, image.begin() + 512);
    image[512 + 14] = image[512 + 15] = 0xFF;
    const TChainEntry run = EncodeCluster(2, 4095);
    std::copy(run.begin(), run.end(), image.begin() + 512 + 28);
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    ASSERT_TRUE(LoadDiskette(source, disk, {}));
    ASSERT_EQ(disk.SectorList.size(), 65535u);
    EXPECT_EQ(disk.SectorList[65534].Contents, SectorBytes{});

    TTIFile file;
    TellemLog log;
    EXPECT_EQ(ExtractDisketteFile(disk, 0, file, view, log.sink()), 4096);
    ASSERT_EQ(file.SectorList.size(), 65535u);
    // An empty bitmap cannot tell how the chain counts, so its cluster 2 is the controller's:
    // allocation unit 2 of 64 sectors.
    ASSERT_EQ(disk.Info.ClusterUnit, 64);
    EXPECT_EQ(file.SectorList[0].Contents, disk.SectorList[128].Contents);
    EXPECT_EQ(file.SectorList[65534].Contents, SectorBytes{});
    EXPECT_EQ(log.Texts.back(), "Read 4096 Sectors");
    EXPECT_EQ(view.LastSector, 65534);
}

TEST(ExtractDisketteFileTest, ReportsEachStageBetweenItsTexts) {
    const std::vector<std::uint8_t> image =
        demo::DisketteBuilder("WORK").addFile("ONE", FixedRecordsFile({"A"}, 80, false)).image();
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    ASSERT_TRUE(LoadDiskette(source, disk, {}));

    TTIFile file;
    std::vector<std::string> events;
    TFileStages stages;
    stages.Cleared = [&] { events.push_back("[cleared]" + file.Name); };
    stages.HeaderDecoded = [&](std::span<const std::uint8_t> probe) {
        events.push_back("[header]" + file.Name + std::to_string(probe.size()));
    };
    stages.ContentTested = [&] {
        events.push_back(file.SectorsRead ? "[tested after read]" : "[tested]");
    };
    stages.SectorsRead = [&] { events.push_back(file.SectorsRead ? "[read]" : "[not read]"); };
    file.Name = "EARLIER";
    ExtractDisketteFile(
        disk, 0, file, view, [&](const std::string& text) { events.push_back(text); }, stages);
    const int start = disk.Directory[0].SegmentList[0].StartSeg;
    EXPECT_EQ(events, (std::vector<std::string>{
                          "", "[cleared]", "[header]ONE       0",
                          "Reading Sector " + std::to_string(start) + " into File Sector 0",
                          "[tested]", "Read 1 Sectors", "[read]"}));
}

}  // namespace
}  // namespace sw
