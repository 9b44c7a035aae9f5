#include "model/hfe_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "model/disk_loader.h"
#include "model/io_error.h"
#include "support/hfe_writer.h"
#include "support/numbered_dump.h"
#include "support/test_support.h"

namespace sw {
namespace {

TEST(HfeImageTest, ASectorWithABadDataCRCIsReadAndNamed) {
    const std::vector<std::uint8_t> dump = test::NumberedDump(360);
    test::TempDir dir;
    const std::string path = dir.write("BAD.hfe", test::MakeHFE(dump, 40, 1, 9, true, 23));
    TTIDisk disk;
    ASSERT_TRUE(ReadImageFile(path, disk, {}));
    EXPECT_EQ(disk.Container, "HFE image (FM)");
    EXPECT_EQ(disk.ContainerNotes, "sectors with a bad data CRC: 23");
    EXPECT_EQ(disk.SectorList[23].Contents[0], static_cast<std::uint8_t>(dump[23 * 256] ^ 0xFF));
    EXPECT_EQ(disk.SectorList[24].Contents[0], dump[24 * 256]);
}

// Cells read where they lie, whatever bit of a byte a track's cells start on: each phase of FM
// and MFM (byte-aligned or not), fields running across the file's 256-byte halves of a block,
// and (shifted 1,330 bits) each track's first FM ID mark lying across the end of one.
TEST(HfeImageTest, DecodesCellsStartingAtAnyBit) {
    const std::vector<std::uint8_t> fmDump = test::NumberedDump(720);
    const std::vector<std::uint8_t> mfmDump = test::NumberedDump(1440);
    for (const bool fm : {true, false}) {
        for (const int shift : {0, 1, 2, 3, 4, 5, 6, 7, 13, 250, 1330}) {
            SCOPED_TRACE(std::string(fm ? "FM" : "MFM") + ", shifted " + std::to_string(shift));
            const std::vector<std::uint8_t>& dump = fm ? fmDump : mfmDump;
            std::string problem;
            const std::optional<TDecodedDiskette> decoded =
                DecodeHFE(test::MakeHFE(dump, 40, 2, fm ? 9 : 18, fm, -1, shift), problem);
            ASSERT_TRUE(decoded.has_value()) << problem;
            EXPECT_EQ(DescribeDecodingProblems(*decoded), "");
            EXPECT_TRUE(decoded->Image == dump);
        }
    }
}

// A version 3 image and a header pointing outside the file are refused with a message naming
// the file; nothing is loaded.
TEST(HfeImageTest, ImagesItCannotReadAreRefusedWithAMessage) {
    test::TempDir dir;
    std::vector<std::uint8_t> v3 = test::MakeHFE(test::NumberedDump(360), 40, 1, 9, true);
    std::memcpy(v3.data(), "HXCHFEV3", 8);
    std::vector<std::uint8_t> outside = test::MakeHFE(test::NumberedDump(360), 40, 1, 9, true);
    outside[18] = 0xF0;  // the track list far past the end
    std::vector<std::uint8_t> empty = test::MakeHFE(test::NumberedDump(360), 40, 1, 9, true);
    std::fill(empty.begin() + 1024, empty.end(), 0);  // tracks without a sector
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Says;
    };
    const Case cases[] = {
        {"version 3", v3, "an HFE version 3 image (HXCHFEV3), which Sectorwise cannot read"},
        {"track list outside", outside, "the HFE header points outside the file"},
        {"no sectors", empty, "no sector was found in the HFE image"},
        {"header only", std::vector<std::uint8_t>(v3.begin(), v3.begin() + 8),
         "an HFE version 3 image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.write("image.hfe", c.Bytes);
        TTIDisk disk;
        try {
            ReadImageFile(path, disk, {});
            ADD_FAILURE() << "loaded";
        } catch (const TIoError& error) {
            EXPECT_EQ(error.fileName(), path);
            EXPECT_NE(error.reason().find(c.Says), std::string::npos) << error.reason();
        }
    }
    // Without the signature a file is no HFE image, whatever follows.
    std::string problem;
    EXPECT_FALSE(DecodeHFE(demo::DemoDisketteImage(), problem).has_value());
    EXPECT_EQ(HfeKindOf(demo::DemoDisketteImage()), THfeKind::NotHfe);
}

}  // namespace
}  // namespace sw
