// Replacing the files the user named: what stands at the name decides how it is written, and
// nothing the user had is lost or turned into something else.
#include "files/safe_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::vector<std::uint8_t> kNew = {9, 8, 7};

std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

mode_t modeOf(const std::string& path) {
    struct stat entry {};
    ::stat(path.c_str(), &entry);
    return entry.st_mode & 07777;
}

TEST(WriteFileReplacingTest, KeepsTheReplacedFilesPermissions) {
    TempDir dir;
    for (const mode_t mode : {0600, 0640, 0755}) {
        const std::string path = dir.write("target", std::vector<std::uint8_t>(5000, 1));
        ::chmod(path.c_str(), mode);
        WriteFileReplacing(path, kNew);
        EXPECT_EQ(test::ReadBytes(path), kNew);
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file is left beside it";
    }
}

// A symbolic link stays a link; the file it leads to, through a chain of links or to a file
// not yet there, is the one written.
TEST(WriteFileReplacingTest, WritesTheFileALinkLeadsTo) {
    TempDir dir;
    const std::string target = dir.write("target", std::vector<std::uint8_t>{1});
    fs::create_symlink("target", dir.path() / "link");
    fs::create_symlink(dir.path() / "link", dir.path() / "link2");
    WriteFileReplacing(dir.file("link2"), kNew);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link2"));
    EXPECT_EQ(test::ReadBytes(target), kNew);

    fs::create_symlink("later", dir.path() / "dangling");
    WriteFileReplacing(dir.file("dangling"), kNew);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling"));
    EXPECT_EQ(test::ReadBytes(dir.file("later")), kNew);

    fs::create_symlink("loop", dir.path() / "loop");
    EXPECT_THROW(WriteFileReplacing(dir.file("loop"), kNew), TIoError);
}

// A named pipe or a device takes the bytes as it is; a pipe nobody reads is refused at once.
TEST(WriteFileReplacingTest, WritesIntoPipesAndDevicesAsTheyAre) {
    TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(WriteFileReplacing(pipe, kNew), TIoError) << "no reader: refused, not waiting";
    std::vector<std::uint8_t> received(kNew.size());
    std::thread reader([&] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        std::size_t got = 0;
        while (fd >= 0 && got < received.size()) {
            const ssize_t n = ::read(fd, received.data() + got, received.size() - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    // The reader opens the pipe first; until it has, a write is refused and tried again.
    for (int attempt = 0; attempt < 200; ++attempt) {
        try {
            WriteFileReplacing(pipe, kNew);
            break;
        } catch (const TIoError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(fs::is_fifo(pipe));

    // A character device of our own that discards what it gets (root only may make one).
    const std::string device = dir.file("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    WriteFileReplacing(device, kNew);
    EXPECT_TRUE(fs::is_character_file(device)) << "the device node stays a device node";
}

// Where the folder may not be written to but the file may, the message says so.
TEST(WriteFileReplacingTest, AFolderThatMayNotBeWrittenToIsNamed) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write into any folder";
    }
    TempDir dir;
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    const std::string path = (folder / "file").string();
    test::WriteText(path, "old");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        WriteFileReplacing(path, kNew);
        ADD_FAILURE() << "no error";
    } catch (const TIoError& error) {
        EXPECT_NE(error.reason().find("the folder " + folder.string() + " may not be written to"),
                  std::string::npos)
            << error.reason();
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(test::ReadText(path), "old");
}

// What ReplaceFileBy's writer gives up on leaves the file as it was.
TEST(ReplaceFileByTest, AWriterThatFailsChangesNothing) {
    TempDir dir;
    const std::string path = dir.write("report.pdf", std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_THROW(ReplaceFileBy(path,
                               [](const std::string& temporary) {
                                   test::WriteText(temporary, "half");
                                   throw TIoError(temporary, "disk full");
                               }),
                 TIoError);
    EXPECT_EQ(test::ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// An output that is the file being read, by its name, a link or a second hard link, is
// refused; another file is not.
// What counts as a writer's temporary file, and which of them a killed writer left: those
// of the file's own name that no writer holds are removed, nothing else.
TEST(StaleTemporaryTest, OnlyUnheldTemporariesOfTheFileAreRemoved) {
    for (const auto& [name, temporary] :
         {std::pair{"DEMO.dsk.sw-123456789.tmp", true}, std::pair{"a.sw-1.tmp", true},
          std::pair{"DEMO.dsk.sw-42.journal", true}, std::pair{"DEMO.dsk.sw-.tmp", false},
          std::pair{"DEMO.dsk.sw-12a.tmp", false}, std::pair{".sw-1.tmp", false},
          std::pair{"DEMO.dsk.tmp", false}, std::pair{"DEMO.dsk", false}}) {
        EXPECT_EQ(IsReplacingTemporaryName(name), temporary) << name;
    }
    TempDir dir;
    const std::string image = dir.write("DEMO.dsk", std::vector<std::uint8_t>(10, 1));
    const std::string stale = dir.write("DEMO.dsk.sw-111.tmp", std::vector<std::uint8_t>(5, 2));
    const std::string held = dir.write("DEMO.dsk.sw-222.tmp", std::vector<std::uint8_t>(5, 3));
    const std::string other = dir.write("OTHER.dsk.sw-333.tmp", std::vector<std::uint8_t>(5, 4));
    const std::string longer =
        dir.write("DEMO.dsk.sw-444.tmp.sw-5.tmp", std::vector<std::uint8_t>(5));
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    RemoveStaleTemporaries(image);
    ::close(holder);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(held)) << "a writer still writes it";
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(longer));
    EXPECT_TRUE(std::filesystem::exists(image));
}

// A file with another hard link is written in place: both names see the new bytes. A write
// cut off after its journal was made is completed from the journal, which then goes; a
// journal another writer holds is left to it.
TEST(WriteFileReplacingTest, AHardLinkedFileIsWrittenThroughItsLinks) {
    TempDir dir;
    const std::string file = dir.write("DEMO.dsk", std::vector<std::uint8_t>(600, 1));
    const std::string other = dir.file("OTHER.dsk");
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    const std::vector<std::uint8_t> fresh(700, 2);
    WriteFileReplacing(file, fresh);
    EXPECT_EQ(test::ReadBytes(other), fresh);
    EXPECT_TRUE(SameFile(file, other));

    const std::vector<std::uint8_t> whole(500, 3);
    const std::string journal = dir.write("DEMO.dsk.sw-77.journal", whole);
    test::WriteBytes(file, std::vector<std::uint8_t>(100, 9));  // the write cut off part way
    ASSERT_EQ(::link(file.c_str(), dir.file("THIRD.dsk").c_str()), 0);
    const std::string held = dir.write("OTHER.dsk.sw-78.journal", whole);
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    CompleteInterruptedWrite(file);
    CompleteInterruptedWrite(other);
    ::close(holder);
    EXPECT_EQ(test::ReadBytes(dir.file("THIRD.dsk")), whole);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_TRUE(std::filesystem::exists(held)) << "its writer still writes";
    RemoveStaleTemporaries(file);
    EXPECT_TRUE(std::filesystem::exists(held)) << "a journal is never thrown away";

    // A journal older than the file's last change (another program wrote it since) is not
    // put in place: that change stays.
    const std::string old = dir.write("DEMO.dsk.sw-79.journal", whole);
    const timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), past, 0), 0);
    const std::vector<std::uint8_t> later(300, 5);
    test::WriteBytes(file, later);
    CompleteInterruptedWrite(file);
    EXPECT_EQ(test::ReadBytes(file), later);
    EXPECT_TRUE(std::filesystem::exists(old));
}

TEST(RefuseOutputOverInputTest, KnowsTheSameFileUnderEveryName) {
    TempDir dir;
    const std::string input = dir.write("disk.dsk", std::vector<std::uint8_t>{1});
    fs::create_symlink("disk.dsk", dir.path() / "link.dsk");
    fs::create_hard_link(input, dir.path() / "hard.dsk");
    for (const std::string& output :
         {input, dir.file("link.dsk"), dir.file("hard.dsk"), dir.path().string() + "/./disk.dsk"}) {
        EXPECT_THROW(RefuseOutputOverInput(output, input), TIoError) << output;
    }
    RefuseOutputOverInput(dir.file("other.dsk"), input);
    RefuseOutputOverInput(dir.write("copy.dsk", std::vector<std::uint8_t>{1}), input);
}

}  // namespace
}  // namespace sw
