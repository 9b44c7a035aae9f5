#include "model/containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "edit/writable_diskette.h"
#include "model/disk_loader.h"
#include "model/hfe_image.h"
#include "model/image_sources.h"
#include "model/track_dump.h"
#include "support/test_support.h"

namespace sw {
namespace {

// A diskette of `shape` whose every sector holds bytes of its own (files of distinct bytes
// fill most of it), so that a sector put in the wrong place shows.
std::vector<std::uint8_t> filledImage(const TTrackShape& shape) {
    TWritableDiskette diskette = TWritableDiskette::Blank(
        TGeometry::of(shape.Sides, shape.Tracks, shape.fm() ? 1 : 2), "SHAPES");
    for (int f = 0; f < 6; ++f) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(shape.sectors() / 8) * 256);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256 + f);
        }
        diskette.addFile("F" + std::to_string(f), ProgramFile(bytes));
    }
    return diskette.image();
}

struct TShapeCase {
    const char* Name;
    TTrackShape Shape;
};

const TShapeCase kShapes[] = {
    {"SSSD", {1, 40, 9}},  {"DSSD", {2, 40, 9}},    {"SSDD", {1, 40, 18}},
    {"DSDD", {2, 40, 18}}, {"DSDD80", {2, 80, 18}}, {"DSSD80", {2, 80, 9}},
};

class ContainerRoundTripTest : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(ContainerRoundTripTest, TrackDumpAndHfeGiveBackTheSameSectors) {
    const TTrackShape shape = GetParam().Shape;
    const std::vector<std::uint8_t> image = filledImage(shape);
    ASSERT_EQ(image.size(), static_cast<std::size_t>(shape.sectors()) * 256);

    const std::vector<std::uint8_t> pc99 = EncodePC99(image, shape);
    EXPECT_EQ(pc99.size(), static_cast<std::size_t>(shape.Sides * shape.Tracks) *
                               (shape.fm() ? kPC99FMTrackBytes : kPC99MFMTrackBytes));
    EXPECT_TRUE(LooksLikePC99(pc99, pc99.size()));
    const std::optional<TDecodedDiskette> fromPC99 = DecodePC99(pc99);
    ASSERT_TRUE(fromPC99.has_value());
    EXPECT_EQ(fromPC99->Image, image);
    EXPECT_EQ(DescribeDecodingProblems(*fromPC99), "");

    const std::vector<std::uint8_t> hfe = EncodeHFE(image, shape);
    EXPECT_EQ(HfeKindOf(hfe), THfeKind::Version1);
    std::string problem;
    const std::optional<TDecodedDiskette> fromHFE = DecodeHFE(hfe, problem);
    ASSERT_TRUE(fromHFE.has_value()) << problem;
    EXPECT_EQ(fromHFE->Image, image);
    EXPECT_EQ(DescribeDecodingProblems(*fromHFE), "");  // every CRC right
    EXPECT_EQ(fromHFE->Sides, shape.Sides);
    EXPECT_EQ(fromHFE->TracksPerSide, shape.Tracks);

    // Loaded from files, each diskette knows its container as a value, whatever it is called.
    test::TempDir dir;
    for (const auto& [name, bytes, kind] : {std::tuple{"d.dsk", image, TContainer::SectorDump},
                                            std::tuple{"d.pc99", pc99, TContainer::PC99},
                                            std::tuple{"d.hfe", hfe, TContainer::HFE}}) {
        TTIDisk disk;
        ASSERT_TRUE(ReadImageFile(dir.write(name, bytes), disk, {})) << name;
        EXPECT_EQ(disk.ContainerKind, kind) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ContainerRoundTripTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ContainerWriterTest, TheShapeComesFromTheVolumeRecord) {
    const struct {
        TGeometry Geometry;
        bool Fits;
    } cases[] = {{TGeometry::of(1, 40, 1), true},
                 {TGeometry::of(2, 80, 2), true},
                 {TGeometry::of(2, 80, 3), false}};  // high density: no track image holds it
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> image = TWritableDiskette::Blank(c.Geometry, "X").image();
        TMemoryImageSource source(image);
        TTIDisk disk;
        ASSERT_TRUE(LoadDiskette(source, disk, {}));
        std::string problem;
        const std::optional<TTrackShape> shape = TrackShapeOf(disk, problem);
        EXPECT_EQ(shape.has_value(), c.Fits) << problem;
        if (shape) {
            EXPECT_EQ(shape->sectors(), c.Geometry.sectors());
        }
    }
    EXPECT_EQ(ContainerForName("a/b.PC99"), TContainer::PC99);
    EXPECT_EQ(ContainerForName("b.tdf"), TContainer::PC99);
    EXPECT_EQ(ContainerForName("b.Hfe"), TContainer::HFE);
    EXPECT_EQ(ContainerForName("b.dsk"), TContainer::SectorDump);
    EXPECT_EQ(ContainerForName("noextension"), TContainer::SectorDump);
}

// Every container's row answers for it alike: its name on the command line, each extension,
// its description and the save dialog's filter.
TEST(ContainerWriterTest, EveryContainerIsOneRowOfTheTable) {
    for (const TContainerFormat& format : ContainerFormats()) {
        SCOPED_TRACE(format.Name);
        EXPECT_EQ(ContainerNamed(format.Name), format.Kind);
        EXPECT_EQ(&ContainerFormatOf(format.Kind), &format);
        for (const char* extension : format.Extensions) {
            EXPECT_EQ(ContainerForName(std::string("a/b.") + extension), format.Kind) << extension;
        }
        EXPECT_EQ(ContainerDescription(format.Kind, true), format.FmDescription);
        EXPECT_EQ(format.Encode == nullptr, format.Kind == TContainer::SectorDump);
    }
    // Each container knows its own files by their first bytes and no other container's; a
    // sector dump is what none of them claims.
    const TTrackShape shape{2, 40, 9};
    const std::vector<std::uint8_t> image = filledImage(shape);
    for (const TContainerFormat& written : ContainerFormats()) {
        const std::vector<std::uint8_t> file =
            written.Encode == nullptr ? image : written.Encode(image, shape);
        const std::span<const std::uint8_t> head =
            std::span(file).first(std::min(file.size(), kIdentifyBytes));
        for (const TContainerFormat& reader : ContainerFormats()) {
            if (reader.Identify != nullptr) {
                EXPECT_EQ(reader.Identify(head, file.size()), &reader == &written)
                    << reader.Name << " reading " << written.Name;
            }
        }
    }
    EXPECT_EQ(ContainerNamed("zip"), std::nullopt);
    EXPECT_EQ(ContainerFilter(),
              "Sector dump|*.dsk|PC99 track dump|*.pc99|HFE image|*.hfe|All Files|*.*");
}

// The containers other tools wrote: taken to a sector dump and written again, they come out
// byte for byte as the other tools wrote them, and decode to the same sectors.
TEST(ContainerFixturesTest, OtherToolsImagesComeBackTheSame) {
    SW_SKIP_WITHOUT_FIXTURES();
    const auto formats = test::FixturesDir() / "formats";
    for (const char* name : {"laro", "060715XB27"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> theirDump =
            test::ReadBytes((formats / (std::string(name) + ".pc99")).string());
        const std::vector<std::uint8_t> theirHfe =
            test::ReadBytes((formats / (std::string(name) + ".hfe")).string());
        std::string problem;
        const std::optional<TDecodedDiskette> decoded = DecodePC99(theirDump);
        ASSERT_TRUE(decoded.has_value());
        const TTrackShape shape{decoded->Sides, decoded->TracksPerSide, decoded->SectorsPerTrack};
        const std::vector<std::uint8_t> ours = EncodePC99(decoded->Image, shape);
        ASSERT_EQ(ours.size(), theirDump.size());
        EXPECT_TRUE(ours == theirDump);
        const std::optional<TDecodedDiskette> again = DecodePC99(ours);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->Image, decoded->Image);

        const std::vector<std::uint8_t> hfe = EncodeHFE(decoded->Image, shape);
        const std::optional<TDecodedDiskette> fromOurs = DecodeHFE(hfe, problem);
        const std::optional<TDecodedDiskette> fromTheirs = DecodeHFE(theirHfe, problem);
        ASSERT_TRUE(fromOurs.has_value() && fromTheirs.has_value()) << problem;
        EXPECT_EQ(fromOurs->Image, fromTheirs->Image);
        ASSERT_EQ(hfe.size(), theirHfe.size());
        const auto differs = std::mismatch(hfe.begin(), hfe.end(), theirHfe.begin());
        EXPECT_TRUE(differs.first == hfe.end())
            << "first difference at byte " << (differs.first - hfe.begin());
    }
}

}  // namespace
}  // namespace sw
