// MAME's CHD container of hard disks, version 5, uncompressed: the fixtures' hard disk as the
// other tool wrote it, a container made here byte for byte as the format lays it out, and the
// containers this reader refuses, each saying why.
#include "model/chd_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/pc_file.h"
#include "support/test_support.h"

namespace sw {
namespace {

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
    }
}

void put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    put32(bytes, at, static_cast<std::uint32_t>(value >> 32));
    put32(bytes, at + 4, static_cast<std::uint32_t>(value));
}

TChdRead readerOf(const std::vector<std::uint8_t>& bytes) {
    return ChdReaderOf(bytes);
}

// A container of a disk of `hunks` hunks of 512 bytes, each hunk's bytes its number, the
// last one never written, the map after the header and the geometry after the hunks.
std::vector<std::uint8_t> madeChd(std::uint32_t hunks) {
    const std::size_t mapAt = chd::kHeaderV5;
    const std::size_t firstHunk = 2;  // the header and the map fit in hunk 0 and 1
    std::vector<std::uint8_t> bytes((firstHunk + hunks) * 512, 0);
    std::copy_n(chd::kTag, chd::kTagLength, bytes.begin());
    put32(bytes, 8, chd::kHeaderV5);
    put32(bytes, 12, 5);
    put64(bytes, chd::kLogicalBytes, std::uint64_t{hunks} * 512);
    put64(bytes, chd::kMapOffset, mapAt);
    put32(bytes, chd::kHunkBytes, 512);
    put32(bytes, chd::kUnitBytes, 256);
    for (std::uint32_t h = 0; h < hunks; ++h) {
        put32(bytes, mapAt + 4 * h, h + 1 == hunks ? 0 : static_cast<std::uint32_t>(firstHunk + h));
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((firstHunk + h) * 512), 512,
                    static_cast<std::uint8_t>(h + 1));
    }
    const std::string geometry = "CYLS:2,HEADS:1,SECS:" + std::to_string(hunks) + ",BPS:256";
    const std::size_t metaAt = bytes.size();
    bytes.resize(metaAt + chd::kMetadataHeader + geometry.size() + 1, 0);
    put32(bytes, metaAt, chd::kHardDiskMetadata);
    put32(bytes, metaAt + 4, 0x01000000 | static_cast<std::uint32_t>(geometry.size() + 1));
    std::copy(geometry.begin(), geometry.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(metaAt + chd::kMetadataHeader));
    put64(bytes, chd::kMetaOffset, metaAt);
    return bytes;
}

TEST(ChdTest, ReadsTheFixturesHardDiskAsTheOtherToolWroteIt) {
    SW_SKIP_WITHOUT_FIXTURES();
    const std::string path = (test::FixturesDir() / "harddisks" / "hfdc10flat.hd").string();
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    PcFileReader file(path);
    const TChdRead read = [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        return file.readAt(offset, out);
    };
    std::string problem;
    const std::optional<TChdHardDisk> disk = DecodeChd(read, file.size(), problem);
    ASSERT_TRUE(disk) << problem;
    // The geometry, and the 39,360 sectors the listing gives the volume.
    EXPECT_EQ(disk->Cylinders, 615);
    EXPECT_EQ(disk->Heads, 2);
    EXPECT_EQ(disk->SectorsPerTrack, 32);
    EXPECT_EQ(disk->BytesPerSector, 256);
    EXPECT_EQ(disk->LogicalBytes, std::uint64_t{39360} * 256);
    // Its first sector is the volume record: the name, then the sectors (0x99C0).
    std::vector<std::uint8_t> sector(256);
    EXPECT_EQ(ReadChdBytes(read, *disk, 0, sector), sector.size());
    EXPECT_EQ(std::string(sector.begin(), sector.begin() + 10), "HFDCFLAT  ");
    EXPECT_EQ(sector[10], 0x99);
    EXPECT_EQ(sector[11], 0xC0);
}

TEST(ChdTest, ReadsAcrossHunksAndGivesZerosForHunksNeverWritten) {
    const std::vector<std::uint8_t> bytes = madeChd(4);
    std::string problem;
    const std::optional<TChdHardDisk> disk = DecodeChd(readerOf(bytes), bytes.size(), problem);
    ASSERT_TRUE(disk) << problem;
    EXPECT_EQ(disk->SectorsPerTrack, 4);
    std::vector<std::uint8_t> out(700);
    EXPECT_EQ(ReadChdBytes(readerOf(bytes), *disk, 400, out), 700u);
    EXPECT_EQ(out[0], 1);  // hunk 0
    EXPECT_EQ(out[111], 1);
    EXPECT_EQ(out[112], 2);  // hunk 1 from its first byte
    EXPECT_EQ(out[623], 2);
    EXPECT_EQ(out[624], 3);  // hunk 2
    std::vector<std::uint8_t> last(600, 0xEE);
    EXPECT_EQ(ReadChdBytes(readerOf(bytes), *disk, 3 * 512, last), 512u);
    EXPECT_EQ(last, std::vector<std::uint8_t>(600, 0));  // never written, and past the end
}

TEST(ChdTest, RefusesWhatItDoesNotReadSayingWhy) {
    const std::vector<std::uint8_t> good = madeChd(4);
    const auto with = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        std::string Problem;
    } cases[] = {
        {"another version", with([](auto& b) { put32(b, 12, 4); }),
         "a CHD of version 4; only version 5 is read"},
        {"compressed hunks", with([](auto& b) {
             put32(b, chd::kCompressors, 0x7A6C6962);
             put32(b, chd::kCompressors + 4, 0x6C7A6D61);
         }),
         "its hunks are compressed (zlib, lzma): only uncompressed CHDs are read"},
        {"no hunk size", with([](auto& b) { put32(b, chd::kHunkBytes, 0); }),
         "its hunk size (0 bytes) is none a CHD has"},
        {"a map past the end",
         with([](auto& b) { put64(b, chd::kLogicalBytes, std::uint64_t{1} << 40); }),
         "its hunk map reaches past the end of the file"},
        {"a header cut short", {good.begin(), good.begin() + 40}, "its CHD header is cut short"},
        {"no tag", std::vector<std::uint8_t>(200, 0), "no CHD header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::string problem;
        EXPECT_FALSE(DecodeChd(readerOf(c.Bytes), c.Bytes.size(), problem));
        EXPECT_EQ(problem, c.Problem);
    }
}

// Writing keeps the container: a hunk the map holds is written in its place, one never written
// is added after the file's end, and writing the old bytes back drops that hunk again. On the
// fixtures' disk (the other tool's, its hunks on hunk boundaries) that gives back the very
// file; a size not the disk's is refused.
TEST(ChdTest, RewritingKeepsTheContainerAndAnUndoGivesTheFileBack) {
    const std::vector<std::uint8_t> made = madeChd(4);
    std::string problem;
    const std::optional<TChdHardDisk> disk = DecodeChd(readerOf(made), made.size(), problem);
    ASSERT_TRUE(disk) << problem;
    std::vector<std::uint8_t> logical(disk->LogicalBytes);
    ReadChdBytes(readerOf(made), *disk, 0, logical);
    std::vector<std::uint8_t> changed = logical;
    changed[512 + 7] = 0xAB;      // hunk 1, held
    changed[3 * 512 + 9] = 0xCD;  // hunk 3, never written
    const std::optional<std::vector<std::uint8_t>> written =
        RewriteChd(made, *disk, changed, problem);
    ASSERT_TRUE(written) << problem;
    EXPECT_EQ(written->size(), (made.size() + 511) / 512 * 512 + 512);
    const std::optional<TChdHardDisk> again =
        DecodeChd(readerOf(*written), written->size(), problem);
    ASSERT_TRUE(again) << problem;
    std::vector<std::uint8_t> read(again->LogicalBytes);
    ReadChdBytes(readerOf(*written), *again, 0, read);
    EXPECT_EQ(read, changed);
    EXPECT_EQ(again->SectorsPerTrack, 4);  // the metadata where it was
    EXPECT_FALSE(RewriteChd(made, *disk, std::vector<std::uint8_t>(10), problem));
    EXPECT_NE(problem.find("size"), std::string::npos);

    SW_SKIP_WITHOUT_FIXTURES();
    const std::string path = (test::FixturesDir() / "harddisks" / "hfdc10flat.hd").string();
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    const std::vector<std::uint8_t> theirs = test::ReadBytes(path);
    const std::optional<TChdHardDisk> fixture = DecodeChd(readerOf(theirs), theirs.size(), problem);
    ASSERT_TRUE(fixture) << problem;
    std::vector<std::uint8_t> before(fixture->LogicalBytes);
    ReadChdBytes(readerOf(theirs), *fixture, 0, before);
    std::vector<std::uint8_t> after = before;
    std::fill_n(after.begin() + 30000 * 256, 256, std::uint8_t{0x5A});  // far past the files
    const std::optional<std::vector<std::uint8_t>> grown =
        RewriteChd(theirs, *fixture, after, problem);
    ASSERT_TRUE(grown) << problem;
    EXPECT_EQ(grown->size(), theirs.size() + fixture->HunkBytes);
    const std::optional<TChdHardDisk> grownDisk =
        DecodeChd(readerOf(*grown), grown->size(), problem);
    ASSERT_TRUE(grownDisk) << problem;
    const std::optional<std::vector<std::uint8_t>> undone =
        RewriteChd(*grown, *grownDisk, before, problem);
    ASSERT_TRUE(undone) << problem;
    EXPECT_EQ(*undone, theirs);
}

}  // namespace
}  // namespace sw
