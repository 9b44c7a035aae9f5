#include "model/diskette_display.h"

#include <gtest/gtest.h>

#include "demo/diskette_builder.h"
#include "model/forth_diskette.h"
#include "support/test_support.h"

namespace sw {
namespace {

using demo::DisketteBuilder;

// Status texts and stages in the one order the user sees them.
struct TDisplayLog {
    std::vector<std::string> Events;

    Tellem sink() {
        return [this](const std::string& text) {
            // The position 0 makes rfind a test for the start of the text. Without this filter the
            // 360 sector messages would bury the order under test.
            if (text.rfind("Reading Sector ", 0) != 0) {
                Events.push_back(text);
            }
        };
    }
    // The callbacks hold a pointer to this log, as the sink does, so the log must stay in place
    // and outlive the call that uses them.
    TDisketteStages stages() {
        TDisketteStages stages;
        stages.FileInfoCleared = [this] { Events.push_back("[file info cleared]"); };
        stages.DiskInfoCleared = [this] { Events.push_back("[disk info cleared]"); };
        stages.DiskCleared = [this] { Events.push_back("[disk cleared]"); };
        stages.Loaded = [this] { Events.push_back("[loaded]"); };
        stages.CatalogBuilt = [this](const std::vector<TCatalogRow>& rows) {
            Events.push_back("[catalog of " + std::to_string(rows.size()) + "]");
        };
        stages.Shown = [this](bool forth) {
            Events.push_back(forth ? "[shown: FORTH]" : "[shown]");
        };
        return stages;
    }
};

TEST(DisplayDisketteTest, ReportsEachStageBetweenItsTexts) {
    const std::vector<std::uint8_t> image =
        DisketteBuilder("WORK", 360)
            .addFile("ALPHA", FixedRecordsFile({"A"}, 80, false))
            .addFile("BETA", FixedRecordsFile({"B"}, 80, false))
            .image();
    TMemoryImageSource source(image, "work.dsk");
    TTIDisk disk;
    TSectorViewState view;
    TDisplayLog log;
    ASSERT_TRUE(DisplayDiskette(source, disk, view, log.sink(), log.stages()));
    // The parentheses around the vector keep the macro from taking the commas in the braces as
    // separate arguments.
    EXPECT_EQ(
        log.Events,
        (std::vector<std::string>{
            "Stage One", "Clearing File Info", "[file info cleared]", "Clearing Disk Display",
            "[disk info cleared]", "Clearing Disk Array", "[disk cleared]", "Opening Image.......",
            "", "FDR array entry 0 (1 files)", "FDR array entry 1 (2 files)", "[loaded]",
            "   Building catalog...", "[catalog of 2]", "360 sectors - 2 files", "work.dsk",
            "TI Diskette Image in Memory", "[shown]"}));
}

TEST(DisplayDisketteTest, ASourceWithoutTheMarkStopsAfterTheResets) {
    const std::vector<std::uint8_t> text(5000, 'x');
    TMemoryImageSource source(text);
    TTIDisk disk;
    // A stale count shows that the resets run before the mark is tested: it is 0 afterwards
    // although nothing was loaded.
    disk.Info.FileCount = 3;
    TSectorViewState view;
    TDisplayLog log;
    EXPECT_FALSE(DisplayDiskette(source, disk, view, log.sink(), log.stages()));
    EXPECT_EQ(log.Events.back(), "");
    // Just one event follows the opening text, so neither the loaded stage nor the catalog was
    // reached.
    EXPECT_EQ(log.Events[log.Events.size() - 2], "Opening Image.......");
    EXPECT_EQ(disk.Info.FileCount, 0);
    EXPECT_FALSE(disk.SectorsRead);
}

// What the sector view may page through after showing a source, whatever it showed before
// (a file's sectors, the middle of another diskette).
TEST(DisplayDisketteTest, LeavesTheSectorViewOnTheDisketteShownOrOnNothing) {
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Image;
        bool Shown;
        int LastSector;
        int CurrentSector;
    };
    const std::vector<Case> cases = {
        {"a diskette", DisketteBuilder("WORK", 360).image(), true, 359, 7},
        {"no DSK mark", std::vector<std::uint8_t>(5000, 'x'), false, -1, 0},
        {"zero sectors claimed",
         [] {
             std::vector<std::uint8_t> image = DisketteBuilder("NONE", 360).image();
             image[10] = image[11] = 0;
             return image;
         }(),
         true, -1, 7},
    };
    for (const Case& c : cases) {
        TMemoryImageSource source(c.Image);
        TTIDisk disk;
        TSectorViewState view;
        view.FileSectorsShown = true;
        view.CurrentSector = 7;
        view.LastSector = 20;
        EXPECT_EQ(DisplayDiskette(source, disk, view, {}), c.Shown) << c.Name;
        EXPECT_EQ(view.DiskSectorsShown, c.Shown) << c.Name;
        EXPECT_FALSE(view.FileSectorsShown) << c.Name;
        EXPECT_EQ(view.LastSector, c.LastSector) << c.Name;
        EXPECT_EQ(view.CurrentSector, c.CurrentSector) << c.Name;
    }
}

struct ForthCase {
    const char* Name;
    std::vector<std::string> Files;
    bool Forth;
};

// Shows the case by name in failure messages instead of as the bytes of the struct.
void PrintTo(const ForthCase& c, std::ostream* os) {
    *os << c.Name;
}

class ForthDisketteTest : public testing::TestWithParam<ForthCase> {};

TEST_P(ForthDisketteTest, IsKnownByItsThirdFile) {
    TTIDisk disk;
    for (const std::string& name : GetParam().Files) {
        TTIFileDescriptorRecord record;
        // The name is the one field set here, so the answer cannot depend on sizes, types or
        // sector contents.
        record.Filename = name;
        disk.Directory.push_back(record);
    }
    EXPECT_EQ(IsForthDiskette(disk), GetParam().Forth);
}

// The name counts in third place and in upper case, whether or not more files follow. The case
// with 11 characters puts a control code and a blank before the name and nothing after it, so both
// ends must be trimmed before comparing. Fewer than three files must give false without reading
// past the directory.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, ForthDisketteTest,
    testing::Values(
        ForthCase{"ThirdFile", {"FBLOCKS   ", "FORTH     ", "SYS-SCRNS "}, true},
        ForthCase{"ThirdOfFour", {"A         ", "B         ", "SYS-SCRNS ", "D         "}, true},
        ForthCase{"BlanksAndControlCodesAround",
                  {"A         ", "B         ", std::string("\x01 SYS-SCRNS", 11)},
                  true},
        ForthCase{"FirstFile", {"SYS-SCRNS ", "B         ", "C         "}, false},
        ForthCase{"SecondFile", {"A         ", "SYS-SCRNS ", "C         "}, false},
        ForthCase{"TwoFiles", {"A         ", "SYS-SCRNS "}, false},
        ForthCase{"LowerCase", {"A         ", "B         ", "sys-scrns "}, false},
        ForthCase{"Empty", {}, false}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace sw
