// Compressed CHDs as the emulator's CHD manager writes them: a hard disk laid out here, packed
// by chdman with each codec and with its default mix, unpacks to the very bytes; a codec this
// reader lacks, a damaged hunk and a disk larger than allowed are refused, saying why.
#include "packed/chd_compressed.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/hard_disk_builder.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// A disk of 4,000 sectors with text, numbers and zeros, so that every codec has work.
std::vector<std::uint8_t> sampleDisk() {
    test::THardDiskBuilder builder(4000, 2);
    for (int f = 0; f < 12; ++f) {
        test::THardDiskFile file;
        file.Sectors.assign(static_cast<std::size_t>(10 + 7 * f), SectorBytes{});
        for (std::size_t s = 0; s < file.Sectors.size(); ++s) {
            for (std::size_t b = 0; b < kSectorSize; ++b) {
                file.Sectors[s][b] = static_cast<std::uint8_t>(f % 3 == 0   ? 'A' + (s * 7 + b) % 26
                                                               : f % 3 == 1 ? (s * b) & 0xFF
                                                                            : b / 16);
            }
        }
        builder.addFile("DIR" + std::to_string(f % 3) + ".FILE" + std::to_string(f), file);
    }
    return builder.image();
}

std::string chdman() {
    return fs::exists("/usr/bin/chdman") ? "/usr/bin/chdman" : "";
}

// The disk of 4,000 sectors at `input` packed by chdman into NAME.chd with `codecs` ("" for
// its default mix: lzma, zlib, huff and flac); yields its path.
std::string packedBy(const test::TempDir& dir, const std::string& input, const std::string& name,
                     const char* codecs) {
    const std::string output = dir.file(name + ".chd");
    std::vector<std::string> arguments = {"createhd", "-i",       input, "-o",  output,
                                          "-chs",     "125,1,32", "-ss", "256", "-f"};
    if (*codecs != '\0') {
        arguments.insert(arguments.end(), {"-c", codecs});
    }
    test::RunProgram(dir, chdman(), arguments);
    return output;
}

TEST(CompressedChdTest, EachCodecUnpacksToTheDisksBytes) {
    if (chdman().empty()) {
        GTEST_SKIP() << "no chdman (package mame-tools)";
    }
    test::TempDir dir;
    const std::vector<std::uint8_t> raw = sampleDisk();
    const std::string input = dir.write("disk.raw", raw);
    for (const char* codecs : {"zlib", "lzma", "huff", "flac", ""}) {
        SCOPED_TRACE(codecs);
        const std::string output = packedBy(dir, input, std::string("disk-") + codecs, codecs);
        ASSERT_TRUE(fs::exists(output));
        const std::vector<std::uint8_t> packed = test::ReadBytes(output);
        ASSERT_TRUE(IsCompressedChd(packed));
        std::string problem;
        const std::optional<std::vector<std::uint8_t>> disk =
            DecompressChd(packed, std::size_t{1} << 30, problem);
        ASSERT_TRUE(disk) << problem;
        EXPECT_EQ(*disk, raw);
    }
}

// A change written back into a compressed CHD is what the manager checks and unpacks: its
// checksums verify, its disk extracts to the changed bytes, and changing the bytes back gives
// the first disk again. The checksums of a disk repacked unchanged are the manager's own.
TEST(CompressedChdTest, AChangeWrittenBackIsWhatTheManagerChecksAndUnpacks) {
    if (chdman().empty()) {
        GTEST_SKIP() << "no chdman (package mame-tools)";
    }
    test::TempDir dir;
    const std::vector<std::uint8_t> raw = sampleDisk();
    const std::string input = dir.write("disk.raw", raw);
    // lzma alone gives no codec to pack a changed hunk with: it is stored whole.
    for (const char* codecs : {"", "lzma"}) {
        SCOPED_TRACE(codecs);
        const std::vector<std::uint8_t> packed =
            test::ReadBytes(packedBy(dir, input, std::string("first-") + codecs, codecs));
        std::string problem;
        const std::optional<std::vector<std::uint8_t>> same =
            RecompressChd(packed, raw, std::size_t{1} << 30, problem);
        ASSERT_TRUE(same) << problem;
        EXPECT_TRUE(std::equal(packed.begin() + 64, packed.begin() + 104, same->begin() + 64));

        std::vector<std::uint8_t> changed = raw;
        std::fill_n(changed.begin() + 700 * 256, 3 * 256, 0x5A);  // inside a file's data
        std::fill_n(changed.begin() + 3000 * 256, 256, 0x00);
        changed[1] ^= 0xFF;
        const std::optional<std::vector<std::uint8_t>> rewritten =
            RecompressChd(packed, changed, std::size_t{1} << 30, problem);
        ASSERT_TRUE(rewritten) << problem;
        const std::string second = dir.write(std::string("second-") + codecs + ".chd", *rewritten);
        const test::ProgramResult verify =
            test::RunProgram(dir, chdman(), {"verify", "-i", second});
        EXPECT_EQ(verify.Status, 0) << verify.Out;
        EXPECT_NE(verify.Out.find("Overall SHA1 verification successful"), std::string::npos)
            << verify.Out;
        const std::string extracted = dir.file("extracted.raw");
        test::RunProgram(dir, chdman(), {"extracthd", "-i", second, "-o", extracted, "-f"});
        EXPECT_EQ(test::ReadBytes(extracted), changed);

        const std::optional<std::vector<std::uint8_t>> back =
            RecompressChd(*rewritten, raw, std::size_t{1} << 30, problem);
        ASSERT_TRUE(back) << problem;
        EXPECT_EQ(DecompressChd(*back, std::size_t{1} << 30, problem), raw);
        EXPECT_TRUE(std::equal(packed.begin() + 64, packed.begin() + 104, back->begin() + 64));
        EXPECT_FALSE(
            RecompressChd(packed, std::span(raw).first(1000), std::size_t{1} << 30, problem));
    }
}

TEST(CompressedChdTest, WhatItDoesNotUnpackIsRefusedSayingWhy) {
    if (chdman().empty()) {
        GTEST_SKIP() << "no chdman (package mame-tools)";
    }
    test::TempDir dir;
    const std::vector<std::uint8_t> raw = sampleDisk();
    const std::string input = dir.write("disk.raw", raw);
    const std::string zlib = packedBy(dir, input, "zlib", "zlib");
    std::string problem;
    // A codec this reader lacks, named in the header in place of zlib.
    std::vector<std::uint8_t> other = test::ReadBytes(zlib);
    std::copy_n("zstd", 4, other.begin() + 16);
    EXPECT_FALSE(DecompressChd(other, std::size_t{1} << 30, problem));
    EXPECT_NE(problem.find("zstd"), std::string::npos) << problem;
    std::vector<std::uint8_t> damaged = test::ReadBytes(zlib);
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_FALSE(DecompressChd(damaged, std::size_t{1} << 30, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(DecompressChd(test::ReadBytes(zlib), 1000, problem));
    EXPECT_NE(problem.find("more than"), std::string::npos) << problem;
}

}  // namespace
}  // namespace sw
