#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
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
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Out, "");
    const CliResult bad = RunCliWith({"find", "--text", "\"open", "--query"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("sectorwise-cli: "), std::string::npos);

    // Another database, named: it must exist, and finds what was indexed into it.
    const std::string other = m_dir.file("other.sqlite");
    EXPECT_EQ(RunCliWith({"find", "*", "--db", other}).Status, 2);
    EXPECT_EQ(RunCliWith({"index", (m_root / "cards").string(), "--db", other}).Status, 0);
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

// The words of --text are taken as written, ordinary TI words among them; --query takes the
// query language. A named database that does not exist is an error; a name with a line end
// stays on its line.
TEST_F(CliCollectionTest, FindTakesOrdinaryWordsAsWords) {
    TWritableDiskette notes = TWritableDiskette::Blank({}, "NOTES");
    notes.addFile("WORDS", DisVar80FromText("RUN TI-WRITER FROM DSK1.LOAD\nPI IS 3.14, N/A\n"
                                            "DON'T PANIC * ALWAYS\n"));
    notes.addFile("A\nB", DisVar80FromText("NEWLINE NAME\n"));
    test::WriteBytes((m_root / "notes.dsk").string(), notes.image());
    ASSERT_EQ(RunCliWith({"index", m_root.string()}).Status, 0);
    const std::string notesPath = (m_root / "notes.dsk").string();
    for (const char* words : {"TI-WRITER", "DSK1.LOAD", "3.14", "N/A", "don't", "\"pi is\"",
                              "panic always", "\"unclosed phrase"}) {
        SCOPED_TRACE(words);
        const CliResult found = RunCliWith({"find", "WORDS", "--text", words});
        EXPECT_EQ(found.Status, words == std::string("\"unclosed phrase") ? 1 : 0) << found.Err;
        EXPECT_EQ(found.Err, "");
        if (found.Status == 0) {
            EXPECT_EQ(found.Out, notesPath + "\tWORDS\tDV 80 U\t1\n");
        }
    }
    const CliResult star = RunCliWith({"find", "--text", "*"});
    EXPECT_EQ(star.Status, 2);
    EXPECT_NE(star.Err.find("holds no word"), std::string::npos) << star.Err;
    EXPECT_EQ(RunCliWith({"find", "--text", "squares OR nowhere"}).Status, 1);
    EXPECT_EQ(RunCliWith({"find", "--text", "squares OR nowhere", "--query"}).Out,
              m_card + ":2\tSYS-SCRNS\tDF128 U\t4\n");
    EXPECT_EQ(RunCliWith({"find", "--text", "\"open", "--query"}).Status, 2);
    std::string many;
    for (int k = 0; k <= 64; ++k) {
        many += "w" + std::to_string(k) + " ";
    }
    EXPECT_EQ(RunCliWith({"find", "--text", many}).Status, 2);

    const CliResult named = RunCliWith({"find", "--text", "newline"});
    EXPECT_EQ(named.Out, notesPath + "\tA\u240AB\tDV 80 U\t1\n");
    const std::string gone = m_dir.file("gone.sqlite");
    const CliResult missing = RunCliWith({"find", "*", "--db", gone});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("gone.sqlite"), std::string::npos) << missing.Err;
    EXPECT_FALSE(fs::exists(gone));
}

}  // namespace
}  // namespace sw
