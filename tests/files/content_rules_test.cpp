#include "files/content_rules.h"

#include <gtest/gtest.h>

#include "files/pc_file_kind.h"
#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TempDir;

struct ContentCase {
    const char* Name;
    std::vector<std::uint8_t> FirstBytes;
    const char* FileType;
    bool Basic;
    bool Companion;
    bool TIWriter;
};

// GoogleTest finds this by argument-dependent lookup, so it must share the struct's namespace;
// otherwise a failing case prints as raw bytes.
void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.Name;
}

class ContentTestsTest : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentTestsTest, LookAtTheFirstSectorAndTheType) {
    TTIFile file;
    file.Header.FileType = GetParam().FileType;
    file.SectorList.assignZeroed(1);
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
        // Saved protected against listing: the check word negated.
        ContentCase{
            "ListProtected", {0xFF, 0xD8, 0x37, 0xD7, 0x37, 0xFF}, "IMAGE P", true, false, false},
        ContentCase{"NegatedCheckWordDiffers",
                    {0xFF, 0xD7, 0x37, 0xD7, 0x37, 0xFF},
                    "IMAGE P",
                    false,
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
    // Each type here is accepted above with a suitable first sector, so only the empty SectorList
    // can turn the answer to false.
    for (const char* type : {"IMAGE U", "IV254 U", "DV 80 U"}) {
        file.Header.FileType = type;
        EXPECT_FALSE(IsBasicFile(file) || IsCompanionFile(file) || IsTIWriterFile(file)) << type;
    }
}

TEST(ContentTestsTest, AProgramIsTestedOnlyForBasic) {
    TTIFile file;
    file.SectorList.assignZeroed(1);
    file.Header.FileType = "DV 80 U";  // a type that contradicts the program bit
    file.Header.ProgType = true;
    RunContentTests(file);
    EXPECT_TRUE(file.BasicFlag) << "an all-zero sector passes the check word";
    EXPECT_FALSE(file.TIWriterFlag);

    // A new file drops the flags and the program bit set above, so the same type is now tested as
    // data.
    file = TTIFile{};
    file.SectorList.assignZeroed(1);
    file.Header.FileType = "DV 80 U";
    RunContentTests(file);
    EXPECT_FALSE(file.BasicFlag);
    EXPECT_TRUE(file.TIWriterFlag);
}

struct BoxesCase {
    int Status;
    int RecordLength;
    bool Basic;
    bool Companion;
    bool TIWriter;
};

// The boxes follow the type text: a program image may be BASIC, INT/VAR 254 a Companion
// document, DIS/VAR 80 a TI-Writer text, protected or not; nothing else.
TEST(EnabledContentBoxesTest, FollowTheTypeText) {
    // Bit 0x01 marks a program, 0x02 internal, 0x08 protected and 0x80 variable, so 0x8A is 0x82
    // with protection. 0x81 mixes program with variable and gets no box.
    const BoxesCase cases[] = {
        {0x01, 0, true, false, false},   {0x09, 80, true, false, false},
        {0x82, 254, false, true, false}, {0x8A, 254, false, true, false},
        {0x80, 80, false, false, true},  {0x88, 80, false, false, true},
        {0x00, 80, false, false, false}, {0x80, 163, false, false, false},
        {0x82, 80, false, false, false}, {0x81, 80, false, false, false},
    };
    for (const BoxesCase& c : cases) {
        TTIFilesHeader header;
        header.StatusFlag = c.Status;
        header.RecSize = c.RecordLength;
        DecodeHeaderFlags(header);
        const TContentBoxes boxes = EnabledContentBoxes(header);
        EXPECT_EQ(boxes.Basic, c.Basic) << header.FileType;
        EXPECT_EQ(boxes.Companion, c.Companion) << header.FileType;
        EXPECT_EQ(boxes.TIWriter, c.TIWriter) << header.FileType;
    }
}

struct KindCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    TPCFileKind Kind;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.Name;
}

// The size is a minimum: a longer head is kept whole, a shorter one padded with zeros. A head
// containing a zero byte needs a std::string with an explicit length, as the 11 in the TIFiles
// row, because a plain literal would end at that zero.
std::vector<std::uint8_t> startingWith(std::string head, std::size_t size = 512) {
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.resize(std::max(size, bytes.size()), 0);
    return bytes;
}

class ClassifyPCFileTest : public testing::TestWithParam<KindCase> {};

TEST_P(ClassifyPCFileTest, TheDiskMarkWinsThenTheTIFilesMark) {
    TempDir dir;
    EXPECT_EQ(ClassifyPCFile(dir.write("file", GetParam().Bytes)), GetParam().Kind);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClassifyPCFileTest,
    testing::Values(
        KindCase{"Diskette", startingWith(std::string("DISK      \x01\x68\x09DSK", 16)),
                 TPCFileKind::Diskette},
        KindCase{"TIFiles", startingWith(std::string("\x07TIFILES\x00\x01\x80", 11)),
                 TPCFileKind::TIFiles},
        KindCase{"TIFilesOfEightBytes", startingWith("\x07TIFILES", 8), TPCFileKind::TIFiles},
        KindCase{"LowerCaseMark", startingWith("\x07tifiles"), TPCFileKind::Diskette},
        KindCase{"PlainText", std::vector<std::uint8_t>(5000, 'x'), TPCFileKind::Diskette},
        KindCase{"Empty", {}, TPCFileKind::Diskette}),
    [](const auto& info) { return info.param.Name; });

// Unlike the Empty row, where a file of no bytes still gets a kind, a path without a file throws.
TEST(ClassifyPCFileTest, AMissingFileRaisesAnError) {
    TempDir dir;
    EXPECT_THROW(ClassifyPCFile(dir.file("gone")), TIoError);
}

}  // namespace
}  // namespace sw
