#include "files/tifiles_reader.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "files/pc_file_kind.h"
#include "files/tifiles_export.h"
#include "model/io_error.h"
#include "support/test_support.h"
#include "support/v9t9_writer.h"

namespace sw {
namespace {

using test::TellemLog;
using test::TempDir;

// A TIFILES file whose header announces `announced` sectors and which holds `present`
// sectors of data, sector n filled with n + 1.
std::vector<std::uint8_t> tifilesBytes(int announced, int present, int status = 0x80) {
    // The header depends on `announced` alone and the loop on `present` alone, so a test can make
    // the two disagree. The fill is cut to a byte: sector 254 holds 255 and sector 255 holds 0.
    TTIFilesHeader header;
    header.Sectors = announced;
    header.StatusFlag = status;
    header.RecSize = 80;
    const TExportHeader head = BuildExportHeader(header);
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    for (int n = 0; n < present; ++n) {
        bytes.insert(bytes.end(), 256, static_cast<std::uint8_t>(n + 1));
    }
    return bytes;
}

// GoogleTest makes a new fixture for each test, so nothing read or logged in one test reaches the
// next. Within a test, a second open would add to the same log and meet the file left by the
// first.
class OpenTIFilesFileTest : public testing::Test {
protected:
    bool open(const std::string& path) {
        return OpenTIFilesFile(path, m_disk, m_file, m_view, m_log.sink());
    }

    TempDir m_dir;
    TTIDisk m_disk;
    TTIFile m_file;
    TSectorViewState m_view;
    TellemLog m_log;
};

// The texts count sectors from 1, but LastSector is an index, so two sectors end at "...2" and at
// LastSector 1. EndOffset is one past the last byte read, 256 for a full sector.
TEST_F(OpenTIFilesFileTest, ReadsEveryAnnouncedSectorAndStandsAlone) {
    const std::string path = m_dir.write("letter", tifilesBytes(2, 2));
    ASSERT_TRUE(open(path));
    EXPECT_EQ(m_log.Texts, (std::vector<std::string>{"", path, "Reading TI Sector #...1",
                                                     "Reading TI Sector #...2", "Read 2 Sectors",
                                                     "TIFILES PC File in memory"}));
    EXPECT_TRUE(m_file.Name.empty());
    EXPECT_EQ(m_file.PCName, path);
    EXPECT_TRUE(m_file.StandAlone);
    EXPECT_TRUE(m_file.SectorsRead);
    EXPECT_TRUE(m_file.TIWriterFlag);
    ASSERT_EQ(m_file.SectorList.size(), 2u);
    EXPECT_EQ(m_file.SectorList[1].Contents[255], 2);
    EXPECT_EQ(m_file.SectorList[1].EndOffset, 256);
    EXPECT_TRUE(m_view.FileSectorsShown);
    EXPECT_FALSE(m_view.DiskSectorsShown);
    EXPECT_EQ(m_view.LastSector, 1);
}

// The stages come between the status texts, in the order the window shows them, and the
// diskette that was loaded is gone.
TEST_F(OpenTIFilesFileTest, ReportsEachStageBetweenItsTexts) {
    // These values stand for an earlier diskette, so that the reset can be seen at all.
    m_disk.Info.Diskname = "EARLIER   ";
    m_disk.SectorsRead = true;
    std::vector<std::string> events;
    TFileStages stages;
    // The callback looks at the disk at the moment it is called: "NO TI DISK" in the event proves
    // that the reset comes before Cleared, not after it.
    stages.Cleared = [&] { events.push_back("[cleared]" + m_disk.Info.Diskname); };
    stages.HeaderDecoded = [&](std::span<const std::uint8_t> probe) {
        events.push_back("[header of " + std::to_string(probe.size()) + "]");
    };
    // Each of these two stages has to run before the flag it looks at is set: ContentTested before
    // SectorsRead, and the SectorsRead stage before StandAlone. A flag set too early would put
    // "[late]" among the events.
    stages.ContentTested = [&] { events.push_back(m_file.SectorsRead ? "[late]" : "[tested]"); };
    stages.SectorsRead = [&] { events.push_back(m_file.StandAlone ? "[late]" : "[read]"); };
    const Tellem tellem = [&](const std::string& text) { events.push_back(text); };

    const std::string letter = m_dir.write("letter", tifilesBytes(1, 1));
    ASSERT_TRUE(OpenTIFilesFile(letter, m_disk, m_file, m_view, tellem, stages));
    EXPECT_EQ(events,
              (std::vector<std::string>{"", "[cleared]NO TI DISK", "[header of 16]", letter,
                                        "Reading TI Sector #...1", "[tested]", "Read 1 Sectors",
                                        "[read]", "TIFILES PC File in memory"}));
    EXPECT_FALSE(m_disk.SectorsRead);

    // The same stages serve a file without the mark: the disk is still cleared and the header
    // stage still runs, but with an empty probe, and the two later stages are not reached.
    events.clear();
    const std::string plain = m_dir.write("plain", std::vector<std::uint8_t>(300, 'x'));
    EXPECT_FALSE(OpenTIFilesFile(plain, m_disk, m_file, m_view, tellem, stages));
    EXPECT_EQ(events, (std::vector<std::string>{"", "[cleared]NO TI DISK", "[header of 0]", plain,
                                                "  Not a TI File?"}));
}

// Two sectors make 128 + 512 = 640 bytes; without the last 56, the second sector keeps 256 - 56 =
// 200. It is in the list, with zeros from offset 200 on, but SectorsHeld counts complete sectors
// and stays at 1.
TEST_F(OpenTIFilesFileTest, MissingDataReadsAsZeroSectors) {
    std::vector<std::uint8_t> bytes = tifilesBytes(5, 2);
    bytes.resize(bytes.size() - 56);
    ASSERT_TRUE(open(m_dir.write("short", bytes)));
    // The header's claim stands; the list holds what the file has, its last sector cut short.
    EXPECT_EQ(m_file.Header.Sectors, 5);
    ASSERT_EQ(m_file.SectorList.size(), 2u);
    EXPECT_EQ(m_file.SectorsHeld, 1);
    EXPECT_EQ(m_file.SectorList[1].EndOffset, 200);
    EXPECT_EQ(m_file.SectorList[1].Contents[199], 2);
    EXPECT_EQ(m_file.SectorList[1].Contents[200], 0);
    // The closing "in memory" text comes last, so the count stands one before it. It repeats the
    // header's 5, not the two sectors found.
    EXPECT_EQ(m_log.Texts[m_log.Texts.size() - 2], "Read 5 Sectors");
    // Saved again, the missing sectors are zeros: the file has the length its header states.
    EXPECT_EQ(TIFilesBytes(BuildExportHeader(m_file.Header), m_file).size(), 128u + 5 * 256);
}

// A header claiming far more sectors than follow it costs no more than what follows.
TEST_F(OpenTIFilesFileTest, AnOverlargeClaimKeepsOnlyWhatTheFileHas) {
    // Taken at its word, the header would call for 65535 * 256 bytes, nearly 16 MB, for a file of
    // 640 bytes.
    ASSERT_TRUE(open(m_dir.write("claims", tifilesBytes(65535, 2))));
    EXPECT_EQ(m_file.Header.Sectors, 65535);
    EXPECT_EQ(m_file.SectorList.size(), 2u);
    EXPECT_EQ(m_file.SectorsHeld, 2);
}

// A refused file still leaves its traces: the first eight bytes stay in HeaderString and the path
// in PCName. Callers therefore have to go by the result or the flags, not by whether these fields
// are filled.
TEST_F(OpenTIFilesFileTest, APlainFileIsNotATIFile) {
    const std::string path = m_dir.write(
        "notes.txt",
        std::vector<std::uint8_t>{'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd'});
    EXPECT_FALSE(open(path));
    EXPECT_EQ(m_log.Texts.back(), "  Not a TI File?");
    EXPECT_EQ(m_file.Header.HeaderString, "Hello, w");
    EXPECT_EQ(m_file.PCName, path);
    EXPECT_TRUE(m_file.SectorList.empty());
    EXPECT_FALSE(m_file.SectorsRead || m_file.StandAlone);
}

// The mark is there, but 100 bytes are too few for the 128 of a header. This is reported with a
// text of its own, apart from the one for a file without the mark.
TEST_F(OpenTIFilesFileTest, AHeaderCutShortIsAnError) {
    std::vector<std::uint8_t> bytes = tifilesBytes(1, 0);
    bytes.resize(100);
    EXPECT_FALSE(open(m_dir.write("cut", bytes)));
    EXPECT_EQ(m_log.Texts.back(), "Error Reading TI Header");
    EXPECT_FALSE(m_file.SectorsRead);
    EXPECT_FALSE(m_file.StandAlone);
}

// No sectors is a success, not a failure. LastSector is the count less one, so -1 here, and code
// that uses it as an index has to allow for that.
TEST_F(OpenTIFilesFileTest, AFileOfNoSectorsIsReadAndMatchesNoFormatter) {
    ASSERT_TRUE(open(m_dir.write("empty", tifilesBytes(0, 0))));
    EXPECT_TRUE(m_file.SectorList.empty());
    EXPECT_EQ(m_log.Texts[m_log.Texts.size() - 2], "Read 0 Sectors");
    EXPECT_FALSE(m_file.TIWriterFlag);
    EXPECT_EQ(m_view.LastSector, -1);
}

// A file that can't be opened throws instead of returning false, and by then the previous file has
// already been cleared from m_file.
TEST_F(OpenTIFilesFileTest, AMissingFileRaisesAnErrorAfterTheReset) {
    m_file.Name = "OLD";
    EXPECT_THROW(open(m_dir.file("gone")), TIoError);
    EXPECT_TRUE(m_file.Name.empty());
}

// The PC file does carry the mark, but file.Header was never filled. The check looks at the header
// in memory, so the header has to be decoded before ReadTIFilesSectors is called.
TEST(ReadTIFilesSectorsTest, RefusesAHeaderWithoutTheMark) {
    TempDir dir;
    TTIFile file;
    file.PCName = dir.write("plain", tifilesBytes(1, 1));
    TSectorViewState view;
    TellemLog log;
    EXPECT_FALSE(ReadTIFilesSectors(file, view, log.sink()));
    EXPECT_EQ(log.Texts, std::vector<std::string>{"Not a TI Header"});
    EXPECT_FALSE(file.SectorsRead);
}

// The text file a v9t9 file holds in the tests below: three sectors of records.
TFileToAdd v9t9Text() {
    // The lines are 36 or 37 characters long, below the limit of 80, so the records differ in
    // length.
    std::vector<std::string> lines;
    for (int n = 0; n < 20; ++n) {
        lines.push_back("LINE " + std::to_string(n) + std::string(30, '.'));
    }
    return VariableRecordsFile(lines, 80, false);
}

// Found by content: a v9t9 file opens as the file its descriptor record describes, with the
// same sectors as the same file extracted from a diskette.
TEST_F(OpenTIFilesFileTest, AV9t9FileOpensAsItsDescriptorRecordSays) {
    // A stamp holds the time in its upper half and the date in its lower. 0x2318 is hour 4, minute
    // 24 and 24 units of two seconds, so 04:24:48; 0x358F is year 26, month 12, day 15. Year 26
    // reads as 2026, while the 88 in the conversion test below reads as 1988.
    const TFileToAdd text = v9t9Text();
    const std::string path =
        m_dir.write("hello.v9", test::V9t9File("HELLO", text, 0x2318358F, 0x2318358F));
    ASSERT_TRUE(open(path));
    EXPECT_EQ(m_log.Texts.back(), "v9t9 PC File in memory");
    EXPECT_TRUE(m_file.Header.V9t9);
    EXPECT_FALSE(m_file.Header.hasMark());
    EXPECT_EQ(m_file.Header.FileType, "DV 80 U");
    EXPECT_EQ(m_file.Header.StoredName, "HELLO     ");
    EXPECT_EQ(TimeStampText(m_file.Header.Created), "2026-12-15 04:24:48");
    EXPECT_TRUE(m_file.TIWriterFlag);
    ASSERT_EQ(m_file.SectorList.size(), text.Sectors.size());
    for (std::size_t n = 0; n < text.Sectors.size(); ++n) {
        EXPECT_EQ(m_file.SectorList[n].Contents, text.Sectors[n]) << n;
    }
    EXPECT_EQ(ClassifyPCFile(path), TPCFileKind::TIFiles);
}

// What is and is not taken for a v9t9 header.
TEST(V9t9HeaderTest, OnlyAConsistentDescriptorRecordIsOne) {
    const std::vector<std::uint8_t> good = test::V9t9File("HELLO", v9t9Text());
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const std::vector<std::uint8_t> program =
        test::V9t9File("PROG", ProgramFile(std::vector<std::uint8_t>(300, 7)));
    const std::vector<std::uint8_t> fixed =
        test::V9t9File("DATA", FixedRecordsFile({"A", "B"}, 64, true));
    std::vector<std::uint8_t> shortLast = good;
    shortLast.resize(good.size() - 100);
    std::vector<std::uint8_t> longer = good;
    longer.resize(good.size() + 256);
    std::vector<std::uint8_t> programWithLength = program;
    programWithLength[fdr::kRecordLength] = 80;
    // Other tools store 254 / length variable records a sector: 2 of 127 bytes, where the
    // TI controllers store 1.
    std::vector<std::uint8_t> twoLong =
        test::V9t9File("LONG", VariableRecordsFile({std::string(127, 'L'), "S"}, 127, false));
    twoLong[fdr::kRecordsPerSector] = 2;
    std::vector<std::uint8_t> tifiles = good;
    std::copy(kTIFilesMark.begin(), kTIFilesMark.end(), tifiles.begin());
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        bool IsV9t9;
    } cases[] = {
        {"variable records", good, true},
        {"program image", program, true},
        {"fixed records", fixed, true},
        {"last sector cut short", shortLast, true},
        {"a sector more than counted", longer, false},
        {"blank name", changed(0, ' '), false},
        {"period in the name", changed(2, '.'), false},
        {"control byte in the name", changed(1, 0x07), false},
        {"unknown status", changed(fdr::kStatus, 0x40), false},
        {"fewer records per sector than fit", changed(fdr::kRecordsPerSector, 2), true},
        {"two 127-byte variable records a sector", twoLong, true},
        {"more records per sector than fit", changed(fdr::kRecordsPerSector, 4), false},
        {"no records per sector", changed(fdr::kRecordsPerSector, 0), false},
        {"program with a record length", programWithLength, false},
        {"TIFILES file", tifiles, false},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikeV9t9(c.Bytes, c.Bytes.size()), c.IsV9t9) << c.Name;
    }
}

// Converting keeps every byte a TIFILES reader needs: the fields, the name and the time
// stamps in the extended header, and the data.
TEST(ConvertedHeaderTest, AV9t9FileBecomesATIFilesFileOfTheSameFile) {
    TempDir dir;
    const TFileToAdd text = v9t9Text();
    const std::string v9 =
        dir.write("hello.v9", test::V9t9File("HELLO", text, 0x2318358F, 0x6B40B06E));
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    ASSERT_TRUE(OpenTIFilesFile(v9, disk, file, view, {}));
    const std::string out = dir.file("hello.tfi");
    // The header is built from the one decoded out of the v9t9 file, so name and stamps travel in
    // file.Header, while WriteTIFilesFile takes the sectors from file itself.
    WriteTIFilesFile(out, BuildConvertedHeader(file.Header), file);

    TTIFile converted;
    ASSERT_TRUE(OpenTIFilesFile(out, disk, converted, view, {}));
    EXPECT_TRUE(converted.Header.hasMark());
    EXPECT_FALSE(converted.Header.V9t9);
    // The elements of the braced list must share one type, so the literals are wrapped in
    // std::string to match the text fields.
    for (const auto& [got, want] :
         {std::pair{converted.Header.FileType, file.Header.FileType},
          std::pair{converted.Header.StoredName, std::string("HELLO     ")},
          std::pair{TimeStampText(converted.Header.Updated), std::string("1988-03-14 13:26:00")}}) {
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(converted.Header.RecCount, file.Header.RecCount);
    EXPECT_EQ(converted.Header.EOFOffset, file.Header.EOFOffset);
    EXPECT_EQ(converted.Header.ExtendedFlags, 0xFFFF);
    ASSERT_EQ(converted.SectorList.size(), text.Sectors.size());
    for (std::size_t n = 0; n < text.Sectors.size(); ++n) {
        EXPECT_EQ(converted.SectorList[n].Contents, text.Sectors[n]) << n;
    }

    // A TIFILES file converted again is the same file, extended header and all.
    const std::string again = dir.file("again.tfi");
    // Comparing whole files also covers header bytes that no field above stands for.
    WriteTIFilesFile(again, BuildConvertedHeader(converted.Header), converted);
    EXPECT_EQ(test::ReadBytes(again), test::ReadBytes(out));
}

}  // namespace
}  // namespace sw
