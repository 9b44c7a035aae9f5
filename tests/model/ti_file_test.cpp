#include "model/ti_file.h"

#include <gtest/gtest.h>

#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TempDir;

// A length byte and the letters TIFILES form the mark. Then come the sectors (0x00, 0x02, high
// byte first), status 0x80, 3 records per sector, end offset 0x2A = 42, record size 0x50 = 80 and
// the record count (0x05, 0x00, low byte first).
const std::vector<std::uint8_t> kDV80Header = {0x07, 0x54, 0x49, 0x46, 0x49, 0x4C, 0x45, 0x53,
                                               0x00, 0x02, 0x80, 0x03, 0x2A, 0x50, 0x05, 0x00};

TEST(TIFilesHeaderTest, DecodesTheSixteenHeaderBytes) {
    TTIFilesHeader header;
    TSectorViewState view;
    ASSERT_TRUE(DecodeTIFilesHeader(kDV80Header, header));
    EXPECT_EQ(header.HeaderString, kTIFilesMark);
    EXPECT_EQ(header.Sectors, 2);
    EXPECT_EQ(header.StatusFlag, 0x80);
    EXPECT_EQ(header.RecordsPerSec, 3);
    EXPECT_EQ(header.EOFOffset, 42);
    EXPECT_EQ(header.RecSize, 80);
    EXPECT_EQ(header.RecCount, 5);
    EXPECT_EQ(header.FileType, "DV 80 U");
    EXPECT_EQ(header.DataSize, "VAR");
    EXPECT_EQ(header.DataType, "DIS");
    EXPECT_FALSE(header.ProgType);
    EXPECT_FALSE(header.ProtectBit);
}

// FileType is looked up by the whole status, while the other attributes each follow one bit: 0x01
// program, 0x08 protected, 0x80 VAR instead of FIX, 0x02 INT instead of DIS.
struct FlagsCase {
    int Status;
    int RecSize;
    const char* FileType;
    bool Program;
    bool Protected;
    const char* DataSize;
    const char* DataType;
};

void PrintTo(const FlagsCase& c, std::ostream* os) {
    *os << "status " << c.Status;
}

class DecodeHeaderFlagsTest : public testing::TestWithParam<FlagsCase> {};

TEST_P(DecodeHeaderFlagsTest, DerivesTheAttributesFromTheStatus) {
    TTIFilesHeader header;
    header.StatusFlag = GetParam().Status;
    header.RecSize = GetParam().RecSize;
    DecodeHeaderFlags(header);
    EXPECT_EQ(header.FileType, GetParam().FileType);
    EXPECT_EQ(header.ProgType, GetParam().Program);
    EXPECT_EQ(header.ProtectBit, GetParam().Protected);
    EXPECT_EQ(header.DataSize, GetParam().DataSize);
    EXPECT_EQ(header.DataType, GetParam().DataType);
}

// 0x8A is 0x80 + 0x08 + 0x02, hence variable, protected and internal. 0x83 is 0x80 + 0x02 + 0x01:
// its type text is empty, yet it reads as a program with VAR and INT.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DecodeHeaderFlagsTest,
    testing::Values(FlagsCase{0x09, 0, "IMAGE P", true, true, "FIX", "DIS"},
                    FlagsCase{0x8A, 254, "IV254 P", false, true, "VAR", "INT"},
                    FlagsCase{0x00, 128, "DF128 U", false, false, "FIX", "DIS"},
                    // Bits outside the type table still set the attributes they carry.
                    FlagsCase{0x83, 80, "", true, false, "VAR", "INT"}));

TEST(TIFilesHeaderTest, OnlyTheExactMarkMatches) {
    std::vector<std::uint8_t> lower = kDV80Header;
    std::copy_n("tifiles", 7, lower.begin() + 1);
    const std::vector<std::vector<std::uint8_t>> rejected = {
        lower,
        {0x07, 'T', 'I', 'F', 'I', 'L', 'E'},  // seven bytes
        {},
        std::vector<std::uint8_t>(16, 0),
    };
    for (const auto& probe : rejected) {
        TTIFilesHeader header;
        header.Sectors = 9;
        TSectorViewState view;
        EXPECT_FALSE(DecodeTIFilesHeader(probe, header));
        EXPECT_EQ(header.Sectors, 9) << "no other field changes without the mark";
        EXPECT_FALSE(view.FileSectorsShown);
    }
}

TEST(TIFilesHeaderTest, AShortHeaderDecodesMissingBytesAsZero) {
    TempDir dir;
    TTIFilesHeader header;
    ASSERT_TRUE(ReadTIFilesHeader(dir.write("full", kDV80Header), header));

    const std::vector<std::uint8_t> tenBytes(kDV80Header.begin(), kDV80Header.begin() + 10);
    THeaderProbe probe;
    ASSERT_TRUE(ReadTIFilesHeader(dir.write("short", tenBytes), header, &probe));
    EXPECT_EQ(header.Sectors, 2);
    EXPECT_EQ(header.StatusFlag, 0) << "bytes the file lacks are not left from the earlier probe";
    EXPECT_EQ(header.RecordsPerSec, 0);
    EXPECT_EQ(header.EOFOffset, 0);
    EXPECT_EQ(header.RecSize, 0);
    EXPECT_EQ(header.RecCount, 0);
    EXPECT_EQ(header.FileType, "DF  0 U");
    EXPECT_EQ(probe[9], 0x02);
    EXPECT_EQ(probe[10], 0x00);
}

TEST(TIFilesHeaderTest, AnUnreadableFileRaisesAnErrorNamingIt) {
    TempDir dir;
    TTIFilesHeader header;
    EXPECT_THROW(ReadTIFilesHeader(dir.file("missing"), header), TIoError);
    EXPECT_THROW(ReadTIFilesHeader(dir.path().string(), header), TIoError);
}

TEST(ExportHeaderTest, WritesTheFieldsInTheirByteOrder) {
    TTIFilesHeader header;
    header.Sectors = 0x0123;
    header.StatusFlag = 0x82;
    header.RecordsPerSec = 1;
    header.EOFOffset = 0x33;
    header.RecSize = 254;
    header.RecCount = 0x0456;
    const TExportHeader bytes = BuildExportHeader(header);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16),
              (std::vector<std::uint8_t>{0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S', 0x01, 0x23, 0x82,
                                         0x01, 0x33, 0xFE, 0x56, 0x04}));
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 16, bytes.end(), [](std::uint8_t b) { return b == 0; }));

    TTIFilesHeader readBack;
    ASSERT_TRUE(DecodeTIFilesHeader(bytes, readBack));
    EXPECT_EQ(readBack.Sectors, header.Sectors);
    EXPECT_EQ(readBack.StatusFlag, header.StatusFlag);
    EXPECT_EQ(readBack.RecordsPerSec, header.RecordsPerSec);
    EXPECT_EQ(readBack.EOFOffset, header.EOFOffset);
    EXPECT_EQ(readBack.RecSize, header.RecSize);
    EXPECT_EQ(readBack.RecCount, header.RecCount);
}

TEST(MakeTIFilesHeaderTest, TakesTheFieldsOfTheDescriptorRecord) {
    TTIFileDescriptorRecord record;
    record.SectorCount = 4;
    record.StatusFlag = 0x88;
    record.Recordlength = 163;
    record.RecordsPerSector = 1;
    record.LastByteInLastSector = 200;
    record.NumberRecordsSectors = 4;
    TTIFile file;
    TSectorViewState view;
    MakeTIFilesHeader(record, file);
    EXPECT_TRUE(file.Header.hasMark());
    EXPECT_EQ(file.Header.Sectors, 4);
    EXPECT_EQ(file.Header.FileType, "DV163 P");
    EXPECT_TRUE(file.Header.ProtectBit);
    EXPECT_EQ(file.Header.DataSize, "VAR");
    EXPECT_EQ(file.Header.RecordsPerSec, 1);
    EXPECT_EQ(file.Header.EOFOffset, 200);
    EXPECT_EQ(file.Header.RecCount, 4);
}

TEST(ClearCurrentFileTest, LeavesTheResetFile) {
    TTIFile file;
    file.Name = "X";
    file.PCName = "y";
    file.Header.HeaderString = kTIFilesMark;
    file.Header.Sectors = 3;
    file.Header.DataSize = "VAR";
    file.SectorList.assignZeroed(3);
    file.StandAlone = file.SectorsRead = file.BasicFlag = file.FormattedFlag = true;
    TSectorViewState view;
    view.FileSectorsShown = true;

    ClearCurrentFile(file, view);
    // The reset text has the length of a real mark, eight bytes: 0x07 and seven characters, of
    // which two are spaces.
    EXPECT_EQ(file.Header.HeaderString, std::string("\x07NOT  TI", 8));
    EXPECT_EQ(file.Header.Sectors, 0);
    EXPECT_TRUE(file.Header.DataSize.empty());
    EXPECT_TRUE(file.Header.DataType.empty());
    EXPECT_TRUE(file.Name.empty());
    EXPECT_TRUE(file.PCName.empty());
    EXPECT_TRUE(file.SectorList.empty());
    EXPECT_FALSE(file.StandAlone || file.SectorsRead || file.BasicFlag || file.FormattedFlag);
    EXPECT_FALSE(view.FileSectorsShown);
}

// Headers other tools write: the length byte 8, no fields past byte 16, the 0xCA filler of
// old tools, and the extended fields.
TEST(TIFilesHeaderTest, DecodesTheHeadersOtherToolsWrite) {
    std::vector<std::uint8_t> extended(128, 0);
    std::copy(kDV80Header.begin(), kDV80Header.end(), extended.begin());
    std::copy_n("HELLO     ", 10, extended.begin() + 16);
    const std::uint8_t fields[] = {0xFF, 0xFF, 0x23, 0x18, 0x35, 0x8F, 0x6B, 0x40, 0xB0, 0x6E};
    std::copy(std::begin(fields), std::end(fields), extended.begin() + 28);
    std::vector<std::uint8_t> eight = extended;
    eight[0] = 0x08;
    std::vector<std::uint8_t> filler(128, 0xCA);
    std::copy(kDV80Header.begin(), kDV80Header.end(), filler.begin());
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::vector<THeaderField> Fields;
    } cases[] = {
        {"extended",
         extended,
         {{"stored name", "HELLO     "},
          {"extended flags", "0xFFFF"},
          {"created", "2026-12-15 04:24:48"},
          {"updated", "1988-03-14 13:26:00"}}},
        {"length byte 8",
         eight,
         {{"stored name", "HELLO     "},
          {"extended flags", "0xFFFF"},
          {"created", "2026-12-15 04:24:48"},
          {"updated", "1988-03-14 13:26:00"}}},
        {"sixteen bytes", kDV80Header, {}},
        {"zeros after sixteen",
         std::vector<std::uint8_t>(kDV80Header.begin(), kDV80Header.end()),
         {}},
        {"0xCA filler", filler, {}},
    };
    for (const auto& c : cases) {
        TTIFilesHeader header;
        ASSERT_TRUE(DecodeTIFilesHeader(c.Bytes, header)) << c.Name;
        EXPECT_TRUE(header.hasMark()) << c.Name;
        EXPECT_EQ(header.FileType, "DV 80 U") << c.Name;
        EXPECT_EQ(header.Sectors, 2) << c.Name;
        const std::vector<THeaderField> got = ExtendedHeaderFields(header);
        ASSERT_EQ(got.size(), c.Fields.size()) << c.Name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Label, c.Fields[i].Label) << c.Name;
            EXPECT_EQ(got[i].Value, c.Fields[i].Value) << c.Name;
        }
    }
}

// The high word is the time, with hour, minute and two-second units in 5, 6 and 5 bits; the low
// word is the date, with year, month and day in 7, 4 and 5. 0x2318 gives 4, 24 and 24 * 2 = 48,
// and 0x358F gives 26, 12 and 15. A value of zero means no stamp and gives an empty text, while a
// part out of range makes both words appear in hex.
TEST(TIFilesHeaderTest, TimeStampsReadAsDatesOrAsTheirWords) {
    const struct {
        std::uint32_t Packed;
        const char* Text;
    } cases[] = {
        {0, ""},
        {0x2318358F, "2026-12-15 04:24:48"},
        // Two-digit years before 80 are this century's.
        {0xBF7D9F9F, "2079-12-31 23:59:58"},
        {0x0000A021, "1980-01-01 00:00:00"},
        {0x00000021, "2000-01-01 00:00:00"},
        {0xBF7D9FBF, "0xBF7D 0x9FBF (not a date)"},  // month 13
        {0xC0000021, "0xC000 0x0021 (not a date)"},  // hour 24
        {0x00000020, "0x0000 0x0020 (not a date)"},  // day 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeStampText(c.Packed), c.Text) << std::hex << c.Packed;
    }
}

}  // namespace
}  // namespace sw
