#include "model/allocation.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "files/file_gathering.h"
#include "model/disk_loader.h"
#include "model/sector_source.h"

namespace sw {
namespace {

TEST(AllocationUnitTest, IsTheSmallestPowerOfTwoThatFitsTheBitmap) {
    const struct {
        int Sectors;
        int Unit;
    } cases[] = {{0, 1},    {360, 1},  {1600, 1}, {1601, 2},  {2880, 2},   {3200, 2},  {3201, 4},
                 {5760, 4}, {6400, 4}, {6401, 8}, {12800, 8}, {12801, 16}, {65535, 64}};
    for (const auto& c : cases) {
        EXPECT_EQ(AllocationUnitFor(c.Sectors), c.Unit) << c.Sectors << " sectors";
        EXPECT_LE(UnitCount(c.Sectors, c.Unit), 1600) << c.Sectors << " sectors";
    }
}

// Three files in fragmented runs, each sector of each file different from every other, so
// that a run read from the wrong place shows.
demo::DisketteBuilder filledDiskette(int sectors, int tracks, int sectorsPerTrack) {
    demo::DisketteBuilder builder("LARGE", sectors, sectorsPerTrack, tracks, 2, 2);
    for (int f = 0; f < 3; ++f) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(40 + 30 * f) * kSectorSize);
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            bytes[at] = static_cast<std::uint8_t>(at / kSectorSize * 3 + at % 251 + f * 17);
        }
        builder.addFile("FILE" + std::to_string(f), ProgramFile(bytes), {7, 11, 5, 200});
    }
    return builder;
}

struct LoadedDiskette {
    TTIDisk Disk;
};

std::unique_ptr<LoadedDiskette> load(const std::vector<std::uint8_t>& image) {
    auto loaded = std::make_unique<LoadedDiskette>();
    TMemoryImageSource source(image);
    EXPECT_TRUE(LoadDiskette(source, loaded->Disk, {}));
    return loaded;
}

// Whether every file of the diskette extracts as the bytes it was built with.
void expectFilesAsBuilt(LoadedDiskette& loaded, int sectors, int tracks, int sectorsPerTrack) {
    // The same files on a diskette small enough for units of one sector give the bytes to
    // expect.
    const std::unique_ptr<LoadedDiskette> small = load(filledDiskette(1440, 40, 18).image());
    ASSERT_EQ(loaded.Disk.Directory.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        TTIFile expected;
        TTIFile got;
        TSectorViewState view;
        ExtractDisketteFile(small->Disk, f, expected, view, {});
        ExtractDisketteFile(loaded.Disk, f, got, view, {});
        ASSERT_EQ(got.SectorList.size(), expected.SectorList.size());
        for (std::size_t n = 0; n < got.SectorList.size(); ++n) {
            ASSERT_EQ(got.SectorList[n].Contents, expected.SectorList[n].Contents)
                << sectors << " sectors (" << tracks << "x" << sectorsPerTrack << "), file " << f
                << ", file sector " << n;
        }
    }
}

// The diskettes each way of counting makes, and the reading the loader settles on.
TEST(AllocationUnitTest, LargeDiskettesReadTheirChainsAsTheyWereWritten) {
    const struct {
        int Sectors;
        int Tracks;
        int SectorsPerTrack;
        TAllocation Written;  // 0: the allocation unit
        TAllocation Read;
        const char* Text;
    } cases[] = {
        // An 80-track double-density diskette as the controllers write it; as a PC tool
        // writes it with clusters counted in sectors; and with the bitmap counted in sectors
        // too, the bitmap covering the first 1600 sectors only.
        {2880, 80, 18, {0, 0}, {2, 2}, "2 sectors"},
        {2880, 80, 18, {0, 1}, {2, 1}, "2 sectors, clusters counted in sectors"},
        {2880, 80, 18, {1, 1}, {1, 1}, "1 sector, bitmap counted in sectors up to sector 1599"},
        // A high-density diskette: cluster numbers in sectors would not reach its end.
        {5760, 80, 36, {0, 0}, {4, 4}, "4 sectors"},
        // Units of one sector keep the chains in sectors.
        {1600, 40, 20, {0, 0}, {1, 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Sectors) + " sectors written " +
                     std::to_string(c.Written.BitmapUnit) + "/" +
                     std::to_string(c.Written.ClusterUnit));
        demo::DisketteBuilder builder = filledDiskette(c.Sectors, c.Tracks, c.SectorsPerTrack);
        builder.allocation(c.Written.BitmapUnit, c.Written.ClusterUnit);
        const std::unique_ptr<LoadedDiskette> loaded = load(builder.image());
        const TTIDiskInformation& info = loaded->Disk.Info;
        const int unit = c.Read.BitmapUnit;
        EXPECT_EQ(info.AllocationUnit, unit);
        EXPECT_EQ(info.ClusterUnit, c.Read.ClusterUnit);
        EXPECT_EQ(AllocationUnitText(info), c.Text);
        expectFilesAsBuilt(*loaded, c.Sectors, c.Tracks, c.SectorsPerTrack);
        // The bitmap has a bit per unit; the last data sector's bit is marked used, and the
        // last bit of the diskette is free.
        EXPECT_EQ(info.Bitmap.size(), static_cast<std::size_t>(c.Sectors / unit / 8 + 1));
        const TTIFileDescriptorRecord& last = loaded->Disk.Directory[2];
        const int lastStart = last.SegmentList[3].StartSeg * info.ClusterUnit;
        EXPECT_TRUE(info.sectorUsed(lastStart));
        EXPECT_TRUE(info.unitUsed(lastStart / unit));
        EXPECT_FALSE(info.unitUsed(std::min(1600, c.Sectors / unit) - 1));
    }
}

// A bitmap that marks nothing cannot tell the readings apart; the controllers' units hold.
// A chain that would run off the diskette in units is read in sectors even so.
TEST(AllocationUnitTest, ChainsDecideOnlyWhereTheDisketteShowsHowItCounts) {
    std::vector<std::uint8_t> blank = filledDiskette(2880, 80, 18).image();
    std::fill(blank.begin() + vib::kBitmap, blank.begin() + kSectorSize, 0);
    EXPECT_EQ(load(blank)->Disk.Info.ClusterUnit, 2);

    std::vector<std::uint8_t> offEnd = filledDiskette(2880, 80, 18).allocation(2, 1).image();
    std::fill(offEnd.begin() + vib::kBitmap, offEnd.begin() + kSectorSize, 0);
    // Move the first file's first run to sector 2000: cluster 1000 in units, 2000 in sectors.
    const TChainEntry moved = EncodeCluster(2000, 6);
    std::copy(moved.begin(), moved.end(), offEnd.begin() + 2 * kSectorSize + fdr::kChain);
    const TChainEntry later = EncodeCluster(1600, 17);
    std::copy(later.begin(), later.end(), offEnd.begin() + 2 * kSectorSize + fdr::kChain + 3);
    const std::unique_ptr<LoadedDiskette> loaded = load(offEnd);
    EXPECT_EQ(loaded->Disk.Info.ClusterUnit, 1) << "cluster 1600 in units is sector 3200";
}

}  // namespace
}  // namespace sw
