#include "card/card.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "card/card_fixture.h"
#include "card/card_source.h"
#include "card/csv_report.h"
#include "card/volume_format.h"
#include "card/volume_transfer.h"
#include "demo/card_builder.h"
#include "demo/diskette_builder.h"
#include "model/disk_loader.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using demo::DisketteBuilder;
using demo::PutMountTable;
using demo::PutVolume;

using test::CardTest;
using test::kCardSector;

// Every readable volume start is listed, and volume stepping goes no further than the
// volumes listed; the last start read is where sector stepping ends. Only the volumes
// wholly on the card may be written.
TEST_F(CardTest, VolumeCountFollowsTheReadableVolumeStarts) {
    struct Case {
        std::uintmax_t CardSectors;
        std::size_t Rows;
        int MaxCFVolume;
        int LastCFSector;
        int WholeCFVolumes;
    };
    const Case cases[] = {
        {0, 0, 0, -1, 0},      {1599, 1, 1, 1599, 0}, {1600, 1, 1, 1599, 1},
        {4800, 3, 3, 4799, 3}, {4801, 4, 4, 6399, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.CardSectors);
        useBlankCard(c.CardSectors);
        m_log.Texts.clear();
        const std::vector<TVolumeRow> rows = select();
        EXPECT_EQ(rows.size(), c.Rows);
        EXPECT_EQ(m_state.MaxCFVolume, c.MaxCFVolume);
        EXPECT_EQ(m_state.LastCFSector, c.LastCFSector);
        EXPECT_EQ(m_state.WholeCFVolumes, c.WholeCFVolumes);
        EXPECT_TRUE(told("Useable volume count: " + std::to_string(c.Rows)));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].Cells[TVolumeRow::kNumber], std::to_string(r + 1));
        }
    }
    EXPECT_TRUE(told("Current Drive is 0"));
    EXPECT_TRUE(told("Reading CF Volume#5"));
}

TEST_F(CardTest, RowsShowNameFormatAndMountOfEachVolume) {
    std::vector<std::uint8_t> card = demo::BlankCard(3 * 1600);
    PutVolume(card, 1, DisketteBuilder("WORK", 720, 18, 40, 2, 1).image());
    PutVolume(card, 2, DisketteBuilder("BIG", 1440, 18, 40, 2, 2).image());
    useCard(card);
    const std::vector<TVolumeRow> rows = select();
    ASSERT_EQ(rows.size(), 3u);
    using Cells = std::array<std::string, TVolumeRow::kCellCount>;
    EXPECT_EQ(rows[0].Cells, (Cells{"1", "WORK      ", "DSSD", "N/A"}));
    EXPECT_EQ(rows[1].Cells, (Cells{"2", "BIG       ", "DSDD", "N/A"}));
    EXPECT_EQ(rows[2].Cells, (Cells{"3", "NO FORMAT", "N/A", "N/A"}));
    EXPECT_FALSE(m_state.MountTableFound);
}

TEST_F(CardTest, MountTableMarksTheRowsItNames) {
    struct Case {
        const char* Name;
        std::uint8_t Second;
        std::array<int, 3> Mounted;
        std::vector<std::string> Marks;
    };
    const std::string na = "N/A";
    const Case cases[] = {
        // A volume mounted on two drives names both.
        {"two drives", 0x03, {5, 2, 5}, {na, "DSK2", na, na, "DSK1 DSK3"}},
        {"three drives on one", 0x03, {4, 4, 4}, {na, na, na, "DSK1 DSK2 DSK3", na}},
        {"no table", 0x02, {5, 2, 5}, {na, na, na, na, na}},
        // 0 and volumes past the list mark nothing.
        {"off the list", 0x03, {0, 6, 9}, {na, na, na, na, na}},
        {"three drives", 0x03, {3, 1, 4}, {"DSK2", na, "DSK1", "DSK3", na}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::uint8_t> card = demo::BlankCard(5 * 1600);
        PutMountTable(card, c.Mounted[0], c.Mounted[1], c.Mounted[2]);
        card[2 * 21] = c.Second;
        useCard(card);
        const std::vector<TVolumeRow> rows = select();
        ASSERT_EQ(rows.size(), 5u);
        std::vector<std::string> marks;
        for (const TVolumeRow& row : rows) {
            marks.push_back(row.Cells[TVolumeRow::kMount]);
        }
        EXPECT_EQ(marks, c.Marks);
        EXPECT_EQ(m_state.MountTableFound, c.Second == 0x03);
        const std::array<int, 3> mounted = c.Second == 0x03 ? c.Mounted : std::array<int, 3>{};
        EXPECT_EQ(m_state.MountedVolumes, mounted);
    }
}

TEST_F(CardTest, ReadsTheTIBytesOfACardSectorFromItsEvenBytes) {
    std::vector<std::uint8_t> card = demo::BlankCard(3 * 1600 + 2);
    const std::size_t sector3201 = 3201 * kCardSector;
    // Two whole volumes come before volume 3, so its sector 1 is 2 * 1600 + 1.
    EXPECT_EQ(CardSectorOf(3, 1), 3201);
    for (std::size_t j = 0; j < kCardSector; ++j) {
        // The even bytes count up from 0 to 255 and the odd ones are filler, so a conversion that
        // took the wrong half would yield 0xEE throughout.
        card[sector3201 + j] = static_cast<std::uint8_t>(j % 2 == 0 ? j / 2 : 0xEE);
    }
    useCard(card);
    // ReadCFSector takes no argument; the sector to read is the one set in the state.
    m_state.CurrentCFSector = 3201;
    ASSERT_TRUE(m_card.ReadCFSector());
    EXPECT_EQ(m_state.CFTISector[255], 255) << "TI byte 255 is card byte 510";
    EXPECT_EQ(m_state.CFTISector[1], 1);
    EXPECT_EQ(m_state.CFRawSector[1], 0xEE);
    EXPECT_EQ(m_log.Texts,
              (std::vector<std::string>{"reading CF sector #3201", "converting CF sector #3201"}));

    // A sector the card does not have: a box, and the buffers keep the sector before.
    m_state.CurrentCFSector = 4802;
    // The card has 3 * 1600 + 2 sectors, numbered 0 to 4801, so 4802 is the first it lacks.
    EXPECT_FALSE(m_card.ReadCFSector());
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Error reading drive at sector #4802"}));
    EXPECT_EQ(m_state.CFTISector[255], 255);
    EXPECT_EQ(m_state.CFRawSector[1], 0xEE);
}

TEST_F(CardTest, ACardVolumeLoadsAsTheSameDisketteAsItsImage) {
    const std::vector<std::uint8_t> image =
        DisketteBuilder("WORK", 360)
            .addFile("ALPHA", VariableRecordsFile({"ONE", "TWO"}, 80, false))
            .addFile("BETA", ProgramFile(std::vector<std::uint8_t>(700, 0x42)), {2, 1})
            .image();
    std::vector<std::uint8_t> card = demo::BlankCard(3 * 1600 + 1);
    PutVolume(card, 2, image);
    useCard(card);

    TTIDisk fromImage;
    TSectorViewState view;
    TMemoryImageSource memory(image, "WORK.dsk");
    ASSERT_TRUE(LoadDiskette(memory, fromImage, {}));

    m_state.CurrentCFSector = 1600;
    ASSERT_TRUE(m_card.ReadCFSector());
    m_log.Texts.clear();
    TTIDisk fromCard;
    ASSERT_TRUE(DisplayCFVolume(m_card, fromCard, view, m_log.sink()));
    EXPECT_TRUE(fromCard.Info.CFVolume);
    EXPECT_FALSE(fromImage.Info.CFVolume);
    EXPECT_EQ(m_state.CurrentCFSector, 1600) << "put back on the volume's first sector";
    ASSERT_EQ(fromCard.SectorList.size(), fromImage.SectorList.size());
    for (std::size_t n = 0; n < fromImage.SectorList.size(); ++n) {
        ASSERT_EQ(fromCard.SectorList[n].Contents, fromImage.SectorList[n].Contents) << n;
    }
    ASSERT_EQ(fromCard.Directory.size(), 2u);
    EXPECT_EQ(fromCard.Directory[1].Filename, fromImage.Directory[1].Filename);
    EXPECT_EQ(fromCard.Directory[1].SectorCount, 3);
    EXPECT_TRUE(m_notices.empty());

    // Each TI sector brings the loader's text, then those of reading its card sector.
    const auto at = std::find(m_log.Texts.begin(), m_log.Texts.end(), "Reading Sector 7");
    ASSERT_NE(at, m_log.Texts.end());
    EXPECT_EQ(*(at + 1), "reading CF sector #1607");
    EXPECT_EQ(*(at + 2), "converting CF sector #1607");
    EXPECT_EQ(*(at + 3), "Reading Sector 8");
    EXPECT_TRUE(told("CF volume 2"));
}

// A card that ends inside its last volume: that volume is listed as short, and loads as far
// as the card goes, the sectors it lacks empty, with no error.
TEST_F(CardTest, AVolumeTheCardEndsInsideIsListedShortAndReadAsFarAsItGoes) {
    std::vector<std::uint8_t> card = demo::BlankCard(0);
    std::vector<std::uint8_t> image = DisketteBuilder("SHORT", 360).image();
    std::fill(image.begin() + 100 * kSectorSize, image.end(), 0x99);
    PutVolume(card, 1, image);
    card.resize(150 * kCardSector);
    useCard(card);
    const std::vector<TVolumeRow> rows = select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Short, "150 of 360 sectors present");
    EXPECT_EQ(m_state.WholeCFVolumes, 0);
    m_state.CurrentCFSector = 0;
    ASSERT_TRUE(m_card.ReadCFSector());
    TTIDisk disk;
    TSectorViewState view;
    ASSERT_TRUE(DisplayCFVolume(m_card, disk, view, {}));
    ASSERT_EQ(disk.SectorList.size(), 360u);
    EXPECT_EQ(disk.SectorList[149].Contents[0], 0x99);
    EXPECT_EQ(disk.SectorList[150].Contents, SectorBytes{});
    EXPECT_EQ(disk.SectorList[359].Contents, SectorBytes{});
    EXPECT_EQ(disk.SectorsPresent, 150);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}

TEST(ProposedVolumeFileNameTest, DropsBlanksControlsAndReservedCharacters) {
    struct Case {
        std::string Cell;
        std::string Expected;
    };
    // Dots go too, so the name gets no second extension: "MY:DISK.1 " loses the colon, the dot and
    // the trailing blank. Blanks at either end are dropped, while the one inside "NO FORMAT"
    // stays.
    const Case cases[] = {
        {"MY:DISK.1 ", "MYDISK1.TIDisk"},
        {"NO FORMAT", "NO FORMAT.TIDisk"},
        {"*A/B<C>D?|", "ABCD.TIDisk"},
        {"\x01  GAMES\\2 \x1f", "GAMES2.TIDisk"},
        {"WORK      ", "WORK.TIDisk"},
        // Nothing left of the name: the volume's number, never a hidden ".TIDisk".
        {"          ", "VOL7.TIDisk"},
        {" ./:  ", "VOL7.TIDisk"},
    };
    for (const Case& c : cases) {
        // The 7 is the volume number, which shows up in the result only when nothing of the name
        // is left.
        EXPECT_EQ(ProposedVolumeFileName(c.Cell, 7), c.Expected) << c.Cell;
    }
    EXPECT_EQ(StripFileNameChars("a*b.c/d:e<f>g?h\\i|j k"), "abcdefghij k");
}

// A volume information sector whose counts and geometry are these bytes.
std::vector<std::uint8_t> volumeWithCounts(int countHigh, int countLow, int perTrack, int tracks,
                                           int sides) {
    std::vector<std::uint8_t> image = DisketteBuilder("SAVE", 360).image();
    // The diskette has 360 sectors; the image is widened to a full volume so that a save that runs
    // past sector 359 still finds sectors it can tell apart.
    image.resize(1600 * kSectorSize);
    for (std::size_t n = 1; n < 1600; ++n) {
        // Each sector carries its own number, low byte first: sector 1279 starts with 255 and 4.
        // Sector 0 is left out because it holds the volume information.
        image[n * kSectorSize] = static_cast<std::uint8_t>(n % 256);
        image[n * kSectorSize + 1] = static_cast<std::uint8_t>(n / 256);
    }
    // The count is stored high byte first, so 0x05, 0x00 is 1280 and 0x01, 0x68 is 360.
    image[10] = static_cast<std::uint8_t>(countHigh);
    image[11] = static_cast<std::uint8_t>(countLow);
    image[12] = static_cast<std::uint8_t>(perTrack);
    image[17] = static_cast<std::uint8_t>(tracks);
    image[18] = static_cast<std::uint8_t>(sides);
    return image;
}

TEST_F(CardTest, SavesAsManySectorsAsTheVolumeCountsButNeverPastIt) {
    struct Case {
        const char* Name;
        std::array<int, 5> Bytes;  // count high, count low, per track, tracks, sides
        bool TrueCount;
        std::size_t Sectors;
        std::array<int, 2> SavedCount;
    };
    // The true count is sectors per track times tracks times sides: 32 * 40 * 1 = 1280 replaces a
    // stored 1600. 32 * 80 * 2 = 5120 is written to the saved header as 0x14, 0x00, but the file
    // stops at the volume's 1600 sectors. A count of 0 still saves the information sector.
    const Case cases[] = {
        {"formatted, true count", {0x05, 0x00, 32, 40, 1}, true, 1280, {0x05, 0x00}},
        {"formatted, as counted", {0x06, 0x40, 32, 40, 1}, false, 1600, {0x06, 0x40}},
        {"true count replaces", {0x06, 0x40, 32, 40, 1}, true, 1280, {0x05, 0x00}},
        {"360, as counted", {0x01, 0x68, 9, 40, 1}, false, 360, {0x01, 0x68}},
        {"360, true count", {0x01, 0x68, 9, 40, 1}, true, 360, {0x01, 0x68}},
        {"count 0", {0x00, 0x00, 9, 40, 1}, false, 1, {0x00, 0x00}},
        {"claims 65535", {0xFF, 0xFF, 9, 40, 1}, false, 1600, {0xFF, 0xFF}},
        {"true count 5120", {0x01, 0x68, 32, 80, 2}, true, 1600, {0x14, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::uint8_t> card = demo::BlankCard(0);
        PutVolume(card, 1,
                  volumeWithCounts(c.Bytes[0], c.Bytes[1], c.Bytes[2], c.Bytes[3], c.Bytes[4]));
        // The neighbour is filled with 0xEE, while byte 2 of volume 1's sectors is 0, so the loop
        // below would notice a sector taken from volume 2.
        PutVolume(card, 2, std::vector<std::uint8_t>(1600 * kSectorSize, 0xEE));
        useCard(card);
        // The volume is passed as an argument, so a current sector elsewhere must not shift what
        // is saved.
        m_state.CurrentCFSector = 77;
        const std::string saved = m_dir.file("VOL.TIDisk");
        EXPECT_EQ(CFVoltoImageFile(m_card, 1, saved, c.TrueCount), static_cast<int>(c.Sectors));
        const std::vector<std::uint8_t> bytes = test::ReadBytes(saved);
        ASSERT_EQ(bytes.size(), c.Sectors * kSectorSize);
        EXPECT_EQ(bytes[10], c.SavedCount[0]);
        EXPECT_EQ(bytes[11], c.SavedCount[1]);
        // With one sector saved, the last sector is the information sector, which carries no
        // number to compare.
        if (c.Sectors > 1) {
            EXPECT_EQ(bytes[(c.Sectors - 1) * kSectorSize], (c.Sectors - 1) % 256);
        }
        for (std::size_t n = 1; n < c.Sectors; ++n) {
            ASSERT_EQ(bytes[n * kSectorSize + 2], 0) << "sector " << n << " is of volume 2";
        }
    }
    // The log gathers the texts of all the cases. The text for sector 0 lacks the "to PC" that the
    // one for 1599 has.
    EXPECT_TRUE(told("Writing CF Sector #0"));
    EXPECT_TRUE(told("Writing CF Sector #1599 to PC"));
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(CardTest, SavingAVolumeTheCardEndsInsideSavesZerosForTheMissingSectors) {
    std::vector<std::uint8_t> card = demo::BlankCard(0);
    std::vector<std::uint8_t> image = DisketteBuilder("SHORT", 360).image();
    std::fill(image.begin() + 2 * kSectorSize, image.end(), 0x99);
    PutVolume(card, 1, image);
    card.resize(200 * kCardSector);
    useCard(card);
    const std::string saved = m_dir.file("SHORT.TIDisk");
    // An older file under the same name must be replaced; any of it left behind would upset the
    // size or the contents checked below.
    test::WriteText(saved, "what the user had");
    // The result is the full 360 although the card gives only 200 sectors, so the return value
    // does not reveal the gap. The notice does.
    EXPECT_EQ(CFVoltoImageFile(m_card, 1, saved, false), 360);
    const std::vector<std::uint8_t> bytes = test::ReadBytes(saved);
    ASSERT_EQ(bytes.size(), 360 * kSectorSize);
    EXPECT_EQ(bytes[199 * kSectorSize], 0x99);
    // The 160 missing sectors are 200 to 359. The count equals their total size, so every byte of
    // them is zero.
    EXPECT_EQ(std::count(bytes.begin() + 200 * kSectorSize, bytes.end(), 0), 160 * 256);
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Error reading drive at sector #200"}));
}

// A card whose volume 1 is a 360-sector SSSD diskette named WORK with two files of 5 and 12
// sectors, the second with a status that has no type text; volume 2 unformatted; volume 3
// freshly formatted; volume 4 double-sided double density.
std::vector<std::uint8_t> reportCard() {
    std::vector<std::uint8_t> card = demo::BlankCard(4 * 1600);
    TFileToAdd odd = ProgramFile(std::vector<std::uint8_t>(12 * 256, 1));
    odd.Header.StatusFlag = 0x10;
    PutVolume(card, 1,
              DisketteBuilder("WORK", 360)
                  .addFile("TRAIL  ", ProgramFile(std::vector<std::uint8_t>(5 * 256, 1)))
                  .addFile("ODD", odd)
                  .image());
    const CardSectorBytes zero = FormattedVolumeZero(3, true);
    std::copy(zero.begin(), zero.end(), card.begin() + 2 * 1600 * kCardSector);
    PutVolume(card, 4,
              DisketteBuilder("BIG", 1440, 18, 40, 2, 2)
                  .addFile("F", FixedRecordsFile({"A"}, 80, false))
                  .image());
    return card;
}

TEST_F(CardTest, CsvReportListsEveryFileOfEveryFormattedVolume) {
    useCard(reportCard());
    const std::vector<TVolumeRow> rows = select();
    ASSERT_EQ(names(rows),
              (std::vector<std::string>{"WORK      ", "NO FORMAT", "VOL3      ", "BIG       "}));
    m_state.CurrentCFSector = 42;
    const std::string path = m_dir.file("VolReport.CSV");
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    std::vector<int> catalogued;
    ASSERT_TRUE(WriteVolumeReport(m_card, rows, path, disk, file, view,
                                  [&](int row) { catalogued.push_back(row); }));
    EXPECT_EQ(test::ReadText(path),
              "VolumeNum,Diskname,Diskformat,DiskSectors,UsedSectors,Filename,FileSize,Filetype\r\n"
              "1,WORK      ,SSSD,360,17,TRAIL     ,5,IMAGE U\r\n"
              "1,WORK      ,SSSD,360,17,ODD       ,12,\r\n"
              "4,BIG       ,DSDD,1440,1,F         ,1,DF 80 U\r\n");
    EXPECT_EQ(catalogued, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m_state.CurrentCFSector, 42);
    EXPECT_FALSE(disk.SectorsRead) << "no volume read for its catalog alone stays current";
    EXPECT_FALSE(told("Reading Sector 34")) << "no data sector read";
    EXPECT_TRUE(told("Cataloging volume 4"));
    EXPECT_EQ(m_log.Texts.back(), " CSV generation complete!");
}

// What a volume holds, said before it is written over, without moving the card's current
// sector or telling anything on the status line.
TEST_F(CardTest, VolumeHoldsTextNamesTheDisketteAndItsFiles) {
    std::vector<std::uint8_t> bytes = reportCard();
    PutVolume(bytes, 5,
              DisketteBuilder("ONE", 360)
                  .addFile("A", ProgramFile(std::vector<std::uint8_t>{1}))
                  .image());
    bytes.resize(4 * 1600 * kCardSector + 10 * kCardSector);  // volume 5 cut short
    useCard(bytes);
    select();
    m_state.CurrentCFSector = 42;
    ASSERT_TRUE(m_card.ReadCFSector());
    const TCardState before = m_state;
    m_log.Texts.clear();
    for (const auto& [volume, holds] :
         {std::pair{1, "Volume 1 holds WORK, 2 files"},
          std::pair{2, "Volume 2 holds no TI diskette"},
          std::pair{3, "Volume 3 holds VOL3, 0 files"}, std::pair{5, "Volume 5 holds ONE, 1 file"},
          std::pair{7, "Volume 7 could not be read"}}) {
        EXPECT_EQ(VolumeHoldsText(m_card, volume), holds);
    }
    EXPECT_EQ(m_state.CurrentCFSector, 42);
    EXPECT_EQ(m_state.CFTISector, before.CFTISector);
    EXPECT_TRUE(m_log.Texts.empty());
    EXPECT_TRUE(m_notices.empty());
}

// Names with commas, quotation marks or line ends stay one cell of one row; a name a
// spreadsheet would take for a formula stays text.
TEST(CsvCellTest, QuotesAndGuardsAsSpreadsheetsNeed) {
    // The guarding apostrophe depends on the first character alone, so "A=B-C@D" stays as it is. A
    // name that needs both gets the apostrophe inside the quotation marks.
    const std::pair<std::string, std::string> cases[] = {
        {"PLAIN     ", "PLAIN     "},
        {"A,B       ", "\"A,B       \""},
        {"SAY \"HI\"  ", "\"SAY \"\"HI\"\"  \""},
        {"TWO\r\nLINE", "\"TWO\r\nLINE\""},
        {"LF\nONLY   ", "\"LF\nONLY   \""},
        {"=1+1      ", "'=1+1      "},
        {"+A        ", "'+A        "},
        {"-A        ", "'-A        "},
        {"@SUM(A1)  ", "'@SUM(A1)  "},
        {"=A,\"B\"    ", "\"'=A,\"\"B\"\"    \""},
        {"A=B-C@D   ", "A=B-C@D   "},
        {"", ""},
    };
    for (const auto& [name, cell] : cases) {
        EXPECT_EQ(CsvCell(name), cell) << name;
    }
    // A whole line of such names still has its eight cells.
    TTIDisk disk;
    // The disk is filled by hand instead of loaded, so the size 0 and the type "DF  0 U" are what
    // an untouched directory entry gives.
    disk.Info.Diskname = "A,\"B\"\r\n  ";
    disk.Info.SectorCount = 360;
    disk.Directory.resize(1);
    disk.Directory[0].Filename = "=X,Y      ";
    EXPECT_EQ(VolumeReportLines(3, disk),
              "3,\"A,\"\"B\"\"\r\n  \",SSSD,360,0,\"'=X,Y      \",0,DF  0 U\r\n");
}

// A volume start that cannot be read ends the report with what was written before it.
TEST_F(CardTest, CsvReportStopsAtAVolumeItCannotRead) {
    useCard(reportCard());
    std::vector<TVolumeRow> rows = select();
    rows.resize(5, rows[0]);  // the card ends where volume 5 would start
    const std::string path = m_dir.file("VolReport.CSV");
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    EXPECT_FALSE(WriteVolumeReport(m_card, rows, path, disk, file, view));
    const std::string text = test::ReadText(path);
    EXPECT_NE(text.find("4,BIG"), std::string::npos);
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Error reading drive at sector #6400"}));
    EXPECT_FALSE(told(" CSV generation complete!"));
}

TEST(FormattedVolumeTest, InformationSectorNamesTheVolumeAndCountsItsSectors) {
    struct Case {
        int Volume;
        bool TrueCount;
        std::string Name;
        std::array<int, 2> Count;
    };
    // With the true count the sector says 0x05, 0x00 = 1280 sectors, otherwise 0x06, 0x40 = 1600.
    // The name has room for three digits after VOL, so volume 1234 gets the same name as 123.
    const Case cases[] = {
        {1, true, "VOL1      ", {0x05, 0x00}},
        {12, false, "VOL12     ", {0x06, 0x40}},
        {123, true, "VOL123    ", {0x05, 0x00}},
        {1234, true, "VOL123    ", {0x05, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Volume);
        const CardSectorBytes card = FormattedVolumeZero(c.Volume, c.TrueCount);
        SectorBytes ti;
        TakeTIBytes(card.data(), ti);
        EXPECT_EQ(std::string(ti.begin(), ti.begin() + 10), c.Name);
        // Card bytes 20 and 22 are TI bytes 10 and 11, the two halves of the sector count. Card
        // byte 112 is TI byte 56, and everything after it is zero.
        EXPECT_EQ(card[20], c.Count[0]);
        EXPECT_EQ(card[22], c.Count[1]);
        EXPECT_EQ(card[112], 0x03);
        EXPECT_TRUE(std::all_of(card.begin() + 114, card.end(), [](int b) { return b == 0; }));
        for (std::size_t j = 1; j < card.size(); j += 2) {
            ASSERT_EQ(card[j], 0) << j;
        }
    }
    const CardSectorBytes volume1 = FormattedVolumeZero(1, true);
    // The first ten characters are spelled out as raw card bytes, "VOL1" and six blanks with a
    // zero after each, so this check does not lean on TakeTIBytes.
    EXPECT_EQ(std::vector<std::uint8_t>(volume1.begin(), volume1.begin() + 20),
              (std::vector<std::uint8_t>{0x56, 0, 0x4F, 0, 0x4C, 0, 0x31, 0, 0x20, 0,
                                         0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0}));
}

TEST_F(CardTest, ADriveTheUserMayNotReadIsSaidSoNotTakenForEmpty) {
    m_path = test::UnreadableFile(m_dir);
    m_state.CurrentCFDrive = static_cast<std::uint8_t>(m_drives.addImage(m_path));
    // A card of no sectors gives an empty list too, so the rows alone cannot tell the two apart.
    // The notice must name the file and speak of read access.
    EXPECT_TRUE(select().empty());
    ASSERT_FALSE(m_notices.empty());
    EXPECT_NE(m_notices.front().find(m_path), std::string::npos);
    EXPECT_NE(m_notices.front().find("read access"), std::string::npos);
}

}  // namespace
}  // namespace sw
