/*
 * Drives the command-line program's index, find and editing commands on a scratch folder and
 * checks exit statuses and exact output. The fixture writes the images and points XDG_DATA_HOME
 * into that folder before a command runs. Within a test, commands build on each other through the
 * files on disk and the collection database, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCliWith;
using test::TempDir;

// A folder with the demo diskette, the demo card and a text file; the user's collection (the
// default database) lives in the test's own data folder.
class CliCollectionTest : public testing::Test {
protected:
    CliCollectionTest()
        : m_root(m_dir.path() / "disks"),
          m_image((m_root / "DEMO").string()),
          m_card((m_root / "cards" / "DEMO.cf").string()) {
        fs::create_directories(m_root / "cards");
        test::WriteBytes(m_image, demo::DemoDisketteImage());
        test::WriteBytes(m_card, demo::DemoCardImage());
        test::WriteText((m_root / "readme.txt").string(), "notes\n");
        ::setenv("XDG_DATA_HOME", (m_dir.path() / "data").c_str(), 1);
    }
    ~CliCollectionTest() override { ::unsetenv("XDG_DATA_HOME"); }

    // Must stay ahead of the fields below: members initialise in declaration order, m_root is
    // built from m_dir, and m_image and m_card from m_root.
    TempDir m_dir;
    fs::path m_root;
    std::string m_image;
    std::string m_card;
};

TEST_F(CliCollectionTest, IndexSaysWhatItFoundAndFindPrintsOneLineAFile) {
    const CliResult indexed = RunCliWith({"index", m_root.string()});
    ASSERT_EQ(indexed.Status, 0) << indexed.Err;
    // The counts mirror the fixture: DEMO is the image, DEMO.cf the card and readme.txt the
    // skipped file. The database lies under data, outside the indexed root.
    EXPECT_EQ(indexed.Out,
              "1 diskette image, 1 card (3 volumes), 0 TI files read; 0 unchanged; 1 other "
              "file skipped; 0 unreadable; 0 gone\n");
    EXPECT_TRUE(fs::exists(m_dir.path() / "data" / "sectorwise" / "collection.sqlite"));

    const CliResult found = RunCliWith({"find", "letter"});
    ASSERT_EQ(found.Status, 0) << found.Err;
    EXPECT_EQ(found.Out, m_image + "\tLETTER\tDV 80 U\t3\n" + m_card + ":1\tLETTER\tDV 80 U\t3\n");
    const CliResult words = RunCliWith({"find", "--text", "squares"});
    EXPECT_EQ(words.Out, m_card + ":2\tSYS-SCRNS\tDF128 U\t4\n");

    const CliResult none = RunCliWith({"find", "NOSUCH*"});
    // No match gives status 1 and empty output, while the unclosed quote below gives 2 and a
    // message.
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Out, "");
    const CliResult bad = RunCliWith({"find", "--text", "\"open"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("sectorwise-cli: "), std::string::npos);

    // Another database, named: empty until indexed.
    const std::string other = m_dir.file("other.sqlite");
    // The default database already has entries, so status 1 shows that --db replaces it for this
    // search.
    EXPECT_EQ(RunCliWith({"find", "*", "--db", other}).Status, 1);
    EXPECT_EQ(RunCliWith({"index", (m_root / "cards").string(), "--db", other}).Status, 0);
    // Only cards was indexed here, so the diskette's LETTER is absent.
    EXPECT_EQ(RunCliWith({"find", "LETTER", "--db", other}).Out,
              m_card + ":1\tLETTER\tDV 80 U\t3\n");
}

// Edits saved through the command line keep the user's collection current.
TEST_F(CliCollectionTest, EditingAnIndexedDisketteUpdatesItsEntry) {
    ASSERT_EQ(RunCliWith({"index", m_root.string()}).Status, 0);
    ASSERT_EQ(RunCliWith({"rename", m_image, "MEMO", "REMINDER"}).Status, 0);
    ASSERT_EQ(RunCliWith({"delete", m_card + ":1", "LETTER", "--yes"}).Status, 0);
    // Nothing has run index since the rename, so the new name can only come from the edit itself.
    EXPECT_EQ(RunCliWith({"find", "REMINDER"}).Out, m_image + "\tREMINDER\tIV254 U\t2\n");
    // The delete named volume 1 of the card, so the diskette's own LETTER remains.
    EXPECT_EQ(RunCliWith({"find", "LETTER"}).Out, m_image + "\tLETTER\tDV 80 U\t3\n");
    const std::string made = (m_root / "BLANK").string();
    ASSERT_EQ(RunCliWith({"new", made}).Status, 0);
    const CliResult added = RunCliWith({"add", made, (m_root / "readme.txt").string(), "--text"});
    ASSERT_EQ(added.Status, 0) << added.Err;
    // BLANK was created after indexing, yet its file is found.
    EXPECT_EQ(RunCliWith({"find", "README*"}).Out, made + "\tREADME\tDV 80 U\t1\n");
}

}  // namespace
}  // namespace sw
