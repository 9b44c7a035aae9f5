#include "collection/collection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include <filesystem>
#include <map>

#include "archive/archive.h"
#include "card/card_image_reader.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "edit/pc_file_to_add.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "model/sector_source.h"
#include "support/hard_disk_builder.h"
#include "support/process_runner.h"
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
    LoadDiskette(source, disk, {});
    TTIFile file;
    ExtractDisketteFile(disk, FindFile(disk, "LETTER"), file, view, {});
    return TIFilesBytes(BuildExportHeader(file.Header), file);
}

std::vector<std::string> excerpts(const std::vector<TFoundFile>& found) {
    std::vector<std::string> out;
    for (const TFoundFile& file : found) {
        std::string shown = file.Excerpt;
        for (char& c : shown) {
            c = c == kMatchStart ? '[' : c == kMatchEnd ? ']' : c;
        }
        out.push_back(shown);
    }
    return out;
}

void touchLater(const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
}

// A small collection: the demo diskette without an extension two folders down, the FORTH
// demo, a card without an extension (the demo diskette and the FORTH demo on volumes 1 and 2,
// a blank formatted volume 4), a TIFILES file, and what is no TI source: junk, an empty file,
// a FIFO and a link that loops back up.
class CollectionTest : public testing::Test {
protected:
    CollectionTest() : m_root(m_dir.path() / "tree"), m_db(m_dir.file("index.sqlite")) {
        fs::create_directories(m_root / "a" / "b");
        fs::create_directories(m_root / "cards");
        test::WriteBytes((m_root / "a" / "b" / "demo").string(), demo::DemoDisketteImage());
        test::WriteBytes((m_root / "a" / "forth.dsk").string(), demo::DemoForthDisketteImage());
        test::WriteBytes((m_root / "cards" / "DEMO").string(), demo::DemoCardImage());
        test::WriteBytes((m_root / "LETTER").string(), letterFile());
        test::WriteText((m_root / "notes.txt").string(), "not a TI file\n");
        test::WriteText((m_root / "empty").string(), "");
        ::mkfifo((m_root / "pipe").c_str(), 0600);
        fs::create_directory_symlink("..", m_root / "a" / "b" / "up");
    }

    TIndexCounts index(TCollection& collection, TIndexWatch watch = {}) {
        watch.Warn = [this](const std::string& w) { m_warnings.push_back(w); };
        return collection.index({m_root.string()}, watch);
    }

    std::vector<std::string> find(TCollection& collection, const std::string& pattern,
                                  const std::string& words = {}) {
        return lines(collection.find(pattern, words), m_root);
    }

    TempDir m_dir;
    fs::path m_root;
    std::string m_db;
    std::vector<std::string> m_warnings;
};

// Files the tree holds in all: the demo diskette's 6 twice (image and volume 1), the FORTH
// demo's 3 twice (image and volume 2), and the TIFILES file.
constexpr std::size_t kFilesInTree = 19;

TEST_F(CollectionTest, FindsEveryTISourceByContentAndAnswersByNameAndText) {
    TCollection collection(m_db);
    const TIndexCounts counts = index(collection);
    EXPECT_EQ(counts.Images, 2);
    EXPECT_EQ(counts.Cards, 1);
    EXPECT_EQ(counts.Volumes, 3);  // the two diskettes and the blank formatted volume
    EXPECT_EQ(counts.TIFiles, 1);
    EXPECT_EQ(counts.Skipped, 3);  // the text file, the empty file, the FIFO
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(
        find(collection, "l*"),
        (std::vector<std::string>{"LETTER\tLETTER\tDV 80 U\t3", "a/b/demo\tLETTER\tDV 80 U\t3",
                                  "cards/DEMO:1\tLETTER\tDV 80 U\t3"}));
    EXPECT_EQ(collection.find("*", "").size(), kFilesInTree);
    EXPECT_EQ(collection.find("", "").size(), kFilesInTree);
    EXPECT_EQ(collection.find("*", "", 4).size(), 4u);
    // Words of the rendered text: the BASIC listing, the TI-Writer letter, FORTH screens.
    EXPECT_EQ(find(collection, "", "print"),
              (std::vector<std::string>{"a/b/demo\tHELLO\tIMAGE U\t1",
                                        "cards/DEMO:1\tHELLO\tIMAGE U\t1"}));
    EXPECT_EQ(
        find(collection, "", "\"demonstration diskette\""),
        (std::vector<std::string>{"LETTER\tLETTER\tDV 80 U\t3", "a/b/demo\tLETTER\tDV 80 U\t3",
                                  "cards/DEMO:1\tLETTER\tDV 80 U\t3"}));
    EXPECT_EQ(find(collection, "", "squares"),
              (std::vector<std::string>{"a/forth.dsk\tSYS-SCRNS\tDF128 U\t4",
                                        "cards/DEMO:2\tSYS-SCRNS\tDF128 U\t4"}));
    EXPECT_EQ(excerpts(collection.find("", "squares")).front(), "GREET  5 [SQUARES]");
    EXPECT_EQ(find(collection, "H*", "print OR demonstration"),
              (std::vector<std::string>{"a/b/demo\tHELLO\tIMAGE U\t1",
                                        "cards/DEMO:1\tHELLO\tIMAGE U\t1"}));
    EXPECT_TRUE(collection.find("", "nowhere").empty());
    EXPECT_THROW(collection.find("", "\"unterminated"), TCollectionError);
    // Each card volume found names the card and the volume.
    const TFoundFile onCard = collection.find("SYS-SCRNS", "").back();
    EXPECT_EQ(onCard.Path, (m_root / "cards" / "DEMO").string());
    EXPECT_EQ(onCard.Volume, 2);
    EXPECT_FALSE(onCard.TIFile);
    EXPECT_TRUE(collection.find("LETTER", "").front().TIFile);
    EXPECT_EQ(collection.folders(), std::vector<std::string>{m_root.string()});
}

// A temporary file a killed writer left beside an image holds the image's bytes, but is no
// image of the owner's: it is never indexed.
TEST_F(CollectionTest, AWritersTemporaryFileIsNotIndexed) {
    const std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    test::WriteBytes((m_root / "left.dsk.sw-123456.tmp").string(), image);
    TCollection collection(m_db);
    const TIndexCounts counts = index(collection);
    EXPECT_EQ(counts.Images, 2);
    for (const TFoundFile& found : collection.find("*", "")) {
        EXPECT_EQ(found.Path.find(".sw-"), std::string::npos) << found.Path;
    }
}

TEST_F(CollectionTest, AReindexReadsOnlyWhatChangedAndDropsWhatIsGone) {
    TCollection collection(m_db);
    index(collection);
    const TIndexCounts again = index(collection);
    EXPECT_EQ(again.Images + again.Cards + again.TIFiles, 0);
    EXPECT_EQ(again.Unchanged, 4);

    // The demo loses MEMO (another size is another file), and the TIFILES file goes.
    TWritableDiskette changed(demo::DemoDisketteImage());
    changed.deleteFile("MEMO");
    changed.addFile("NEWFILE", ProgramFile(std::vector<std::uint8_t>(3000, 1)));
    test::WriteBytes((m_root / "a" / "b" / "demo").string(), changed.image());
    touchLater(m_root / "a" / "b" / "demo");
    fs::remove(m_root / "LETTER");
    const TIndexCounts third = index(collection);
    EXPECT_EQ(third.Images, 1);
    EXPECT_EQ(third.Unchanged, 2);
    EXPECT_EQ(third.Removed, 1);
    EXPECT_EQ(find(collection, "MEMO"), std::vector<std::string>{"cards/DEMO:1\tMEMO\tIV254 U\t2"});
    EXPECT_EQ(find(collection, "new*"), std::vector<std::string>{"a/b/demo\tNEWFILE\tIMAGE U\t12"});
    EXPECT_EQ(find(collection, "LETTER"),
              (std::vector<std::string>{"a/b/demo\tLETTER\tDV 80 U\t3",
                                        "cards/DEMO:1\tLETTER\tDV 80 U\t3"}));
}

// A TIFILES file whose header stores no name is found by its PC name, upper-cased, without
// its extension.
TEST(CollectionNamesTest, ATIFileWithoutAStoredNameIsNamedAfterItsPCFile) {
    TempDir dir;
    fs::create_directory(dir.path() / "tree");
    std::vector<std::uint8_t> bytes = letterFile();
    std::fill_n(bytes.begin() + tifiles::kStoredName, fdr::kNameLength, std::uint8_t{0});
    test::WriteBytes((dir.path() / "tree" / "club-letter.tfi").string(), bytes);
    TCollection collection(dir.file("index.sqlite"));
    EXPECT_EQ(collection.index({(dir.path() / "tree").string()}).TIFiles, 1);
    EXPECT_EQ(lines(collection.find("*", ""), dir.path()),
              std::vector<std::string>{"tree/club-letter.tfi\tCLUB-LETTER\tDV 80 U\t3"});
}

// The members of an archive, on a diskette or kept on the PC, are indexed as ARCHIVE.NAME by
// name and by text; a name pattern finds them by their own name too.
TEST(CollectionNamesTest, ArchiveMembersAreFoundAsArchiveDotName) {
    TempDir dir;
    fs::create_directory(dir.path() / "tree");
    const std::vector<std::uint8_t> letter = letterFile();
    const TPCFileToAdd read = [&] {
        test::WriteBytes(dir.file("LETTER"), letter);
        return ReadPCFileToAdd(dir.file("LETTER"), false);
    }();
    const TFileToAdd archive =
        ArchiveFile({ArchiveMemberFrom("LETTER", read.File)}, TArchiveForm::Packed);
    TWritableDiskette diskette = TWritableDiskette::Blank({}, "ARCHIVES");
    diskette.addFile("ARK", archive);
    test::WriteBytes((dir.path() / "tree" / "disk.dsk").string(), diskette.image());
    TTIFile file = TIFileFrom(archive);
    file.Header.StoredName = "PACK      ";
    file.Header.ExtendedFlags = tifiles::kExtendedMark;
    test::WriteBytes((dir.path() / "tree" / "pack.tfi").string(),
                     TIFilesBytes(BuildExportHeader(file.Header), file));
    TCollection collection(dir.file("index.sqlite"));
    collection.index({(dir.path() / "tree").string()});
    const std::vector<std::string> members = {"tree/disk.dsk\tARK.LETTER\tDV 80 U\t3",
                                              "tree/pack.tfi\tPACK.LETTER\tDV 80 U\t3"};
    EXPECT_EQ(lines(collection.find("LET*", ""), dir.path()), members);
    EXPECT_EQ(lines(collection.find("ark.letter", ""), dir.path()),
              std::vector<std::string>{members.front()});
    EXPECT_EQ(lines(collection.find("", "demonstration"), dir.path()), members);
}

// The images inside a packed PC file are indexed each as X.zip:A.dsk; a packed file inside
// it is left out (one level only).
TEST(CollectionNamesTest, ImagesInsideAPackedFileAreFoundWhereTheyAre) {
    if (!fs::exists("/usr/bin/zip")) {
        GTEST_SKIP() << "zip is not installed";
    }
    TempDir dir;
    fs::create_directory(dir.path() / "tree");
    test::WriteBytes(dir.file("demo.dsk"), demo::DemoDisketteImage());
    test::WriteBytes(dir.file("forth.dsk"), demo::DemoForthDisketteImage());
    test::WriteBytes(dir.file("NOTE.tfi"), letterFile());
    test::WriteBytes(dir.file("DEMO.cf"), demo::DemoCardImage());
    ASSERT_EQ(test::RunProgram(dir, "/bin/sh",
                               {"-c", "cd '" + dir.path().string() +
                                          "' && zip -q tree/disks.zip demo.dsk forth.dsk "
                                          "NOTE.tfi DEMO.cf && zip -q tree/nested.zip "
                                          "tree/disks.zip"})
                  .Status,
              0);
    TCollection collection(dir.file("index.sqlite"));
    const TIndexCounts counts = collection.index({(dir.path() / "tree").string()});
    EXPECT_EQ(counts.Images, 2);
    EXPECT_EQ(counts.TIFiles, 1);
    EXPECT_EQ(counts.Cards, 1);
    EXPECT_EQ(counts.Volumes, 3);
    EXPECT_EQ(counts.Skipped, 1);
    // The TI file in it is found under its stored name, the card's volumes by their numbers.
    EXPECT_EQ(lines(collection.find("LETTER", ""), dir.path()),
              (std::vector<std::string>{"tree/disks.zip:DEMO.cf:1\tLETTER\tDV 80 U\t3",
                                        "tree/disks.zip:NOTE.tfi\tLETTER\tDV 80 U\t3",
                                        "tree/disks.zip:demo.dsk\tLETTER\tDV 80 U\t3"}));
    const std::vector<TFoundFile> found = collection.find("LETTER", "");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found.back().Entry, "demo.dsk");
    EXPECT_EQ(found[1].Entry, "NOTE.tfi");
    EXPECT_EQ(found.front().Volume, 1);
    EXPECT_EQ(found.front().Path, (dir.path() / "tree" / "disks.zip").string());
}

// Each partition of an IDE disk is a diskette of its own, found as IMAGE:N.
TEST(CollectionNamesTest, EachPartitionOfAnIdeDiskIsFoundAsImageColonN) {
    TempDir dir;
    fs::create_directory(dir.path() / "tree");
    std::vector<std::vector<std::uint8_t>> partitions;
    for (const char* name : {"ONE", "TWO"}) {
        TWritableDiskette partition(test::THardDiskBuilder(2048, 1, name).scsi().image());
        partition.makeDirectory("DOCS");
        partition.addFile(
            "DOCS.LETTER",
            ReadPCFileToAdd(dir.write("letter.txt", std::vector<std::uint8_t>{'h', 'i', '\n'}),
                            true)
                .File);
        partitions.push_back(partition.image());
    }
    test::WriteBytes(dir.file("tree/ide.hd"), test::IdeDiskOf(partitions));
    TCollection collection(dir.file("index.sqlite"));
    EXPECT_EQ(collection.index({(dir.path() / "tree").string()}).Images, 2);
    EXPECT_EQ(lines(collection.find("LETTER", ""), dir.path()),
              (std::vector<std::string>{"tree/ide.hd:1\tDOCS.LETTER\tDV 80 U\t1",
                                        "tree/ide.hd:2\tDOCS.LETTER\tDV 80 U\t1"}));
}

// A file that cannot be read is named in a warning and counted; the rest is indexed.
TEST_F(CollectionTest, AnUnreadableFileIsNamedAndTheRunGoesOn) {
    const fs::path locked = m_root / "locked.dsk";
    if (::geteuid() == 0) {
        // Root reads every file whatever its permissions, but not a kernel setting that can
        // only be written (one that has a size, as a diskette image has).
        const fs::path writeOnly = "/sys/bus/cpu/uevent";
        if (!fs::exists(writeOnly)) {
            GTEST_SKIP() << "no write-only kernel setting to stand for an unreadable file";
        }
        fs::create_symlink(writeOnly, locked);
    } else {
        test::WriteBytes(locked.string(), demo::DemoDisketteImage());
        fs::permissions(locked, fs::perms::none);
    }
    TCollection collection(m_db);
    const TIndexCounts counts = index(collection);
    EXPECT_EQ(counts.Unreadable, 1);
    EXPECT_EQ(counts.Images, 2);
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings.front().find("locked.dsk"), std::string::npos) << m_warnings.front();
    EXPECT_EQ(collection.find("*", "").size(), kFilesInTree);
}

// A walk that an error ends early (here a folder that cannot be opened, no file descriptor
// being left) says so and takes nothing it did not reach for gone.
TEST(CollectionWalkTest, AWalkCutShortByAnErrorDropsNothing) {
    TempDir dir;
    const fs::path root = dir.path() / "tree";
    fs::create_directories(root / "a" / "b");
    test::WriteBytes((root / "top.dsk").string(), demo::DemoDisketteImage());
    test::WriteBytes((root / "a" / "b" / "deep.dsk").string(), demo::DemoDisketteImage());
    TCollection collection(dir.file("index.sqlite"));
    ASSERT_EQ(collection.index({root.string()}).Images, 2);

    // The lowest free descriptor is the next one opened: the walk may hold one folder open at
    // a time, as it does, and no more.
    const int next = ::dup(0);
    ::close(next);
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(next + 1);
    ::setrlimit(RLIMIT_NOFILE, &tight);
    std::vector<std::string> warnings;
    TIndexWatch watch;
    watch.Warn = [&warnings](const std::string& w) { warnings.push_back(w); };
    TIndexCounts cut;
    try {
        cut = collection.index({root.string()}, watch);
    } catch (...) {
        ::setrlimit(RLIMIT_NOFILE, &before);
        throw;
    }
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(cut.Removed, 0);
    for (const std::string& warning : warnings) {
        EXPECT_NE(warning.find("none is taken for gone"), std::string::npos) << warning;
    }
    EXPECT_EQ(lines(collection.find("HELLO", ""), dir.path()),
              (std::vector<std::string>{"tree/a/b/deep.dsk\tHELLO\tIMAGE U\t1",
                                        "tree/top.dsk\tHELLO\tIMAGE U\t1"}));
}

// A refresh (an edit saved) while another program writes the index waits for it, rather than
// failing at once because the other wrote meanwhile.
TEST_F(CollectionTest, ARefreshWaitsForAnotherWriter) {
    TCollection collection(m_db);
    index(collection);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO folders(path) VALUES('/elsewhere')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread writer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const fs::path image = m_root / "a" / "b" / "demo";
    TWritableDiskette changed(demo::DemoDisketteImage());
    changed.renameFile("MEMO", "WAITED");
    test::WriteBytes(image.string(), changed.image());
    bool refreshed = false;
    EXPECT_NO_THROW(refreshed = collection.refresh(image.string()));
    writer.join();
    sqlite3_close(other);
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(find(collection, "WAITED").size(), 1u);
}

// A collection in a folder the user may not write to is still found in, read-only.
TEST(CollectionWalkTest, AReadOnlyCollectionIsFoundIn) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes every folder";
    }
    TempDir dir;
    const fs::path root = dir.path() / "tree";
    fs::create_directories(root);
    test::WriteBytes((root / "demo.dsk").string(), demo::DemoDisketteImage());
    const fs::path shelf = dir.path() / "shelf";
    fs::create_directories(shelf);
    const std::string db = (shelf / "index.sqlite").string();
    { TCollection(db).index({root.string()}); }
    fs::permissions(shelf, fs::perms::owner_read | fs::perms::owner_exec);
    std::size_t found = 0;
    try {
        TCollection collection(db, TCollection::TOpening::ReadOnly);
        found = collection.find("HELLO", "").size();
    } catch (...) {
        fs::permissions(shelf, fs::perms::owner_all);
        throw;
    }
    fs::permissions(shelf, fs::perms::owner_all);
    EXPECT_EQ(found, 1u);
}

// A subfolder the user may not read is named, and what the index holds of it stays; the
// rest of the walk goes on.
TEST(CollectionWalkTest, AnUnreadableSubfolderIsNamedAndKept) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every folder";
    }
    TempDir dir;
    const fs::path root = dir.path() / "tree";
    fs::create_directories(root / "closed");
    fs::create_directories(root / "open");
    test::WriteBytes((root / "closed" / "kept.dsk").string(), demo::DemoDisketteImage());
    TCollection collection(dir.file("index.sqlite"));
    ASSERT_EQ(collection.index({root.string()}).Images, 1);
    test::WriteBytes((root / "open" / "new.dsk").string(), demo::DemoDisketteImage());
    fs::permissions(root / "closed", fs::perms::none);
    std::vector<std::string> warnings;
    TIndexWatch watch;
    watch.Warn = [&warnings](const std::string& w) { warnings.push_back(w); };
    const TIndexCounts counts = collection.index({root.string()}, watch);
    fs::permissions(root / "closed", fs::perms::owner_all);
    EXPECT_EQ(counts.Removed, 0);
    EXPECT_EQ(counts.Images, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find((root / "closed").string()), std::string::npos)
        << warnings.front();
    EXPECT_EQ(lines(collection.find("HELLO", ""), dir.path()),
              (std::vector<std::string>{"tree/closed/kept.dsk\tHELLO\tIMAGE U\t1",
                                        "tree/open/new.dsk\tHELLO\tIMAGE U\t1"}));
}

// A run that fails part way leaves the index it found; one cancelled keeps what it finished.
TEST_F(CollectionTest, AnInterruptedOrCancelledRunLeavesTheIndexWhole) {
    TCollection collection(m_db);
    index(collection);
    fs::remove(m_root / "LETTER");
    TWritableDiskette changed(demo::DemoDisketteImage());
    changed.addFile("NEWFILE", ProgramFile(std::vector<std::uint8_t>(300, 1)));
    test::WriteBytes((m_root / "a" / "b" / "demo").string(), changed.image());
    touchLater(m_root / "a" / "b" / "demo");

    TIndexWatch failing;
    failing.Progress = [](std::size_t done, std::size_t, const std::string&) {
        if (done == 3) {
            throw std::runtime_error("cut off");
        }
    };
    EXPECT_THROW(index(collection, failing), std::runtime_error);
    EXPECT_EQ(collection.find("*", "").size(), kFilesInTree);
    EXPECT_TRUE(collection.find("NEWFILE", "").empty());
    EXPECT_THROW(collection.index({m_root.string(), m_dir.file("missing")}), TIoError);
    // The database reopens as it was.
    EXPECT_EQ(TCollection(m_db).find("*", "").size(), kFilesInTree);

    std::atomic<bool> cancel = false;
    TIndexWatch cancelling;
    cancelling.Cancel = &cancel;
    cancelling.Progress = [&cancel](std::size_t, std::size_t, const std::string&) {
        cancel = true;
    };
    const TIndexCounts cut = index(collection, cancelling);
    EXPECT_TRUE(cut.Cancelled);
    EXPECT_EQ(cut.Removed, 0);
    EXPECT_EQ(collection.find("LETTER", "").size(), 3u);  // the gone file is dropped only
                                                          // by a whole run
    const TIndexCounts rest = index(collection);
    EXPECT_FALSE(rest.Cancelled);
    EXPECT_EQ(rest.Removed, 1);
    EXPECT_EQ(find(collection, "NEWFILE"),
              std::vector<std::string>{"a/b/demo\tNEWFILE\tIMAGE U\t2"});
}

// Saving an edit refreshes the entry of what was saved: an image, or one volume of a card.
TEST_F(CollectionTest, ARefreshReadsOneImageOrOneVolumeAgain) {
    TCollection collection(m_db);
    index(collection);

    const fs::path image = m_root / "a" / "b" / "demo";
    TWritableDiskette changed(demo::DemoDisketteImage());
    changed.renameFile("MEMO", "REMINDER");
    test::WriteBytes(image.string(), changed.image());
    EXPECT_TRUE(collection.refresh(image.string()));
    EXPECT_EQ(find(collection, "REMINDER"),
              std::vector<std::string>{"a/b/demo\tREMINDER\tIV254 U\t2"});

    const fs::path card = m_root / "cards" / "DEMO";
    std::vector<std::uint8_t> bytes = demo::DemoCardImage();
    demo::PutVolume(bytes, 1, changed.image());
    test::WriteBytes(card.string(), bytes);
    touchLater(card);
    EXPECT_TRUE(collection.refresh(card.string(), 1));
    EXPECT_EQ(find(collection, "REMINDER"),
              (std::vector<std::string>{"a/b/demo\tREMINDER\tIV254 U\t2",
                                        "cards/DEMO:1\tREMINDER\tIV254 U\t2"}));
    EXPECT_EQ(find(collection, "SYS-SCRNS").size(), 2u);  // volume 2 untouched
    // The card's entry is current: the next run does not read it again.
    EXPECT_EQ(index(collection).Cards, 0);

    // A file outside the collection's folders is not taken in.
    const std::string outside = m_dir.file("outside.dsk");
    test::WriteBytes(outside, demo::DemoDisketteImage());
    EXPECT_FALSE(collection.refresh(outside));
    EXPECT_EQ(find(collection, "REMINDER").size(), 2u);

    // Through the default place: only a collection that exists is refreshed, never made.
    const std::string none = m_dir.file("none.sqlite");
    RefreshCollectionEntry(image.string(), 0, {}, none);
    EXPECT_FALSE(fs::exists(none));
    test::WriteBytes(image.string(), demo::DemoDisketteImage());
    RefreshCollectionEntry(image.string(), 0, {}, m_db);
    EXPECT_EQ(find(collection, "REMINDER"),
              std::vector<std::string>{"cards/DEMO:1\tREMINDER\tIV254 U\t2"});
}

// An image saved through a symbolic link refreshes the entries of the link and of the file it
// leads to.
TEST_F(CollectionTest, ASaveThroughALinkRefreshesTheFileItLeadsTo) {
    const fs::path real = m_root / "real.dsk";
    const fs::path link = m_root / "link.dsk";
    test::WriteBytes(real.string(), demo::DemoDisketteImage());
    fs::create_symlink(real, link);
    TCollection collection(m_db);
    index(collection);
    TWritableDiskette changed(demo::DemoDisketteImage());
    changed.renameFile("MEMO", "THROUGH");
    WriteFileReplacing(link.string(), changed.image());
    ASSERT_TRUE(fs::is_symlink(link));
    RefreshCollectionEntry(link.string(), 0, {}, m_db);
    EXPECT_EQ(find(collection, "THROUGH"),
              (std::vector<std::string>{"link.dsk\tTHROUGH\tIV254 U\t2",
                                        "real.dsk\tTHROUGH\tIV254 U\t2"}));
}

TEST_F(CollectionTest, RemovingAFolderDropsWhatOnlyItHeld) {
    TCollection collection(m_db);
    index(collection);
    collection.addFolder((m_root / "a").string() + "/");
    collection.removeFolder(m_root.string());
    EXPECT_EQ(collection.folders(), std::vector<std::string>{(m_root / "a").string()});
    EXPECT_EQ(find(collection, "*").size(), 9u);  // the demo and FORTH images under a/
    collection.removeFolder((m_root / "a").string());
    EXPECT_TRUE(collection.find("*", "").empty());
    // A folder whose name only starts like another's is no part of it.
    fs::create_directories(m_root / "a2");
    test::WriteBytes((m_root / "a2" / "x.dsk").string(), demo::DemoDisketteImage());
    collection.index({(m_root / "a").string(), (m_root / "a2").string()});
    collection.removeFolder((m_root / "a").string());
    EXPECT_EQ(find(collection, "HELLO"), std::vector<std::string>{"a2/x.dsk\tHELLO\tIMAGE U\t1"});
}

// An index written by another version of the program is read again; its folders stay.
TEST_F(CollectionTest, AnIndexOfAnotherVersionKeepsItsFoldersOnly) {
    {
        TCollection collection(m_db);
        index(collection);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    TCollection reopened(m_db);
    EXPECT_EQ(reopened.folders(), std::vector<std::string>{m_root.string()});
    EXPECT_TRUE(reopened.find("*", "").empty());
    EXPECT_EQ(index(reopened).Images, 2);
    EXPECT_EQ(reopened.find("*", "").size(), kFilesInTree);
}

// The images, hard disks and cards other tools wrote, indexed as a collection: every one found, and
// every file of each listed.
TEST(CollectionFixturesTest, EveryFileOfEveryImageAndCardIsFound) {
    SW_SKIP_WITHOUT_FIXTURES();
    TempDir dir;
    TCollection collection(dir.file("index.sqlite"));
    const TIndexCounts counts = collection.index({test::FixturesDir().string()});
    EXPECT_EQ(counts.Cards, 1);
    std::map<std::string, std::size_t> listed;
    for (const TFoundFile& file : collection.find("*", "")) {
        ++listed[file.Source];
    }
    std::map<std::string, std::size_t> expected;
    for (const auto& entry : fs::recursive_directory_iterator(test::FixturesDir())) {
        const std::string path = fs::absolute(entry.path()).lexically_normal().string();
        const std::string extension = entry.path().extension().string();
        TTIDisk disk;
        if (extension == ".cf") {
            ForEachCardDiskette(path,
                                [&](int volume, const TTIDisk& volumeDisk) {
                                    expected[path + ":" + std::to_string(volume)] =
                                        volumeDisk.Directory.size();
                                    return true;
                                },
                                {});
        } else if (entry.is_regular_file() &&
                   (extension == ".dsk" || extension == ".DSK" || extension == ".TIDisk" ||
                    extension == ".pc99" || extension == ".hfe" || extension == ".hd") &&
                   ReadImageFile(path, disk, {})) {
            // Each archive's members are found too, under the archive's source.
            std::size_t found = disk.Directory.size();
            for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
                TTIFile file;
                TSectorViewState view;
                ExtractDisketteFile(disk, static_cast<int>(i), file, view, {});
                if (ArchiveFormOf(file)) {
                    found += ReadArchiveFile(file).Members.size();
                }
            }
            expected[path] = found;
        }
    }
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(counts.Images + counts.Volumes));
    for (const auto& [source, files] : expected) {
        EXPECT_EQ(listed[source], files) << source;
    }
}

}  // namespace
}  // namespace sw
