/*
 * Checks the way from a TI file held in memory to a PC file: the name proposed for it, the bytes
 * written, and how an older file gives way to a new one. Two tests share the sample from
 * twoSectorFile, turn its header into bytes with BuildExportHeader and hand both to
 * WriteTIFilesFile; one looks at the raw bytes, the other reads them back through OpenTIFilesFile.
 */
#include "files/tifiles_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/safe_file_writer.h"
#include "files/tifiles_reader.h"
#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TempDir;

struct NameCase {
    std::string TIName;
    std::string PCName;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << "name " << c.PCName;
}

class ProposedPCNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ProposedPCNameTest, ReplacesPunctuationAndBlanks) {
    EXPECT_EQ(ProposedPCName(GetParam().TIName), GetParam().PCName);
}

// The length is kept: "MY-FILE   " gets one underscore for the hyphen and three for the blanks.
// The signs from ; to @, the square brackets, the tilde and bytes above 0x7F pass through. A name
// with a zero byte in it needs the constructor that takes a length, as a plain literal would end
// at "A".
INSTANTIATE_TEST_SUITE_P(
    Names, ProposedPCNameTest,
    testing::Values(NameCase{"MY-FILE   ", "MY_FILE___"}, NameCase{"A.B/C:D   ", "A_B_C_D___"},
                    NameCase{"G~MOTION  ", "G~MOTION__"}, NameCase{"0123456789", "0123456789"},
                    NameCase{"ok;<=>?@[]", "ok;<=>?@[]"},
                    NameCase{std::string("\x03\x1F!\"#$%&'(", 10), "__________"},
                    // Codes 0 to 2 would cut or garble a PC file name, so they go too.
                    NameCase{std::string("A\0\x01\x02", 4), "A___"},
                    NameCase{"\xE9T\xC9", "\xE9T\xC9"}));

// Three records of 80 bytes take 240 of a sector's 256, so the header fields agree with each
// other. The two sectors differ in their fill, which makes a swapped or repeated sector visible.
TTIFile twoSectorFile() {
    TTIFile file;
    file.Name = "LETTER    ";
    file.Header.HeaderString = kTIFilesMark;
    file.Header.Sectors = 2;
    file.Header.StatusFlag = 0x80;
    file.Header.RecSize = 80;
    file.Header.RecordsPerSec = 3;
    file.Header.EOFOffset = 42;
    file.Header.RecCount = 2;
    file.SectorList.assignZeroed(2);
    file.SectorList[0].Contents.fill(0xAA);
    file.SectorList[1].Contents.fill(0x55);
    file.SectorsRead = true;
    return file;
}

// The header takes 128 bytes and each sector 256, so 128 + 2 * 256 = 640. The offsets checked are
// the first and last byte of each sector.
TEST(WriteTIFilesFileTest, WritesTheHeaderThenEveryDataSector) {
    TempDir dir;
    const TTIFile file = twoSectorFile();
    const TExportHeader header = BuildExportHeader(file.Header);
    const std::string path = dir.file("LETTER____");
    WriteTIFilesFile(path, header, file);

    const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 640u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_EQ(bytes[128], 0xAA);
    EXPECT_EQ(bytes[383], 0xAA);
    EXPECT_EQ(bytes[384], 0x55);
    EXPECT_EQ(bytes[639], 0x55);
}

TEST(WriteTIFilesFileTest, ReadsBackAsTheSameFile) {
    TempDir dir;
    const TTIFile written = twoSectorFile();
    const std::string path = dir.file("copy");
    WriteTIFilesFile(path, BuildExportHeader(written.Header), written);

    TTIDisk disk;
    TTIFile read;
    TSectorViewState view;
    ASSERT_TRUE(OpenTIFilesFile(path, disk, read, view, {}));
    EXPECT_EQ(read.Header.Sectors, written.Header.Sectors);
    EXPECT_EQ(read.Header.StatusFlag, written.Header.StatusFlag);
    EXPECT_EQ(read.Header.RecSize, written.Header.RecSize);
    EXPECT_EQ(read.Header.RecordsPerSec, written.Header.RecordsPerSec);
    EXPECT_EQ(read.Header.EOFOffset, written.Header.EOFOffset);
    EXPECT_EQ(read.Header.RecCount, written.Header.RecCount);
    ASSERT_EQ(read.SectorList.size(), 2u);
    EXPECT_EQ(read.SectorList[0].Contents, written.SectorList[0].Contents);
    EXPECT_EQ(read.SectorList[1].Contents, written.SectorList[1].Contents);
}

// The old content is longer than the new: writing over it without cutting the file would leave
// 4997 old bytes behind the three new ones.
TEST(WriteFileReplacingTest, ReplacesAnExistingFileWhole) {
    TempDir dir;
    const std::string path = dir.write("target", std::vector<std::uint8_t>(5000, 1));
    WriteFileReplacing(path, std::vector<std::uint8_t>{9, 8, 7});
    EXPECT_EQ(test::ReadBytes(path), (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left beside it";
}

// The error has to carry the name the caller gave, not that of a temporary file. The listing at
// the end covers both failures.
TEST(WriteFileReplacingTest, AFailureNamesTheFileAndLeavesNothingBehind) {
    TempDir dir;
    const std::string noFolder = dir.file("missing/out");
    try {
        WriteFileReplacing(noFolder, std::vector<std::uint8_t>{1});
        FAIL() << "no error";
    } catch (const TIoError& error) {
        EXPECT_EQ(error.fileName(), noFolder);
    }

    // A directory stands where the file should go: the rename fails and the directory,
    // with what it holds, is untouched.
    const std::filesystem::path occupied = dir.path() / "occupied";
    std::filesystem::create_directory(occupied);
    const std::string inside = (occupied / "keep").string();
    test::WriteText(inside, "precious");
    EXPECT_THROW(WriteFileReplacing(occupied.string(), std::vector<std::uint8_t>{1}), TIoError);
    EXPECT_EQ(test::ReadText(inside), "precious");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"occupied"});
}

}  // namespace
}  // namespace sw
