// check and repair from the command line: the lines, the exit status, what is written where.
#include <gtest/gtest.h>

#include <filesystem>

#include "check/diskette_check.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "support/cli_runner.h"
#include "support/hfe_writer.h"
#include "support/pc99_writer.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::CliResult;
using test::RunCliWith;
using test::TempDir;

// The demo diskette with a sector of NAMES (sector 39) free in the bitmap and sectors 100
// and 101 marked used for nothing.
std::vector<std::uint8_t> damagedDemo() {
    // Both edits touch only the bitmap, so file data and descriptors stay whole and a repair can
    // bring back exactly the image DemoDisketteImage() gives.
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    // Sector n is bit n % 8 of bitmap byte n / 8, lowest bit first. Sector 39 is bit 7 of byte 4,
    // so that byte is masked with 0x7F; the cast narrows the int that ~ yields.
    image[vib::kBitmap + 39 / 8] &= static_cast<std::uint8_t>(~(1 << (39 % 8)));
    // Sectors 100 and 101 share byte 12, as bits 4 and 5, so a single OR with 0x30 marks both.
    image[vib::kBitmap + 100 / 8] |= static_cast<std::uint8_t>(1 << (100 % 8) | 1 << (101 % 8));
    return image;
}

// The exit status has three values: 0 for no findings, 1 for findings, 2 when the input could not
// be read as a diskette at all.
TEST(CliCheckTest, SaysEachFindingAndExitsByWhatItFound) {
    TempDir dir;
    const std::string clean = dir.write("clean.dsk", demo::DemoDisketteImage());
    const CliResult fine = RunCliWith({"check", clean});
    EXPECT_EQ(fine.Status, 0);
    EXPECT_EQ(fine.Out, clean + ": no problems found\n");

    const std::string damaged = dir.write("damaged.dsk", damagedDemo());
    const CliResult found = RunCliWith({"check", damaged});
    EXPECT_EQ(found.Status, 1);
    // Comparing the whole output fixes the order of the findings and the joining of neighbours 100
    // and 101 into one range.
    EXPECT_EQ(found.Out,
              "not-marked sector 39 NAMES: sectors the file uses are free in the bitmap; the "
              "next file written may overwrite them\n"
              "lost sectors 100-101: marked used in the bitmap, but no file owns them\n");

    // A track dump is checked as the diskette it holds.
    const std::string track =
        dir.write("damaged.pc99", test::MakePC99(damagedDemo(), 40, 1, 9, true));
    // Findings carry no path, so the text must equal that of the sector dump. 40 tracks, 1 side
    // and 9 sectors make up the same 360 sectors.
    EXPECT_EQ(RunCliWith({"check", track}).Out, found.Out);

    // 4096 zero bytes are sixteen whole sectors, so it is the content and not an odd length that
    // gets refused.
    const std::string none = dir.write("none.dsk", std::vector<std::uint8_t>(4096, 0));
    const CliResult unreadable = RunCliWith({"check", none});
    EXPECT_EQ(unreadable.Status, 2);
    EXPECT_EQ(unreadable.Err, "sectorwise-cli: not a TI diskette image: " + none + "\n");
    EXPECT_EQ(RunCliWith({"check", dir.file("missing.dsk")}).Status, 2);
}

// The steps run from a separate output, through refusals, to --in-place, because the last one
// replaces the damaged file the earlier ones need.
TEST(CliRepairTest, WritesAMendedCopyAndLeavesTheOriginal) {
    TempDir dir;
    const std::string damaged = dir.write("damaged.dsk", damagedDemo());
    const std::string mended = dir.file("mended.dsk");
    const CliResult repaired = RunCliWith({"repair", damaged, mended});
    EXPECT_EQ(repaired.Status, 0) << repaired.Err;
    EXPECT_EQ(repaired.Out, "marked used: sector 39\nfreed: sectors 100-101 (no file owns them)\n" +
                                mended + ": checks clean\n");
    // damagedDemo() builds the same bytes on each call, so a fresh call serves as the record of
    // what the input held.
    EXPECT_EQ(test::ReadBytes(damaged), damagedDemo());
    EXPECT_EQ(test::ReadBytes(mended), demo::DemoDisketteImage());

    EXPECT_EQ(RunCliWith({"repair", damaged, damaged}).Status, 1);  // never over its input
    EXPECT_EQ(RunCliWith({"repair", damaged}).Status, 1);           // OUT or --in-place
    EXPECT_EQ(test::ReadBytes(damaged), damagedDemo());
    ASSERT_EQ(RunCliWith({"repair", damaged, "--in-place"}).Status, 0);
    EXPECT_EQ(test::ReadBytes(damaged), demo::DemoDisketteImage());

    // A track dump is mended into a sector dump, or in place as a track dump.
    const std::string track =
        dir.write("damaged.pc99", test::MakePC99(damagedDemo(), 40, 1, 9, true));
    // The separate output comes first: it leaves the track dump damaged, so --in-place below still
    // has something to mend.
    ASSERT_EQ(RunCliWith({"repair", track, dir.file("from-track.dsk")}).Status, 0);
    EXPECT_EQ(test::ReadBytes(dir.file("from-track.dsk")), demo::DemoDisketteImage());
    ASSERT_EQ(RunCliWith({"repair", track, "--in-place"}).Status, 0);
    // The expected dump is built with the same geometry arguments as the damaged one, so the
    // container must come back unchanged around the mended sectors.
    EXPECT_EQ(test::ReadBytes(track), test::MakePC99(demo::DemoDisketteImage(), 40, 1, 9, true));
}

// Shared sectors cannot be mended without losing a file: repair says so and exits 1.
TEST(CliRepairTest, LeavesSharedSectorsAndSaysSo) {
    TempDir dir;
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    // SCORES's descriptor (sector 6) names NOTICE's data sector (41) as its only run.
    image[6 * 256 + 28] = 41;
    // Bytes 28 to 30 of a descriptor pack one run: 41, 0, 0 reads as start sector 41 with last
    // offset 0, a run of one sector.
    image[6 * 256 + 29] = 0;
    image[6 * 256 + 30] = 0;
    const std::string damaged = dir.write("shared.dsk", image);
    const CliResult repaired = RunCliWith({"repair", damaged, dir.file("out.dsk")});
    EXPECT_EQ(repaired.Status, 1);
    // A search, not a full comparison, leaves the other lines of the repair open.
    EXPECT_NE(repaired.Out.find("left as it is: NOTICE and SCORES share sector 41; extract both "
                                "files before changing either\n"),
              std::string::npos)
        << repaired.Out;
}

// A path followed by ":1" names volume 1 of a card. Only volume 1 gets the damaged diskette, so
// volume 2 must still check clean.
TEST(CliCheckTest, ChecksAndRepairsACardVolume) {
    TempDir dir;
    std::vector<std::uint8_t> card = demo::DemoCardImage();
    demo::PutVolume(card, 1, damagedDemo());
    const std::string path = dir.write("DEMO.cf", card);
    EXPECT_EQ(RunCliWith({"check", path + ":1"}).Status, 1);
    EXPECT_EQ(RunCliWith({"check", path + ":2"}).Status, 0);
    EXPECT_EQ(RunCliWith({"repair", path + ":1", "--in-place"}).Status, 1);  // no --yes
    // The refusal has to come before any write, so the whole card is compared, not just volume 1.
    EXPECT_EQ(test::ReadBytes(path), card);
    ASSERT_EQ(RunCliWith({"repair", path + ":1", "--in-place", "--yes"}).Status, 0);
    EXPECT_EQ(RunCliWith({"check", path + ":1"}).Status, 0);
}

TEST(CliConvertTest, WritesADisketteInTheContainerOutNames) {
    TempDir dir;
    const std::string dump = dir.write("demo.dsk", demo::DemoDisketteImage());
    // Said is the container text expected after the output path. The last case gives --format
    // because its extension does not say HFE.
    const struct {
        const char* Out;
        std::vector<std::string> Options;
        const char* Said;
    } cases[] = {
        {"demo.pc99", {}, "PC99 FM track dump of 360 sectors"},
        {"demo.TDF", {}, "PC99 FM track dump of 360 sectors"},
        {"demo.hfe", {}, "HFE image (FM) of 360 sectors"},
        {"demo.img", {"--format", "hfe"}, "HFE image (FM) of 360 sectors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        const std::string out = dir.file(c.Out);
        std::vector<std::string> arguments = {"convert", dump, out};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        const CliResult converted = RunCliWith(arguments);
        ASSERT_EQ(converted.Status, 0) << converted.Err;
        EXPECT_EQ(converted.Out, out + ": " + c.Said + "\n");
        // And back to a sector dump, byte for byte.
        const std::string back = dir.file(std::string(c.Out) + ".dsk");
        // The extension is appended, giving names such as demo.pc99.dsk. Replacing it would give
        // demo.dsk, the dump the next case still reads.
        ASSERT_EQ(RunCliWith({"convert", out, back}).Status, 0);
        EXPECT_EQ(test::ReadBytes(back), demo::DemoDisketteImage());
    }
    // A card volume converts as saving it does.
    const std::string card = dir.write("DEMO.cf", demo::DemoCardImage());
    ASSERT_EQ(RunCliWith({"convert", card + ":1", dir.file("volume.dsk")}).Status, 0);
    ASSERT_EQ(RunCliWith({"card", "save", card, "1", dir.file("saved.dsk")}).Status, 0);
    EXPECT_EQ(test::ReadBytes(dir.file("volume.dsk")), test::ReadBytes(dir.file("saved.dsk")));
}

TEST(CliConvertTest, RefusesWhatATrackImageCannotHoldAndSectorsItCouldNotRead) {
    TempDir dir;
    const std::string high = dir.file("high.dsk");
    // High density gives 36 sectors a track, which convert must refuse for an HFE image, leaving
    // no partial file behind.
    ASSERT_EQ(RunCliWith({"new", high, "--density", "hd", "--tracks", "80"}).Status, 0);
    const CliResult refused = RunCliWith({"convert", high, dir.file("high.hfe")});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("a diskette of 36 sectors a track"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("high.hfe")));

    // An HFE image whose sector 40 has a bad data CRC.
    const std::string spoilt =
        dir.write("spoilt.hfe", test::MakeHFE(demo::DemoDisketteImage(), 40, 1, 9, true, 40));
    const CliResult stopped = RunCliWith({"convert", spoilt, dir.file("out.dsk")});
    EXPECT_EQ(stopped.Status, 1);
    EXPECT_NE(stopped.Err.find("bad data CRC: 40"), std::string::npos) << stopped.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.dsk")));
    // The same output path is used again: the refusal above left nothing there, and --force turns
    // the bad CRC into a warning with status 0.
    const CliResult forced = RunCliWith({"convert", spoilt, dir.file("out.dsk"), "--force"});
    EXPECT_EQ(forced.Status, 0) << forced.Err;
    EXPECT_NE(forced.Err.find("warning"), std::string::npos);
}

}  // namespace
}  // namespace sw
