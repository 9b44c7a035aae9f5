#include "collection/collection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/sector_source.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::string> lines(const std::vector<TFoundFile>& found, const fs::path& root) {
    std::vector<std::string> out;
    for (const TFoundFile& file : found) {
        out.push_back(fs::path(file.Source).lexically_relative(root).string() + "\t" + file.Name +
                      "\t" + file.Type + "\t" + std::to_string(file.Sectors));
    }
    return out;
}

// The demo's LETTER as a TIFILES file.
std::vector<std::uint8_t> letterFile() {
    const std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    LoadDiskette(source, disk, view, {});
    TTIFile file;
    ExtractDisketteFile(disk, FindFile(disk, "LETTER"), file, view, {});
    return TIFilesBytes(BuildExportHeader(file.Header), file);
}

// A small collection: the demo diskette without an extension two folders down, the FORTH
// demo, a TIFILES file, and what is no TI source: junk, an empty file, a FIFO and a link that
// loops back up.
class CollectionTest : public testing::Test {
protected:
    CollectionTest() : m_root(m_dir.path() / "tree"), m_db(m_dir.file("index.sqlite")) {
        fs::create_directories(m_root / "a" / "b");
        test::WriteBytes((m_root / "a" / "b" / "demo").string(), demo::DemoDisketteImage());
        test::WriteBytes((m_root / "a" / "forth.dsk").string(), demo::DemoForthDisketteImage());
        test::WriteBytes((m_root / "LETTER").string(), letterFile());
        test::WriteText((m_root / "notes.txt").string(), "not a TI file\n");
        test::WriteText((m_root / "empty").string(), "");
        ::mkfifo((m_root / "pipe").c_str(), 0600);
        fs::create_directory_symlink("..", m_root / "a" / "b" / "up");
    }

    TIndexCounts index(TCollection& collection) {
        return collection.index({m_root.string()},
                                [this](const std::string& w) { m_warnings.push_back(w); });
    }

    TempDir m_dir;
    fs::path m_root;
    std::string m_db;
    std::vector<std::string> m_warnings;
};

TEST_F(CollectionTest, FindsEveryTISourceByContentAndAnswersByNameAndText) {
    TCollection collection(m_db);
    const TIndexCounts counts = index(collection);
    EXPECT_EQ(counts.Images, 2);
    EXPECT_EQ(counts.TIFiles, 1);
    EXPECT_EQ(counts.Skipped, 3);  // the text file, the empty file, the FIFO
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(
        lines(collection.find("l*", ""), m_root),
        (std::vector<std::string>{"LETTER\tLETTER\tDV 80 U\t3", "a/b/demo\tLETTER\tDV 80 U\t3"}));
    EXPECT_EQ(collection.find("*", "").size(), 10u);
    EXPECT_EQ(collection.find("", "").size(), 10u);
    // Words of the rendered text: the BASIC listing, the TI-Writer letter.
    EXPECT_EQ(lines(collection.find("", "print"), m_root),
              std::vector<std::string>{"a/b/demo\tHELLO\tIMAGE U\t1"});
    EXPECT_EQ(
        lines(collection.find("", "\"demonstration diskette\""), m_root),
        (std::vector<std::string>{"LETTER\tLETTER\tDV 80 U\t3", "a/b/demo\tLETTER\tDV 80 U\t3"}));
    EXPECT_EQ(lines(collection.find("H*", "print OR demonstration"), m_root),
              std::vector<std::string>{"a/b/demo\tHELLO\tIMAGE U\t1"});
    EXPECT_TRUE(collection.find("", "nowhere").empty());
    EXPECT_THROW(collection.find("", "\"unterminated"), TCollectionError);
}

TEST_F(CollectionTest, AReindexReadsOnlyWhatChangedAndDropsWhatIsGone) {
    TCollection collection(m_db);
    index(collection);
    const TIndexCounts again = index(collection);
    EXPECT_EQ(again.Images + again.TIFiles, 0);
    EXPECT_EQ(again.Unchanged, 3);

    // The demo loses MEMO (another size is another file), and the TIFILES file goes.
    TWritableDiskette changed(demo::DemoDisketteImage());
    changed.deleteFile("MEMO");
    changed.addFile("NEWFILE", ProgramFile(std::vector<std::uint8_t>(3000, 1)));
    test::WriteBytes((m_root / "a" / "b" / "demo").string(), changed.image());
    fs::last_write_time(m_root / "a" / "b" / "demo",
                        fs::last_write_time(m_root / "a" / "b" / "demo") + std::chrono::seconds(2));
    fs::remove(m_root / "LETTER");
    const TIndexCounts third = index(collection);
    EXPECT_EQ(third.Images, 1);
    EXPECT_EQ(third.Unchanged, 1);
    EXPECT_EQ(third.Removed, 1);
    EXPECT_TRUE(collection.find("MEMO", "").empty());
    EXPECT_EQ(lines(collection.find("new*", ""), m_root),
              std::vector<std::string>{"a/b/demo\tNEWFILE\tIMAGE U\t12"});
    EXPECT_EQ(lines(collection.find("LETTER", ""), m_root),
              std::vector<std::string>{"a/b/demo\tLETTER\tDV 80 U\t3"});
}

// A run that fails part way leaves the index it found.
TEST_F(CollectionTest, AnInterruptedRunLeavesThePreviousIndex) {
    TCollection collection(m_db);
    index(collection);
    fs::remove(m_root / "LETTER");
    EXPECT_THROW(collection.index({m_root.string(), m_dir.file("missing")}, {}), std::exception);
    EXPECT_EQ(collection.find("LETTER", "").size(), 2u);
    // The database reopens as it was.
    TCollection reopened(m_db);
    EXPECT_EQ(reopened.find("*", "").size(), 10u);
}

// The images other tools wrote, indexed as a collection: every file of each found.
TEST(CollectionFixturesTest, EveryFileOfEveryImageIsFound) {
    SW_SKIP_WITHOUT_FIXTURES();
    TempDir dir;
    TCollection collection(dir.file("index.sqlite"));
    collection.index({test::FixturesDir().string()}, {});
    std::size_t expected = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::FixturesDir())) {
        TTIDisk disk;
        TSectorViewState view;
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() &&
            (extension == ".dsk" || extension == ".DSK" || extension == ".TIDisk" ||
             extension == ".pc99" || extension == ".hfe") &&
            ReadImageFile(entry.path().string(), disk, view, {})) {
            expected += disk.Directory.size();
            const std::string source = fs::absolute(entry.path()).lexically_normal().string();
            std::size_t listed = 0;
            for (const TFoundFile& file : collection.find("*", "")) {
                listed += file.Source == source ? 1 : 0;
            }
            EXPECT_EQ(listed, disk.Directory.size()) << source;
        }
    }
    EXPECT_GT(expected, 0u);
}

}  // namespace
}  // namespace sw
