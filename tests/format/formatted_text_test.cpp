#include "format/formatted_text.h"

#include <gtest/gtest.h>

#include "format/forth_screen.h"
#include "format/rtf_writer.h"
#include "model/forth_diskette.h"

namespace sw {
namespace {

TEST(NarrowLinesTest, CutsEveryLineInto28CharacterPieces) {
    const std::string sixty(60, 'x');
    // 60 is cut into 28, 28 and 4. An exact multiple leaves no empty piece behind it, and an empty
    // line stays one piece, so 3 + 1 + 2 + 1 = 7.
    const std::vector<std::string> pieces =
        NarrowLines({sixty, std::string(28, 'a'), std::string(56, 'b'), ""}, 28);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(pieces[0].size(), 28u);
    EXPECT_EQ(pieces[1].size(), 28u);
    EXPECT_EQ(pieces[2].size(), 4u);
    EXPECT_EQ(pieces[3], std::string(28, 'a'));
    EXPECT_EQ(pieces[4].size(), 28u);
    EXPECT_EQ(pieces[5].size(), 28u);
    EXPECT_EQ(pieces[6], "");
    EXPECT_EQ(NarrowLines(pieces, 28), pieces) << "a second narrowing changes nothing";
}

TTIDisk diskOf(int sectors) {
    TTIDisk disk;
    disk.Info.SectorCount = sectors;
    disk.SectorList.assignZeroed(static_cast<std::size_t>(sectors));
    for (int s = 0; s < sectors; ++s) {
        for (int b = 0; b < kSectorSize; ++b) {
            disk.SectorList[static_cast<std::size_t>(s)].Contents[static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>('A' + s % 26);
        }
    }
    return disk;
}

TEST(ForthScreenTest, ListsFourSectorsAsSixteenLinesOf64) {
    const TTIDisk disk = diskOf(12);
    const std::vector<std::string> lines = ForthScreenLines(disk, 8);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], std::string(64, 'I'));
    EXPECT_EQ(lines[3], std::string(64, 'I'));
    EXPECT_EQ(lines[4], std::string(64, 'J'));
    EXPECT_EQ(lines[15], std::string(64, 'L'));
}

TEST(ForthScreenTest, SectorsPastTheDisketteShowAsBlankLines) {
    const TTIDisk disk = diskOf(10);
    const std::vector<std::string> lines = ForthScreenLines(disk, 8);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[7], std::string(64, 'J'));
    EXPECT_EQ(lines[8], std::string(64, ' '));
    EXPECT_EQ(lines[15], std::string(64, ' '));
    for (const std::string& line : ForthScreenLines(disk, 60000)) {
        EXPECT_EQ(line, std::string(64, ' '));
    }
}

// A block file is DIS/FIX 128 in whole screens of four sectors; anything else is no block
// file, whatever its size.
TEST(ForthScreenTest, ABlockFileIsDisFix128InWholeScreens) {
    struct Case {
        const char* Name;
        std::string DataType;
        std::string DataSize;
        bool Program;
        int RecordLength;
        int Sectors;
        bool Blocks;
    };
    const Case cases[] = {
        {"one screen", "DIS", "FIX", false, 128, 4, true},
        {"eighty screens", "DIS", "FIX", false, 128, 320, true},
        {"a part screen", "DIS", "FIX", false, 128, 6, false},
        {"no data", "DIS", "FIX", false, 128, 0, false},
        {"DIS/FIX 80", "DIS", "FIX", false, 80, 4, false},
        {"INT/FIX 128", "INT", "FIX", false, 128, 4, false},
        {"DIS/VAR 128", "DIS", "VAR", false, 128, 4, false},
        {"a program", "DIS", "FIX", true, 128, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTIFile file;
        file.Header.DataType = c.DataType;
        file.Header.DataSize = c.DataSize;
        file.Header.ProgType = c.Program;
        file.Header.RecSize = c.RecordLength;
        file.Header.Sectors = c.Sectors;
        EXPECT_EQ(IsForthBlockFile(file), c.Blocks);
    }
    EXPECT_EQ(ForthScreenCount(320), 80);
    EXPECT_EQ(ForthScreenCount(6), 2);
}

TEST(RtfWriterTest, KeepsEveryByteRunsAndAlignment) {
    TFormattedLine line;
    line.Text = "A{B}\\C\tD\xC9\x01";
    // The runs overlap on B, so the text splits into five groups with B both bold and italic. RTF
    // counts font size in half points, hence fs20 for 10.
    line.Bold = {{1, 2}};
    line.Italic = {{2, 2}};
    line.Alignment = TAlignment::Centre;
    const std::string rtf = WriteRtf(RtfParagraphs({line, TFormattedLine{}}, "Courier New", 10));
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil Courier New;}}"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\qc{\\f0\\fs20 A}{\\f0\\fs20\\b \\{}{\\f0\\fs20\\b\\i B}"
                       "{\\f0\\fs20\\i \\}}{\\f0\\fs20 \\\\C\\tab D\\u201\\'c9\\'01}\\par"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\pard\\ql\\par"), std::string::npos);
    EXPECT_EQ(rtf.find_first_of("\x01\xC9"), std::string::npos) << "only ASCII in the file";
}

}  // namespace
}  // namespace sw
