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
    disk.SectorList.resize(static_cast<std::size_t>(sectors));
    for (int n = 0; n < sectors; ++n) {
        disk.SectorList[static_cast<std::size_t>(n)].Contents.fill(static_cast<std::uint8_t>(n));
    }
    disk.SectorsRead = true;
    return disk;
}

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

struct GatherCase {
    const char* Name;
    int DiskSectors;
    int FileSectors;
    std::vector<Run> Chain;
    std::vector<int> Gathered;  // the diskette sector each gathered file sector came from
};

void PrintTo(const GatherCase& c, std::ostream* os) {
    *os << c.Name;
}

class GatherFileSectorsTest : public testing::TestWithParam<GatherCase> {};

TEST_P(GatherFileSectorsTest, StaysWithinBothSectorArrays) {
    const GatherCase& c = GetParam();
    const TTIDisk disk = numberedDisk(c.DiskSectors);
    const TTIFileDescriptorRecord record = recordWithChain(c.FileSectors, c.Chain);
    TTIFile file;
    file.SectorList.resize(static_cast<std::size_t>(c.FileSectors));
    TellemLog log;

    const int gathered = GatherFileSectors(disk, record, file, log.sink());
    ASSERT_EQ(gathered, static_cast<int>(c.Gathered.size()));
    ASSERT_EQ(file.SectorList.size(), static_cast<std::size_t>(c.FileSectors));
    for (std::size_t i = 0; i < file.SectorList.size(); ++i) {
        const int expected = i < c.Gathered.size() ? c.Gathered[i] % 256 : 0;
        EXPECT_EQ(file.SectorList[i].Contents[0], expected) << "file sector " << i;
        EXPECT_EQ(file.SectorList[i].EndOffset, 0);
    }
    ASSERT_EQ(log.Texts.size(), c.Gathered.size());
    for (std::size_t i = 0; i < c.Gathered.size(); ++i) {
        EXPECT_EQ(log.Texts[i], "Reading Sector " + std::to_string(c.Gathered[i]) +
                                    " into File Sector " + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, GatherFileSectorsTest,
    testing::Values(GatherCase{"OneRun", 360, 3, {{34, 2}}, {34, 35, 36}},
                    GatherCase{"TwoRuns", 360, 3, {{34, 1}, {50, 2}}, {34, 35, 50}},
                    GatherCase{"EmptyChain", 360, 2, {}, {}},
                    GatherCase{"NoDataSectors", 360, 0, {{34, 2}}, {}},
                    GatherCase{"ChainLongerThanFile", 360, 3, {{34, 5}}, {34, 35, 36}},
                    GatherCase{"RunPastTheDiskette", 40, 5, {{38, 4}}, {38, 39}},
                    GatherCase{"StartPastTheDiskette", 40, 2, {{400, 1}}, {}},
                    GatherCase{
                        "EndOffsetGoesBack", 360, 6, {{34, 2}, {50, 1}, {60, 5}}, {34, 35, 36}},
                    GatherCase{"EndOffsetRepeats", 360, 6, {{34, 2}, {50, 2}}, {34, 35, 36}},
                    GatherCase{"WidestNumbers", 4096, 3, {{4095, 4095}}, {4095}}),
    [](const auto& info) { return info.param.Name; });

struct ContentCase {
    const char* Name;
    std::vector<std::uint8_t> FirstBytes;
    const char* FileType;
    bool Basic;
    bool Companion;
    bool TIWriter;
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.Name;
}

class ContentTestsTest : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentTestsTest, LookAtTheFirstSectorAndTheType) {
    TTIFile file;
    file.Header.FileType = GetParam().FileType;
    file.SectorList.resize(1);
    std::copy(GetParam().FirstBytes.begin(), GetParam().FirstBytes.end(),
              file.SectorList[0].Contents.begin());
    EXPECT_EQ(IsBasicFile(file), GetParam().Basic);
    EXPECT_EQ(IsCompanionFile(file), GetParam().Companion);
    EXPECT_EQ(IsTIWriterFile(file), GetParam().TIWriter);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ContentTestsTest,
    testing::Values(
        ContentCase{"CheckWordMatches",
                    {0x00, 0x28, 0x37, 0xD7, 0x37, 0xFF},
                    "IMAGE U",
                    true,
                    false,
                    false},
        ContentCase{"CheckWordDiffers",
                    {0x00, 0x29, 0x37, 0xD7, 0x37, 0xFF},
                    "IMAGE U",
                    false,
                    false,
                    false},
        ContentCase{"CompanionRecord", {0x10, 0x0F, 0x41}, "IV254 U", false, true, false},
        ContentCase{"ProtectedCompanion", {0x10, 0x0F}, "IV254 P", false, true, false},
        ContentCase{"NoWrapAt255", {0x00, 0xFF}, "IV254 U", false, false, false},
        ContentCase{"CompanionNeedsIV254", {0x10, 0x0F}, "IF254 U", false, false, false},
        ContentCase{"TIWriterByTypeAlone", {0x05, 0x41}, "DV 80 U", false, false, true},
        ContentCase{"ProtectedTIWriter", {0x05, 0x41}, "DV 80 P", false, false, true},
        ContentCase{"OtherDisplayLength", {0x05, 0x41}, "DV163 U", false, false, false},
        ContentCase{"FixedDisplay", {0x05, 0x41}, "DF 80 U", false, false, false}),
    [](const auto& info) { return info.param.Name; });

TEST(ContentTestsTest, AFileWithoutDataSectorsMatchesNoFormatter) {
    TTIFile file;
    for (const char* type : {"IMAGE U", "IV254 U", "DV 80 U"}) {
        file.Header.FileType = type;
        EXPECT_FALSE(IsBasicFile(file) || IsCompanionFile(file) || IsTIWriterFile(file)) << type;
    }
}

TEST(ContentTestsTest, AProgramIsTestedOnlyForBasic) {
    TTIFile file;
    file.SectorList.resize(1);
    file.Header.FileType = "DV 80 U";  // a type that contradicts the program bit
    file.Header.ProgType = true;
    RunContentTests(file);
    EXPECT_TRUE(file.BasicFlag) << "an all-zero sector passes the check word";
    EXPECT_FALSE(file.TIWriterFlag);

    file = TTIFile{};
    file.SectorList.resize(1);
    file.Header.FileType = "DV 80 U";
    RunContentTests(file);
    EXPECT_FALSE(file.BasicFlag);
    EXPECT_TRUE(file.TIWriterFlag);
}

TEST(ExtractDisketteFileTest, MakesTheFileCurrentAndThenPagesThroughIt) {
    const std::vector<std::uint8_t> image =
        demo::DisketteBuilder("WORK")
            .addFile("OTHER", demo::FixedRecords({"A"}, 80, false))
            .addFile(
                "LETTER",
                demo::VariableRecords(std::vector<std::string>(8, std::string(79, 'x')), 80, false),
                {1, 2})
            .image();
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    ASSERT_TRUE(LoadDiskette(source, disk, view, {}));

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

}  // namespace
}  // namespace sw
