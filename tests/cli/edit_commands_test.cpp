// The commands that change diskettes: what each writes, what it says, and that a refusal
// leaves every byte as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

#include "card/card_layout.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "edit/file_packing.h"
#include "edit/writable_diskette.h"
#include "model/ti_file.h"
#include "model/track_order.h"
#include "support/cli_runner.h"
#include "support/hard_disk_builder.h"
#include "support/hfe_writer.h"
#include "support/pc99_writer.h"
#include "support/process_runner.h"
#include "support/test_support.h"
#include "support/v9t9_writer.h"

namespace sw {
namespace {

using test::CliResult;
using test::RunCliWith;
using test::TempDir;

// The loop checks the four layouts that "new" can write. The part after it checks the two ways the
// command can decline: a file already in the way, and a track count it does not take.
TEST(CliNewTest, WritesEachGeometryAndReplacesOnlyWhenForced) {
    struct Case {
        std::vector<std::string> Options;
        // The start of what "info" prints, not the whole of it, so a case may stop before the
        // density line, as the last two do.
        const char* Info;
    };
    // The sector count is sides times tracks times sectors per track: 2 x 40 x 18 = 1440 with no
    // options given, 1 x 40 x 9 = 360 for the single-sided sd case, and 2 x 80 x 36 = 5760 for hd.
    // Names are padded with blanks to 10 characters.
    const Case cases[] = {
        {{},
         "name: BLANK     \nsectors: 1440\nsectors per track: 18\ntracks per side: 40\nsides: 2\n"
         "density: 2\n"},
        {{"--sides", "1", "--density", "sd", "--name", "small"},
         "name: small     \nsectors: 360\nsectors per track: 9\ntracks per side: 40\nsides: 1\n"
         "density: 1\n"},
        {{"--tracks", "80"},
         "name: BLANK     \nsectors: 2880\nsectors per track: 18\ntracks per side: 80\nsides: 2\n"},
        {{"--tracks", "80", "--density", "hd"},
         "name: BLANK     \nsectors: 5760\nsectors per track: 36\ntracks per side: 80\nsides: 2\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, because "new" refuses a path that exists and every case uses
        // the same file name.
        TempDir dir;
        const std::string image = dir.file("blank.dsk");
        std::vector<std::string> arguments = {"new", image};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        const CliResult made = RunCliWith(arguments);
        ASSERT_EQ(made.Status, 0) << made.Err;
        // Searching backwards from position 0 can only match at position 0, so this tests that the
        // output starts with the expected text.
        EXPECT_EQ(RunCliWith({"info", image}).Out.rfind(c.Info, 0), 0u)
            << RunCliWith({"info", image}).Out;
    }
    TempDir dir;
    const std::string image = dir.write("kept.dsk", demo::DemoDisketteImage());
    const CliResult again = RunCliWith({"new", image});
    EXPECT_EQ(again.Status, 1);
    EXPECT_EQ(again.Err,
              "sectorwise-cli: " + image + " already exists; add --force to replace it\n");
    EXPECT_EQ(test::ReadBytes(image), demo::DemoDisketteImage());
    ASSERT_EQ(RunCliWith({"new", image, "--force"}).Status, 0);
    // An empty catalog shows that --force put a blank diskette in place of the demo and did not
    // keep its files.
    EXPECT_EQ(RunCliWith({"catalog", image}).Out, "");
    EXPECT_NE(RunCliWith({"new", dir.file("odd.dsk"), "--tracks", "60"}).Status, 0);
    // A refused geometry must not leave an empty or half-written file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("odd.dsk")));
}

// A diskette with the demo's files, and TIFILES files of them beside it.
class CliEditTest : public testing::Test {
protected:
    // The checks here are EXPECT because googletest's ASSERT macros cannot be used in a
    // constructor. A failed step is therefore reported, but the test body still runs.
    CliEditTest() : m_demo(m_dir.write("DEMO.dsk", demo::DemoDisketteImage())) {
        m_image = m_dir.file("work.dsk");
        EXPECT_EQ(RunCliWith({"new", m_image, "--name", "WORK"}).Status, 0);
        for (const char* name : {"HELLO", "LETTER", "NAMES"}) {
            EXPECT_EQ(RunCliWith({"extract", m_demo, name, tifiles(name)}).Status, 0);
        }
        // Mixes CRLF and LF line ends and has an empty line, so that adding it as text must accept
        // both ends and keep the empty record.
        test::WriteText(m_dir.file("notes.txt"), "FIRST\r\nSECOND\n\nFOURTH\n");
    }
    // Only builds the path. The constructor has filled it for HELLO, LETTER and NAMES; for another
    // name there is no file.
    std::string tifiles(const std::string& name) const { return m_dir.file(name + ".tfi"); }

    // Must stay the first member: members are initialized in the order they are declared, and the
    // initializer of m_demo already writes into this folder.
    TempDir m_dir;
    std::string m_demo;
    std::string m_image;
};

TEST_F(CliEditTest, EditsReadBackAndSayWhatTheyDid) {
    CliResult result = RunCliWith(
        {"add", m_image, tifiles("HELLO"), tifiles("LETTER"), m_dir.file("notes.txt"), "--text"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "added HELLO (1 sector)\nadded LETTER (3 sectors)\n"
              "added NOTES (1 sector)\n" +
                  m_image + ": 1430 sectors free\n");
    EXPECT_EQ(RunCliWith({"render", "--as", "text", m_image + ":NOTES"}).Out,
              "FIRST\nSECOND\n\nFOURTH\n");
    // The TIFILES file comes off again byte for byte.
    ASSERT_EQ(RunCliWith({"extract", m_image, "LETTER", m_dir.file("again.tfi")}).Status, 0);
    EXPECT_EQ(test::ReadBytes(m_dir.file("again.tfi")), test::ReadBytes(tifiles("LETTER")));

    result = RunCliWith({"add", m_image, tifiles("NAMES"), "--name", "people"});
    EXPECT_EQ(result.Out, "added people (3 sectors)\n" + m_image + ": 1426 sectors free\n");
    EXPECT_EQ(RunCliWith({"rename", m_image, "LETTER", "MEMO"}).Out,
              "renamed LETTER to MEMO\n" + m_image + ": 1426 sectors free\n");
    EXPECT_EQ(RunCliWith({"protect", m_image, "HELLO"}).Status, 0);
    EXPECT_EQ(RunCliWith({"protect", m_image, "people"}).Status, 0);
    EXPECT_EQ(RunCliWith({"protect", m_image, "people", "--off"}).Out,
              "people unprotected\n" + m_image + ": 1426 sectors free\n");
    EXPECT_EQ(RunCliWith({"label", m_image, "RENAMED"}).Status, 0);
    EXPECT_EQ(RunCliWith({"protect-diskette", m_image}).Out,
              "diskette protected\n" + m_image + ": 1426 sectors free\n");
    EXPECT_EQ(test::ReadBytes(m_image)[16], 'P');
    EXPECT_NE(RunCliWith({"info", m_image}).Out.find("protected: True"), std::string::npos);
    EXPECT_EQ(RunCliWith({"protect-diskette", m_image, "--off"}).Status, 0);
    EXPECT_EQ(test::ReadBytes(m_image)[16], ' ');
    EXPECT_EQ(RunCliWith({"delete", m_image, "NOTES", "HELLO"}).Out,
              "deleted NOTES\ndeleted HELLO\n" + m_image + ": 1430 sectors free\n");
    const std::string catalog = RunCliWith({"catalog", m_image}).Out;
    EXPECT_EQ(catalog.substr(0, catalog.find('\t')), "MEMO      ") << "the index stays sorted";
    EXPECT_NE(catalog.find("people    \t3\tDF 80 U\t"), std::string::npos) << catalog;
    EXPECT_EQ(RunCliWith({"info", m_image}).Out.substr(0, 17), "name: RENAMED   \n");
}

// Every refusal is one line on the error stream, exit status 1, and the image untouched: a
// command with several files or names does all of them or none.
TEST_F(CliEditTest, RefusalsLeaveTheImageAsItWas) {
    ASSERT_EQ(RunCliWith({"add", m_image, tifiles("HELLO"), tifiles("LETTER")}).Status, 0);
    const std::string plain = m_dir.file("plain.bin");
    test::WriteText(plain, "no header here");
    test::WriteText(m_dir.file("bad.bas"), "10 END\n20 PRINT \"OPEN\n30 GOTO X\n");
    test::WriteText(m_dir.file("good.bas"), "10 END\n");
    std::string huge;
    for (int n = 1; n <= 1000; ++n) {
        huge += std::to_string(n) + " PRINT \"" + std::string(40, 'X') + "\"\n";
    }
    test::WriteText(m_dir.file("huge.bas"), huge);
    const std::string small = m_dir.file("small.dsk");
    ASSERT_EQ(RunCliWith({"new", small, "--sides", "1", "--density", "sd"}).Status, 0);
    std::string lines;
    for (int n = 0; n < 1200; ++n) {
        lines += std::string(80, 'X') + "\n";
    }
    test::WriteText(m_dir.file("big.txt"), lines);
    // A v9t9 file whose records per sector (9 of 127 bytes) no sector can hold.
    std::vector<std::uint8_t> nineLong =
        test::V9t9File("LONG", VariableRecordsFile({std::string(127, 'L')}, 127, false));
    nineLong[13] = 9;
    const std::string overfull = m_dir.write("overfull.v9", nineLong);
    // An HFE image whose sector 40 has a bad data CRC.
    const std::string spoilt =
        m_dir.write("spoilt.hfe", test::MakeHFE(demo::DemoDisketteImage(), 40, 1, 9, true, 40));
    struct Case {
        std::vector<std::string> Arguments;
        std::string Says;
    };
    const Case cases[] = {
        {{"add", m_image, tifiles("NAMES"), tifiles("HELLO")}, "a file named HELLO is already"},
        {{"add", m_image, tifiles("NAMES"), plain},
         "plain.bin is not a TIFILES or v9t9 file; add --text"},
        {{"add", m_image, overfull},
         "overfull.v9 is a v9t9 file whose records per sector (9) cannot hold records of 127 "
         "bytes"},
        {{"add", m_image, tifiles("NAMES"), tifiles("LETTER"), "--name", "X"},
         "--name names one file"},
        {{"add", m_image, tifiles("NAMES"), "--name", "A.B"}, "no subdirectory named A"},
        {{"add", small, m_dir.file("big.txt"), "--text"},
         "sectors (its data and its descriptor record) and the diskette has 358 free"},
        {{"add", spoilt, tifiles("NAMES")}, "writing it back would put zeros in those sectors"},
        {{"delete", m_image, "HELLO", "GONE"}, "no file named GONE"},
        {{"rename", m_image, "HELLO", "LETTER"}, "a file named LETTER is already"},
        {{"rename", m_image, "HELLO", "ELEVENCHARS"}, "1 to 10 characters"},
        {{"protect", m_image, "GONE"}, "no file named GONE"},
        {{"label", m_image, "TOO.LONG"}, "no period"},
        {{"protect-diskette", m_dir.write("hard.hd", test::THardDiskBuilder(4000, 2).image())},
         "keeps no protection mark"},
        {{"add", m_dir.file("missing.dsk"), tifiles("NAMES")}, "missing.dsk"},
        {{"add", m_image, m_dir.file("bad.bas"), "--basic"},
         "bad.bas: line 2, column 10: unclosed string; line 3, column 9: line number "
         "expected"},
        {{"add", m_image, m_dir.file("good.bas"), "--basic", "--merge", "--protect"},
         "the merge form has no check word"},
        {{"add", m_image, m_dir.file("good.bas"), "--long"}, "go with --basic"},
        {{"add", m_image, m_dir.file("huge.bas"), "--basic"},
         "more than Extended BASIC holds in memory (24552)"},
        {{"add", m_image, plain}, "or --basic to tokenise BASIC source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.Says);
        const std::string target = c.Arguments[1];
        const bool exists = std::filesystem::exists(target);
        const std::vector<std::uint8_t> before =
            exists ? test::ReadBytes(target) : std::vector<std::uint8_t>{};
        const CliResult result = RunCliWith(c.Arguments);
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find(c.Says), std::string::npos) << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
        if (exists) {
            EXPECT_EQ(test::ReadBytes(target), before);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("missing.dsk")));
}

// Extracting everything writes what extracting each file writes, under names that stay
// distinct in the folder even where the TI names only differ in what a PC name cannot hold.
// A track dump or an HFE image stays what it is: the same edit on it and on the sector dump
// leaves the same sectors, and the file is still of its kind.
// BASIC source goes onto the diskette as a program in the form asked for, which lists as the
// source says; a program too large for the PROGRAM form goes into the long form, saying so.
TEST_F(CliEditTest, AddsBasicSourceAsAProgramInEachForm) {
    test::WriteText(m_dir.file("game.bas"),
                    "10 REM GAME\n20 input \"NAME\":n$ :: print \"HI \";n$\n30 goto 20\n");
    std::string large;
    for (int n = 1; n <= 400; ++n) {
        large += std::to_string(n) + " PRINT \"" + std::string(30, 'X') + "\"\n";
    }
    test::WriteText(m_dir.file("large.bas"), large);
    const struct {
        std::vector<std::string> Options;
        std::string Name;
        std::string Type;  // the catalog's type column
        std::string Said;  // on standard error
    } cases[] = {
        {{}, "GAME", "IMAGE U", ""},
        {{"--long"}, "GAME", "IV254 U", ""},
        {{"--merge", "--name", "MERGED"}, "MERGED", "DV163 U", ""},
        {{"--protect"}, "GAME", "IMAGE U", ""},
        {{}, "LARGE", "IV254 U", "saved in the long form (INT/VAR 254)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name + " " + c.Type);
        const std::string image = m_dir.file("basic.dsk");
        std::filesystem::remove(image);
        ASSERT_EQ(RunCliWith({"new", image}).Status, 0);
        std::vector<std::string> arguments = {
            "add", image, m_dir.file(c.Name == "LARGE" ? "large.bas" : "game.bas"), "--basic"};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        const CliResult added = RunCliWith(arguments);
        ASSERT_EQ(added.Status, 0) << added.Err;
        EXPECT_NE(added.Out.find("added " + c.Name), std::string::npos) << added.Out;
        EXPECT_NE(added.Err.find(c.Said), std::string::npos) << added.Err;
        EXPECT_NE(RunCliWith({"catalog", image}).Out.find("\t" + c.Type + "\t"), std::string::npos);
        const CliResult listed = RunCliWith({"render", image + ":" + c.Name});
        if (c.Name == "LARGE") {
            EXPECT_EQ(listed.Out.substr(0, 41), "1 PRINT \"" + std::string(30, 'X') + "\"\n");
            continue;
        }
        const std::string program =
            "10 REM  GAME\n20 INPUT \"NAME\":N$ ::  PRINT \"HI \";N$\n30 GOTO   20\n";
        EXPECT_EQ(listed.Out.substr(0, program.size()), program);
        // The long form pads a program shorter than its first record with a remark line.
        EXPECT_EQ(listed.Out.substr(program.size()).rfind("32767 !!!", 0) == 0, c.Type == "IV254 U")
            << listed.Out;
    }
}

// Extracting everything writes what extracting each file writes, under names that stay
// distinct in the folder even where the TI names only differ in what a PC name cannot hold.
// A track dump or an HFE image stays what it is: the same edit on it and on the sector dump
// leaves the same sectors, and the file is still of its kind.
TEST_F(CliEditTest, TrackImagesAreEditedInTheirOwnContainer) {
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Container;
    } cases[] = {
        {"demo.pc99", test::MakePC99(demo::DemoDisketteImage(), 40, 1, 9, true),
         "PC99 FM track dump"},
        {"demo.hfe", test::MakeHFE(demo::DemoDisketteImage(), 40, 1, 9, true), "HFE image (FM)"},
    };
    // Makes the reference: the same delete on the plain sector dump, done once before the loop.
    // Each container is compared with this result.
    ASSERT_EQ(RunCliWith({"delete", m_demo, "MEMO"}).Status, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = m_dir.write(c.Name, c.Bytes);
        const CliResult deleted = RunCliWith({"delete", path, "MEMO"});
        ASSERT_EQ(deleted.Status, 0) << deleted.Err;
        EXPECT_NE(RunCliWith({"info", path}).Out.find(c.Container), std::string::npos);
        const std::string back = m_dir.file(std::string(c.Name) + ".dsk");
        // The containers hold more than sector contents, so they are converted to sector dumps
        // before their bytes are compared with the reference.
        ASSERT_EQ(RunCliWith({"convert", path, back}).Status, 0);
        EXPECT_EQ(test::ReadBytes(back), test::ReadBytes(m_demo));
    }
}

TEST_F(CliEditTest, ExtractAllWritesWhatExtractWritesOneByOne) {
    const CliResult all = RunCliWith({"extract", m_demo, "--all", m_dir.file("out")});
    ASSERT_EQ(all.Status, 0) << all.Err;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.file("out"))) {
        const std::string name = entry.path().filename().string();
        const std::string single = m_dir.file("single.tfi");
        // Names in the folder are padded with underscores, so the part before the first one is the
        // TI name to ask for. This holds only while no demo file has a name that contains an
        // underscore or a character replaced by one.
        ASSERT_EQ(RunCliWith({"extract", m_demo, name.substr(0, name.find('_')), single}).Status,
                  0);
        EXPECT_EQ(test::ReadBytes(entry.path().string()), test::ReadBytes(single)) << name;
        ++files;
    }
    // Without this count the loop would pass on an empty folder.
    EXPECT_EQ(files, 6);

    // A:B and A_B give the same PC name once the colon is replaced, and a_b differs from them only
    // in case. It still gets a number, so the three stay apart on a file system that ignores case.
    const std::string clash =
        m_dir.write("clash.dsk", demo::DisketteBuilder("CLASH")
                                     .addFile("A:B", VariableRecordsFile({"COLON"}, 80, false))
                                     .addFile("A_B", VariableRecordsFile({"LINE"}, 80, false))
                                     .addFile("a_b", VariableRecordsFile({"CASE"}, 80, false))
                                     .image());
    ASSERT_EQ(RunCliWith({"extract", clash, "--all", m_dir.file("clash")}).Status, 0);
    for (const char* name : {"A_B_______", "A_B_______-2", "a_b_______-3"}) {
        EXPECT_TRUE(std::filesystem::exists(m_dir.file("clash") + "/" + name)) << name;
    }
    // Naming a file and asking for all of them in one command is refused.
    EXPECT_NE(RunCliWith({"extract", m_demo, "HELLO", "--all", m_dir.file("x")}).Status, 0);
}

// Every form and naming profile of extract --all comes back through add (--type for the
// plain and text forms, chosen by each file's type, as a user would) as the same files: the
// same TI names, types, sizes and data sectors.
TEST_F(CliEditTest, EachExportFormAndProfileComesBackAsTheSameFiles) {
    const std::map<std::string, std::string> typeOf = {
        {"IMAGE", "program"}, {"DV 80", "dv80"}, {"DF 80", "df80"}};
    const auto rows = [](const std::string& image) {
        std::vector<std::string> kept;
        std::istringstream lines(RunCliWith({"catalog", image}).Out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream split(line);
            for (std::string cell; std::getline(split, cell, '\t');) {
                cells.push_back(cell);
            }
            // Name, size and type without the protection flag, which plain data drops.
            cells[0].erase(cells[0].find_last_not_of(' ') + 1);
            kept.push_back(cells[0] + "|" + cells[1] + "|" +
                           cells[2].substr(0, cells[2].size() - 2));
        }
        return kept;
    };
    for (const char* form : {"tifiles", "v9t9", "plain", "text"}) {
        for (const char* profile : {"ti", "tipi", "classic99"}) {
            SCOPED_TRACE(std::string(form) + " " + profile);
            const std::string folder = m_dir.file(std::string("out-") + form + "-" + profile);
            ASSERT_EQ(
                RunCliWith({"extract", m_demo, "--all", folder, "--as", form, "--names", profile})
                    .Status,
                0);
            const std::string back = m_dir.file(std::string("back-") + form + profile + ".dsk");
            ASSERT_EQ(RunCliWith({"new", back}).Status, 0);
            for (const std::string& row : rows(m_demo)) {
                const std::string name = row.substr(0, row.find('|'));
                const std::string type = row.substr(row.rfind('|') + 1);
                std::vector<std::string> add = {"add", back, folder + "/" + name, "--names",
                                                profile};
                if (const auto chosen = typeOf.find(type); chosen != typeOf.end() &&
                                                           std::string(form) != "tifiles" &&
                                                           std::string(form) != "v9t9") {
                    add.insert(add.end(), {"--type", chosen->second});
                }
                const CliResult added = RunCliWith(add);
                ASSERT_EQ(added.Status, 0) << name << ": " << added.Err;
                const CliResult theirs = RunCliWith({"extract", m_demo, name, "-"});
                const CliResult ours = RunCliWith({"extract", back, name, "-"});
                EXPECT_EQ(ours.Out.substr(128), theirs.Out.substr(128)) << name;
            }
            EXPECT_EQ(rows(back), rows(m_demo));
        }
    }
}

// A dump in a flux tool's order of sides, or of each track twice, is named by check with what
// shows it, and convert --order puts it back in the TI's order byte for byte; the TI's own
// dump draws no such finding.
TEST_F(CliEditTest, ADumpInAnotherTrackOrderIsFoundAndPutInTheTIsOrder) {
    TWritableDiskette disk = TWritableDiskette::Blank(TGeometry::of(2, 40, 1), "SIDES");
    std::string bytes;
    for (int k = 0; k < 500 * 256; ++k) {
        bytes += static_cast<char>('A' + k % 23);
    }
    disk.addFile("BIG", FixedRecordsFile(
                            [&bytes] {
                                std::vector<std::string> records;
                                for (std::size_t at = 0; at < bytes.size(); at += 128) {
                                    records.push_back(bytes.substr(at, 128));
                                }
                                return records;
                            }(),
                            128, false));
    const std::vector<std::uint8_t> ti = disk.image();
    const std::string original = m_dir.write("ti.dsk", ti);
    EXPECT_EQ(RunCliWith({"check", original}).Status, 0);
    struct TCase {
        TTrackOrder Order;
        const char* Finding;
    };
    const TCase cases[] = {
        {TTrackOrder::Sequential,
         "track-order: the sectors the bitmap marks used hold data where the sequential order of "
         "sides puts them (348 sectors disagree with the bitmap read in the TI's order, 0 read "
         "so): convert --order sequential writes it in the TI's order\n"},
        {TTrackOrder::Interleaved,
         "track-order: the sectors the bitmap marks used hold data where the interleaved order "
         "of sides puts them (372 sectors disagree with the bitmap read in the TI's order, 0 "
         "read so): convert --order interleaved writes it in the TI's order\n"},
        {TTrackOrder::DoubleStep,
         "double-stepped sectors 9-10: the volume record and the file index repeat at the start "
         "of the second track: a dump of each track twice (a 40-track diskette read in an "
         "80-track drive); convert --order double-step writes it in the TI's order\n"},
    };
    for (const TCase& c : cases) {
        const std::string name = TrackOrderName(c.Order);
        SCOPED_TRACE(name);
        const std::size_t sectors = ti.size() / 256;
        std::vector<std::uint8_t> dump(ti.size() * (c.Order == TTrackOrder::DoubleStep ? 2 : 1));
        for (std::size_t sector = 0; sector < sectors; ++sector) {
            for (const std::size_t copy : {std::size_t{0}, std::size_t{9}}) {
                if (copy != 0 && c.Order != TTrackOrder::DoubleStep) {
                    continue;
                }
                const std::size_t at = DumpSectorOf(c.Order, sector, 2, 40, 9) + copy;
                std::copy_n(ti.begin() + static_cast<std::ptrdiff_t>(sector * 256), 256,
                            dump.begin() + static_cast<std::ptrdiff_t>(at * 256));
            }
        }
        const std::string path = m_dir.write(name + ".dsk", dump);
        const CliResult checked = RunCliWith({"check", path});
        EXPECT_EQ(checked.Status, 1);
        EXPECT_NE(checked.Out.find(c.Finding), std::string::npos) << checked.Out;
        const std::string back = m_dir.file(name + "-back.dsk");
        ASSERT_EQ(RunCliWith({"convert", path, back, "--order", name}).Status, 0);
        EXPECT_EQ(test::ReadBytes(back), ti);
    }
}

// A card volume edits like an image file once --yes is given; the card's other volumes keep
// every byte.
TEST_F(CliEditTest, CardVolumesEditLikeImages) {
    const std::string card = m_dir.write("DEMO.cf", demo::DemoCardImage());
    const std::vector<std::uint8_t> before = test::ReadBytes(card);
    // The file goes on as PEOPLE because volume 1 holds the demo diskette, which has a NAMES
    // already.
    const CliResult unasked =
        RunCliWith({"add", card + ":1", tifiles("NAMES"), "--name", "PEOPLE"});
    EXPECT_EQ(unasked.Status, 1);
    EXPECT_NE(unasked.Err.find("Add --yes to write to the card"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(card), before);

    const CliResult added =
        RunCliWith({"add", card + ":1", tifiles("NAMES"), "--name", "PEOPLE", "--yes"});
    ASSERT_EQ(added.Status, 0) << added.Err;
    EXPECT_EQ(added.Out,
              "added PEOPLE (3 sectors)\nvolume 1 of " + card + ": " + "337 sectors free\n");
    // Saves the volume as an image of its own, so that the new file is read back from the card's
    // bytes.
    ASSERT_EQ(RunCliWith({"card", "save", card, "1", m_dir.file("vol1.dsk")}).Status, 0);
    EXPECT_NE(RunCliWith({"catalog", m_dir.file("vol1.dsk")}).Out.find("PEOPLE    \t3\tDF 80 U"),
              std::string::npos);
    const std::vector<std::uint8_t> after = test::ReadBytes(card);
    const std::size_t volumeBytes = cf::kSectorsPerVolume * cf::kCardSectorSize;
    // Sizes are compared first, and fatally, because std::equal below reads as many bytes from the
    // old copy as the new one has.
    ASSERT_EQ(after.size(), before.size());
    // Volume 1 takes up the first volumeBytes of the card, so everything after them belongs to
    // what the edit must not touch.
    EXPECT_TRUE(std::equal(after.begin() + volumeBytes, after.end(), before.begin() + volumeBytes));

    // --yes is given here so that the refusal comes from the unformatted volume and not from the
    // missing consent.
    const CliResult unformatted = RunCliWith({"delete", card + ":3", "X", "--yes"});
    EXPECT_EQ(unformatted.Status, 1);
    EXPECT_NE(unformatted.Err.find("volume 3 is not formatted"), std::string::npos)
        << unformatted.Err;
}

// Directories are made and removed on a hard disk, in its CHD container as well as raw, and
// on a floppy up to the three its volume record names; files go into them by path; every
// refusal keeps the bytes.
// A file added keeps the dates it comes with; one without is stamped with the time it is
// written on a hard disk, as the hard-disk controllers stamp it, and left without on a floppy,
// as the floppy controller leaves it.
TEST(CliDirectoryTest, AddedFilesKeepTheirDatesOrAreStampedAsTheControllerStampsThem) {
    TempDir dir;
    const std::uint32_t created = 0x83A0U << 16 | 0xB58F;  // 1990-12-15 16:29:00
    const std::uint32_t updated = 0x40A0U << 16 | 0xB622;  // 1991-01-02 08:05:00
    const std::string dated = dir.write(
        "dated.v9",
        test::V9t9File("DATED", VariableRecordsFile({"HELLO"}, 80, false), created, updated));
    const std::string text = dir.write("note.txt", std::vector<std::uint8_t>{'h', 'i', '\n'});
    const std::string hard = dir.write("disk.raw", test::THardDiskBuilder(4000, 2).image());
    const std::string floppy = dir.write("floppy.dsk", demo::DemoDisketteImage());
    for (const std::string& disk : {hard, floppy}) {
        ASSERT_EQ(RunCliWith({"add", disk, dated}).Status, 0);
    }
    const std::string before = DateText(PackTimeStamp(std::chrono::system_clock::now()));
    for (const std::string& disk : {hard, floppy}) {
        ASSERT_EQ(RunCliWith({"add", disk, text, "--text", "--name", "NOTE"}).Status, 0);
    }
    const std::string after = DateText(PackTimeStamp(std::chrono::system_clock::now()));
    const auto datesOf = [](const std::string& disk, const std::string& name) {
        std::istringstream lines(RunCliWith({"catalog", "--long", disk}).Out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(name, 0) == 0) {
                const std::size_t fifth = [&line] {
                    std::size_t at = 0;
                    for (int tab = 0; tab < 5; ++tab) {
                        at = line.find('\t', at) + 1;
                    }
                    return at;
                }();
                return line.substr(fifth);
            }
        }
        return std::string("not listed");
    };
    for (const std::string& disk : {hard, floppy}) {
        SCOPED_TRACE(disk);
        EXPECT_EQ(datesOf(disk, "DATED"), "1990-12-15 16:29\t1991-01-02 08:05");
    }
    const std::string stamped = datesOf(hard, "NOTE");
    EXPECT_TRUE(stamped == before + "\t" + before || stamped == after + "\t" + after) << stamped;
    EXPECT_EQ(datesOf(floppy, "NOTE"), "\t");
}

// A CHD the emulator's manager compressed is edited where it is and stays compressed: the
// manager verifies it and extracts the disk as changed, and a refused edit leaves it whole.
TEST(CliDirectoryTest, ACompressedChdIsEditedInPlaceAndStaysCompressed) {
    if (!std::filesystem::exists("/usr/bin/chdman")) {
        GTEST_SKIP() << "no chdman (package mame-tools)";
    }
    TempDir dir;
    const std::string raw = dir.write("disk.raw", test::THardDiskBuilder(4000, 2).image());
    const std::string disk = dir.file("disk.chd");
    test::RunProgram(dir, "/usr/bin/chdman",
                     {"createhd", "-i", raw, "-o", disk, "-chs", "125,1,32", "-ss", "256"});
    const std::string text = dir.write("note.txt", std::vector<std::uint8_t>{'h', 'i', '\n'});
    ASSERT_EQ(RunCliWith({"mkdir", disk, "GAMES"}).Status, 0);
    ASSERT_EQ(RunCliWith({"add", disk, text, "--text", "--name", "GAMES.NOTE"}).Status, 0);
    EXPECT_EQ(RunCliWith({"catalog", disk}).Out,
              "GAMES     \t4\tDIR\t\t66\nGAMES.NOTE\t1\tDV 80 U\t1024-1024 \t70\n");
    const std::vector<std::uint8_t> after = test::ReadBytes(disk);
    EXPECT_LT(after.size(), std::filesystem::file_size(raw) / 4);
    EXPECT_EQ(RunCliWith({"mkdir", disk, "GAMES"}).Status, 1);
    EXPECT_EQ(test::ReadBytes(disk), after);

    const test::ProgramResult verify =
        test::RunProgram(dir, "/usr/bin/chdman", {"verify", "-i", disk});
    EXPECT_NE(verify.Out.find("Overall SHA1 verification successful"), std::string::npos)
        << verify.Out;
    const std::string extracted = dir.file("extracted.raw");
    test::RunProgram(dir, "/usr/bin/chdman", {"extracthd", "-i", disk, "-o", extracted});
    EXPECT_EQ(RunCliWith({"catalog", extracted}).Out, RunCliWith({"catalog", disk}).Out);
}

// Each partition of an IDE disk is IMAGE:N to every command, and IMAGE:N:NAME names its file;
// the disk alone lists its partitions.
TEST(CliIdeDiskTest, EveryCommandNamesAPartitionAsImageColonN) {
    TempDir dir;
    std::vector<std::vector<std::uint8_t>> partitions;
    for (const int unit : {1, 2, 4}) {
        partitions.push_back(
            test::THardDiskBuilder(2048, unit, "PART" + std::to_string(unit)).scsi().image());
    }
    const std::vector<std::uint8_t> raw = test::IdeDiskOf(partitions);
    const std::string text = dir.write("note.txt", std::vector<std::uint8_t>{'h', 'i', '\n'});
    for (const std::string& disk :
         {dir.write("ide.raw", raw), dir.write("ide.hd", test::ChdOf(raw, 4, 32, 4096, 512))}) {
        SCOPED_TRACE(disk);
        const std::string second = disk + ":2";
        EXPECT_EQ(RunCliWith({"info", disk}).Out,
                  "name: *TI99FSPT*\nstructure: IDE disk\nblocks: 3073\npartitions: 3\n"
                  "partition 1: PART1     , 2048 sectors from block 1 (" +
                      disk +
                      ":1)\n"
                      "partition 2: PART2     , 2048 sectors from block 1025 (" +
                      disk +
                      ":2)\n"
                      "partition 3: PART4     , 2048 sectors from block 2049 (" +
                      disk + ":3)\n");
        const CliResult unnamed = RunCliWith({"catalog", disk});
        EXPECT_EQ(unnamed.Status, 1);
        EXPECT_NE(unnamed.Err.find("an IDE disk of 3 partitions: name one as " + disk + ":1, "),
                  std::string::npos)
            << unnamed.Err;

        ASSERT_EQ(RunCliWith({"mkdir", second, "DOCS"}).Status, 0);
        ASSERT_EQ(RunCliWith({"add", second, text, "--text", "--name", "DOCS.NOTE"}).Status, 0);
        EXPECT_EQ(RunCliWith({"catalog", second}).Out,
                  "DOCS      \t4\tDIR\t\t66\nDOCS.NOTE\t1\tDV 80 U\t36-36 \t70\n");
        EXPECT_EQ(RunCliWith({"render", second + ":DOCS.NOTE", "--as", "text"}).Out, "hi\n");
        EXPECT_EQ(RunCliWith({"check", second}).Status, 0);
        EXPECT_EQ(RunCliWith({"catalog", disk + ":3"}).Out, "");
        const std::vector<std::uint8_t> before = test::ReadBytes(disk);
        EXPECT_EQ(RunCliWith({"mkdir", second, "DOCS"}).Status, 1);
        EXPECT_EQ(RunCliWith({"catalog", disk + ":4"}).Status, 1);
        EXPECT_EQ(test::ReadBytes(disk), before);
    }
    // Compressed by the emulator's CHD manager, each partition reads as X.chd:N; a change is
    // refused, saying how to unpack the disk first, and writes nothing.
    if (!std::filesystem::exists("/usr/bin/chdman")) {
        return;
    }
    const std::string edited = dir.file("ide.raw");
    const std::string packed = dir.file("packed.chd");
    test::RunProgram(dir, "/usr/bin/chdman",
                     {"createhd", "-i", edited, "-o", packed, "-chs", "96,1,32", "-ss", "512"});
    // info lists the partitions of the compressed disk as of the raw one.
    std::string listing = RunCliWith({"info", edited}).Out;
    for (std::size_t at = 0; (at = listing.find(edited, at)) != std::string::npos;) {
        listing.replace(at, edited.size(), packed);
        at += packed.size();
    }
    EXPECT_EQ(RunCliWith({"info", packed}).Out, listing);
    const CliResult unnamed = RunCliWith({"catalog", packed});
    EXPECT_NE(
        unnamed.Err.find("name one as " + packed + ":1, " + packed + ":2 or " + packed + ":3"),
        std::string::npos)
        << unnamed.Err;
    EXPECT_EQ(RunCliWith({"catalog", packed + ":2"}).Out,
              RunCliWith({"catalog", edited + ":2"}).Out);
    const std::vector<std::uint8_t> before = test::ReadBytes(packed);
    const CliResult refused = RunCliWith({"mkdir", packed + ":2", "MORE"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("chdman extracthd"), std::string::npos) << refused.Err;
    EXPECT_EQ(test::ReadBytes(packed), before);
}

TEST(CliDirectoryTest, MkdirAndRmdirWorkOnHardDisksAndFloppies) {
    TempDir dir;
    const std::vector<std::uint8_t> raw = test::THardDiskBuilder(4000, 2).image();
    const std::string text = dir.write("note.txt", std::vector<std::uint8_t>{'h', 'i', '\n'});
    for (const std::string& disk :
         {dir.write("disk.raw", raw), dir.write("disk.hd", test::ChdOf(raw, 2, 32))}) {
        SCOPED_TRACE(disk);
        ASSERT_EQ(RunCliWith({"mkdir", disk, "GAMES"}).Out,
                  "made the directory GAMES\n" + disk + ": 3930 sectors free\n");
        ASSERT_EQ(RunCliWith({"add", disk, text, "--text", "--name", "GAMES.NOTE"}).Status, 0);
        EXPECT_EQ(RunCliWith({"catalog", disk}).Out,
                  "GAMES     \t4\tDIR\t\t66\nGAMES.NOTE\t1\tDV 80 U\t1024-1024 \t70\n");
        const std::vector<std::uint8_t> before = test::ReadBytes(disk);
        for (const std::vector<std::string>& refused :
             std::vector<std::vector<std::string>>{{"rmdir", disk, "GAMES"},
                                                   {"mkdir", disk, "GAMES"},
                                                   {"mkdir", disk, "NO.WHERE"},
                                                   {"rmdir", disk, "NOWHERE"}}) {
            SCOPED_TRACE(refused[0] + " " + refused[2]);
            EXPECT_EQ(RunCliWith(refused).Status, 1);
            EXPECT_EQ(test::ReadBytes(disk), before);
        }
        EXPECT_EQ(RunCliWith({"move", disk, "GAMES.NOTE", ""}).Out,
                  "moved GAMES.NOTE to the root\n" + disk + ": 3926 sectors free\n");
        EXPECT_EQ(RunCliWith({"move", disk, "NOTE", "GAMES"}).Out,
                  "moved NOTE to GAMES\n" + disk + ": 3926 sectors free\n");
        ASSERT_EQ(RunCliWith({"delete", disk, "GAMES.NOTE"}).Status, 0);
        EXPECT_EQ(RunCliWith({"rmdir", disk, "GAMES"}).Out,
                  "removed the directory GAMES\n" + disk + ": 3934 sectors free\n");
    }
    // A floppy's volume record names three subdirectories at most, in the root alone.
    const std::string floppy = dir.write("floppy.dsk", demo::DemoDisketteImage());
    for (const char* name : {"ONE", "TWO", "THREE"}) {
        ASSERT_EQ(RunCliWith({"mkdir", floppy, name}).Status, 0);
    }
    ASSERT_EQ(RunCliWith({"add", floppy, text, "--text", "--name", "TWO.NOTE"}).Status, 0);
    EXPECT_NE(RunCliWith({"catalog", floppy}).Out.find("TWO       \t1\tDIR\t\t"),
              std::string::npos);
    EXPECT_EQ(RunCliWith({"check", floppy}).Status, 0);
    const std::vector<std::uint8_t> three = test::ReadBytes(floppy);
    for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
             {"mkdir", floppy, "FOUR"}, {"mkdir", floppy, "ONE.DEEP"}, {"rmdir", floppy, "TWO"}}) {
        SCOPED_TRACE(refused[0] + " " + refused[2]);
        EXPECT_EQ(RunCliWith(refused).Status, 1);
        EXPECT_EQ(test::ReadBytes(floppy), three);
    }
    EXPECT_NE(RunCliWith({"mkdir", floppy, "FOUR"}).Err.find("room for 3 subdirectories"),
              std::string::npos);
    ASSERT_EQ(RunCliWith({"rmdir", floppy, "ONE"}).Status, 0);
    EXPECT_EQ(RunCliWith({"check", floppy}).Status, 0);
}

}  // namespace
}  // namespace sw
