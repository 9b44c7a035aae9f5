#include "model/track_dump.h"

#include <gtest/gtest.h>

#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "model/disk_loader.h"
#include "model/hfe_image.h"
#include "model/image_sources.h"
#include "support/hfe_writer.h"
#include "support/numbered_dump.h"
#include "support/pc99_writer.h"
#include "support/test_support.h"

namespace sw {
namespace {

// Both track containers, each layout built in code from a numbered sector dump, decode back
// to that dump sector for sector.
TEST(TrackContainerTest, DecodesEveryLayoutSectorForSector) {
    enum Kind { kPC99, kHFE };
    struct Case {
        const char* Name;
        Kind Container;
        int Tracks, Sides, SectorsPerTrack;
        bool FM;
        const char* Says;
    };
    const Case cases[] = {
        {"PC99 SSSD", kPC99, 40, 1, 9, true, "PC99 FM track dump"},
        {"PC99 DSSD", kPC99, 40, 2, 9, true, "PC99 FM track dump"},
        {"PC99 DSDD", kPC99, 40, 2, 18, false, "PC99 MFM track dump"},
        {"PC99 DSDD 80 tracks", kPC99, 80, 2, 18, false, "PC99 MFM track dump"},
        {"HFE FM, 40 tracks, one side", kHFE, 40, 1, 9, true, "HFE image (FM)"},
        {"HFE FM, 40 tracks, two sides", kHFE, 40, 2, 9, true, "HFE image (FM)"},
        {"HFE MFM, 40 tracks, two sides", kHFE, 40, 2, 18, false, "HFE image (MFM)"},
        {"HFE MFM, 80 tracks, two sides", kHFE, 80, 2, 18, false, "HFE image (MFM)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The dump has exactly the sectors the layout holds, for example 80 * 2 * 18 = 2880 for
        // the largest.
        const std::vector<std::uint8_t> dump =
            test::NumberedDump(c.Tracks * c.Sides * c.SectorsPerTrack);
        std::optional<TDecodedDiskette> decoded;
        std::string problem;
        if (c.Container == kPC99) {
            const std::vector<std::uint8_t> file =
                test::MakePC99(dump, c.Tracks, c.Sides, c.SectorsPerTrack, c.FM);
            EXPECT_TRUE(LooksLikePC99(file, file.size()));
            decoded = DecodePC99(file);
        } else {
            decoded =
                DecodeHFE(test::MakeHFE(dump, c.Tracks, c.Sides, c.SectorsPerTrack, c.FM), problem);
        }
        // The checks below dereference the result, so the test must stop here without one. Only
        // DecodeHFE fills in the problem text.
        ASSERT_TRUE(decoded.has_value()) << problem;
        EXPECT_EQ(decoded->Container, c.Says);
        EXPECT_EQ(decoded->Sides, c.Sides);
        EXPECT_EQ(decoded->TracksPerSide, c.Tracks);
        EXPECT_EQ(decoded->SectorsPerTrack, c.SectorsPerTrack);
        EXPECT_TRUE(decoded->MissingSectors.empty());
        EXPECT_TRUE(decoded->BadCrcSectors.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole images.
        EXPECT_TRUE(decoded->Image == dump);
    }
}

// One side of 40 tracks with 9 sectors each, so sector s of track t has the number 9 * t + s.
TEST(PC99Test, OddTracksGivePartialImagesWithTheSectorsNamed) {
    const std::vector<std::uint8_t> dump = test::NumberedDump(360);
    const std::vector<std::uint8_t> whole = test::MakePC99(dump, 40, 1, 9, true);
    // Track 1's ID of sector 5 (the second in its order) mentioned twice, and track 2's ID of
    // sector 0 spoilt: sector 9 + 5 is found twice and sector 18 not at all.
    std::vector<std::uint8_t> odd = whole;
    // Finds a sector's ID by its shape: a zero, 0xFE, the track, one byte left unchecked, the
    // sector. The search starts at 1 or later, so the byte before is always there and 0 can stand
    // for not found.
    const auto idOf = [&odd](std::size_t track, int sector) {
        for (std::size_t at = track * kPC99FMTrackBytes + 1; at + 4 < odd.size(); ++at) {
            if (odd[at] == 0xFE && odd[at - 1] == 0 && odd[at + 1] == track &&
                odd[at + 3] == sector) {
                return at;
            }
        }
        return std::size_t{0};
    };
    const std::size_t twice = idOf(1, 7);
    const std::size_t spoilt = idOf(2, 0);
    ASSERT_TRUE(twice > 0 && spoilt > 0 && twice + 3 < odd.size());
    // Track 1's sector 7 now claims to be sector 5, so 9 + 5 = 14 turns up twice and 9 + 7 = 16
    // goes missing.
    odd.at(twice + 3) = 5;
    // Without its 0xFE the ID is no longer recognised, and 2 * 9 + 0 = 18 is lost.
    odd.at(spoilt) = 0x00;
    std::optional<TDecodedDiskette> decoded = DecodePC99(odd);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->DuplicateSectors, std::vector<int>{14});
    // A sector that was not found still takes its 256 bytes in the image, as zeros, so the ones
    // after it keep their offsets.
    EXPECT_EQ(decoded->MissingSectors, (std::vector<int>{16, 18}));
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->Image.begin() + 18 * 256,
                                        decoded->Image.begin() + 19 * 256),
              std::vector<std::uint8_t>(256, 0));

    // The last track cut short: the sectors it still holds whole are read.
    std::vector<std::uint8_t> cut(whole.begin(), whole.end() - kPC99FMTrackBytes / 2);
    // Half of track 39 is left, which still counts as a track; what is missing must lie within its
    // sectors, 351 to 359.
    decoded = DecodePC99(cut);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->TracksPerSide, 40);
    EXPECT_FALSE(decoded->MissingSectors.empty());
    EXPECT_GE(decoded->MissingSectors.front(), 351);

    // Whole tracks lost at the end: the diskette's own count names their sectors too.
    std::vector<std::uint8_t> shorter(whole.begin(), whole.end() - 3 * kPC99FMTrackBytes - 1000);
    // Tracks 37 to 39 are gone and track 36 has lost its last 1000 bytes.
    decoded = DecodePC99(shorter);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_FALSE(decoded->MissingSectors.empty());
    EXPECT_EQ(decoded->MissingSectors.back(), 359);
    // 360 - 324 - 6 = 30: three sectors of track 36 and all 27 of the lost tracks.
    EXPECT_EQ(decoded->MissingSectors.size(), 360u - 36 * 9 - 6u);  // track 36 keeps 6 of 9
    EXPECT_NE(DescribeDecodingProblems(*decoded).find(" and "), std::string::npos);
}

TEST(PC99Test, SectorDumpsAndOtherFilesAreNotTrackDumps) {
    const std::vector<std::uint8_t> dump = demo::DemoDisketteImage();
    EXPECT_FALSE(LooksLikePC99(dump, dump.size()));
    EXPECT_FALSE(DecodePC99(dump).has_value());
    // This has the length of a 40-track dump but no ID anywhere, so length alone must not be
    // enough.
    EXPECT_FALSE(DecodePC99(std::vector<std::uint8_t>(kPC99FMTrackBytes * 40, 0xFF)).has_value());
    EXPECT_FALSE(DecodePC99({}).has_value());
}

// The loader reads a track dump through the same path as a sector dump.
TEST(PC99Test, LoadsAsTheSameDisketteAsItsSectorDump) {
    test::TempDir dir;
    const std::vector<std::uint8_t> dump = demo::DemoDisketteImage();
    const std::string file = dir.write("DEMO.pc99", test::MakePC99(dump, 40, 1, 9, true));
    TTIDisk fromDump;
    TTIDisk fromTracks;
    ASSERT_TRUE(ReadImageFile(dir.write("DEMO.dsk", dump), fromDump, {}));
    ASSERT_TRUE(ReadImageFile(file, fromTracks, {}));
    ASSERT_EQ(fromTracks.SectorList.size(), fromDump.SectorList.size());
    for (std::size_t n = 0; n < fromDump.SectorList.size(); ++n) {
        ASSERT_EQ(fromTracks.SectorList[n].Contents, fromDump.SectorList[n].Contents) << n;
    }
    EXPECT_EQ(fromTracks.Directory.size(), fromDump.Directory.size());
    EXPECT_EQ(fromTracks.PCName, file);
}

}  // namespace
}  // namespace sw
