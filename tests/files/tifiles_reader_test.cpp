#include "files/tifiles_reader.h"

#include <gtest/gtest.h>

#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TellemLog;
using test::TempDir;

// A TIFILES file whose header announces `announced` sectors and which holds `present`
// sectors of data, sector n filled with n + 1.
std::vector<std::uint8_t> tifilesBytes(int announced, int present, int status = 0x80) {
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
    m_disk.Info.Diskname = "EARLIER   ";
    m_disk.SectorsRead = true;
    std::vector<std::string> events;
    TFileStages stages;
    stages.Cleared = [&] { events.push_back("[cleared]" + m_disk.Info.Diskname); };
    stages.HeaderDecoded = [&](std::span<const std::uint8_t> probe) {
        events.push_back("[header of " + std::to_string(probe.size()) + "]");
    };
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

    events.clear();
    const std::string plain = m_dir.write("plain", std::vector<std::uint8_t>(300, 'x'));
    EXPECT_FALSE(OpenTIFilesFile(plain, m_disk, m_file, m_view, tellem, stages));
    EXPECT_EQ(events, (std::vector<std::string>{"", "[cleared]NO TI DISK", "[header of 0]", plain,
                                                "  Not a TI File?"}));
}

TEST_F(OpenTIFilesFileTest, MissingDataReadsAsZeroSectors) {
    std::vector<std::uint8_t> bytes = tifilesBytes(5, 2);
    bytes.resize(bytes.size() - 56);
    ASSERT_TRUE(open(m_dir.write("short", bytes)));
    ASSERT_EQ(m_file.SectorList.size(), 5u);
    EXPECT_EQ(m_file.SectorList[1].EndOffset, 200);
    EXPECT_EQ(m_file.SectorList[1].Contents[199], 2);
    EXPECT_EQ(m_file.SectorList[1].Contents[200], 0);
    for (std::size_t n = 2; n < 5; ++n) {
        EXPECT_EQ(m_file.SectorList[n].EndOffset, 0);
        EXPECT_EQ(m_file.SectorList[n].Contents, SectorBytes{});
    }
    EXPECT_EQ(m_log.Texts[m_log.Texts.size() - 2], "Read 5 Sectors");
}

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

TEST_F(OpenTIFilesFileTest, AHeaderCutShortIsAnError) {
    std::vector<std::uint8_t> bytes = tifilesBytes(1, 0);
    bytes.resize(100);
    EXPECT_FALSE(open(m_dir.write("cut", bytes)));
    EXPECT_EQ(m_log.Texts.back(), "Error Reading TI Header");
    EXPECT_FALSE(m_file.SectorsRead);
    EXPECT_FALSE(m_file.StandAlone);
}

TEST_F(OpenTIFilesFileTest, AFileOfNoSectorsIsReadAndMatchesNoFormatter) {
    ASSERT_TRUE(open(m_dir.write("empty", tifilesBytes(0, 0))));
    EXPECT_TRUE(m_file.SectorList.empty());
    EXPECT_EQ(m_log.Texts[m_log.Texts.size() - 2], "Read 0 Sectors");
    EXPECT_FALSE(m_file.TIWriterFlag);
    EXPECT_EQ(m_view.LastSector, -1);
}

TEST_F(OpenTIFilesFileTest, AMissingFileRaisesAnErrorAfterTheReset) {
    m_file.Name = "OLD";
    EXPECT_THROW(open(m_dir.file("gone")), TIoError);
    EXPECT_TRUE(m_file.Name.empty());
}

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

}  // namespace
}  // namespace sw
