// Packed PC files as the packing tools leave them: zip, 7z, gzip, xz and bzip2 files of
// diskette images, read through libarchive, opened as images and refused where they cannot
// be: nested, damaged, larger than the memory limit, holding several files with none named.
#include "packed/packed_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "demo/demo_diskette.h"
#include "model/disk_loader.h"
#include "model/io_error.h"
#include "packed/packed_source.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs a packing tool in `dir`; false (the test then skips) when it is not installed.
bool pack(const TempDir& dir, const std::string& tool, const std::vector<std::string>& arguments) {
    const std::string program = "/usr/bin/" + tool;
    if (!fs::exists(program)) {
        return false;
    }
    std::vector<std::string> inFolder = {"-c", "cd '" + dir.path().string() + "' && exec " + tool};
    for (const std::string& argument : arguments) {
        inFolder.back() += " '" + argument + "'";
    }
    return test::RunProgram(dir, "/bin/sh", inFolder).Status == 0;
}

TTIDisk loaded(const std::string& location) {
    const std::optional<TPackedLocation> packed = ParsePackedLocation(location);
    if (!packed) {
        ADD_FAILURE() << location << " is not a packed location";
        return {};
    }
    TTIDisk disk;
    LoadDiskette(*OpenPackedImageSource(*packed), disk, {});
    return disk;
}

TEST(PackedFileTest, ImagesPackedByEachToolOpenAsTheImageItself) {
    TempDir dir;
    const std::vector<std::uint8_t> demo = demo::DemoDisketteImage();
    dir.write("demo.dsk", demo);
    const struct {
        const char* Tool;
        std::vector<std::string> Arguments;
        const char* Packed;
        TPackKind Kind;
    } cases[] = {
        {"zip", {"-q", "demo.zip", "demo.dsk"}, "demo.zip", TPackKind::Zip},
        {"7z", {"a", "-bd", "demo.7z", "demo.dsk"}, "demo.7z", TPackKind::SevenZip},
        {"gzip", {"-k", "demo.dsk"}, "demo.dsk.gz", TPackKind::Gzip},
        {"xz", {"-k", "demo.dsk"}, "demo.dsk.xz", TPackKind::Xz},
        {"bzip2", {"-k", "demo.dsk"}, "demo.dsk.bz2", TPackKind::Bzip2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tool);
        if (!pack(dir, c.Tool, c.Arguments)) {
            GTEST_SKIP() << c.Tool << " is not installed";
        }
        const std::string path = dir.file(c.Packed);
        EXPECT_EQ(PackKindOfFile(path), c.Kind);
        const std::vector<TPackedEntry> entries = ListPackedFile(path);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.front().Name, "demo.dsk");
        EXPECT_EQ(UnpackEntry(path, "demo.dsk"), demo);
        const TTIDisk disk = loaded(path);
        EXPECT_EQ(disk.Directory.size(), 6u);
        EXPECT_EQ(disk.PCName, path);
    }
}

TEST(PackedFileTest, WhatCannotBeOpenedIsRefusedSayingWhy) {
    TempDir dir;
    const std::vector<std::uint8_t> demo = demo::DemoDisketteImage();
    dir.write("demo.dsk", demo);
    dir.write("other.dsk", demo::DemoForthDisketteImage());
    dir.write("notes.txt", std::vector<std::uint8_t>{'h', 'i', '\n'});
    if (!pack(dir, "zip", {"-q", "two.zip", "demo.dsk", "other.dsk"}) ||
        !pack(dir, "zip", {"-q", "nested.zip", "two.zip"}) ||
        !pack(dir, "gzip", {"-k", "notes.txt"})) {
        GTEST_SKIP() << "zip or gzip is not installed";
    }
    std::vector<std::uint8_t> cut = test::ReadBytes(dir.file("two.zip"));
    cut.resize(cut.size() / 2);
    dir.write("cut.zip", cut);
    // The end record alone: a zip file of no files.
    std::vector<std::uint8_t> empty = {'P', 'K', 5, 6};
    empty.resize(22, 0);
    dir.write("empty.zip", empty);
    const auto opened = [&](const std::string& location) -> std::string {
        try {
            loaded(location);
            return "opened";
        } catch (const TPackedRefusal& refusal) {
            return refusal.what();
        }
    };
    const std::string two = dir.file("two.zip");
    const std::string nested = dir.file("nested.zip");
    const struct {
        const char* What;
        std::string Location;
        std::string Said;
    } cases[] = {
        {"several files, none named", two,
         two + " holds 2 files: " + two + ":demo.dsk, " + two + ":other.dsk; name one"},
        {"one of several named", two + ":other.dsk", "opened"},
        {"a name it lacks", two + ":none.dsk", two + " holds no file named none.dsk"},
        {"a packed file inside", nested,
         nested +
             ":two.zip is packed itself; packed files are opened one level deep only: "
             "unpack " +
             nested + " first"},
        {"no files", dir.file("empty.zip"), dir.file("empty.zip") + " holds no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(opened(c.Location), c.Said);
    }
    // A gzip file of text unpacks, and is then no diskette: the loader says so, as of a text
    // file.
    TTIDisk text;
    EXPECT_FALSE(LoadDiskette(
        *OpenPackedImageSource(*ParsePackedLocation(dir.file("notes.txt.gz"))), text, {}));
    EXPECT_THROW(ListPackedFile(dir.file("cut.zip")), TPackedRefusal);
    EXPECT_THROW(ListPackedFile(dir.file("missing.zip")), TIoError);
}

TEST(PackedFileTest, AnEntryLargerThanTheLimitIsStoppedThere) {
    TempDir dir;
    dir.write("zeros.dsk", std::vector<std::uint8_t>(3 << 20, 0));
    if (!pack(dir, "gzip", {"-k", "zeros.dsk"}) ||
        !pack(dir, "zip", {"-q", "zeros.zip", "zeros.dsk"})) {
        GTEST_SKIP() << "gzip or zip is not installed";
    }
    // The gzip stream states no size: it is stopped as it unpacks. The zip entry states its
    // size: it is refused before.
    EXPECT_THROW(
        {
            try {
                UnpackEntry(dir.file("zeros.dsk.gz"), "zeros.dsk", 1 << 20);
            } catch (const TPackedRefusal& refusal) {
                EXPECT_EQ(std::string(refusal.what()),
                          dir.file("zeros.dsk.gz") +
                              ":zeros.dsk unpacks to more than the 1 MiB "
                              "Sectorwise unpacks into memory; it was "
                              "stopped there");
                throw;
            }
        },
        TPackedRefusal);
    EXPECT_THROW(UnpackEntry(dir.file("zeros.zip"), "zeros.dsk", 1 << 20), TPackedRefusal);
    EXPECT_EQ(UnpackEntry(dir.file("zeros.zip"), "zeros.dsk").size(), std::size_t{3} << 20);
}

}  // namespace
}  // namespace sw
