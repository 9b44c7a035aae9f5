// Changing hard disks as the hard-disk controllers change them, over units of 1, 2 and 4
// sectors: directories made and removed, files added (one of more runs than a descriptor
// record holds), renamed, protected and deleted, every index kept sorted and the bitmap true;
// and every refusal leaving the image byte for byte as it was.
#include "edit/hard_disk_edit.h"

#include <gtest/gtest.h>

#include "check/diskette_check.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "model/byte_reader.h"
#include "model/catalog.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/sector_source.h"
#include "support/hard_disk_builder.h"

namespace sw {
namespace {

using test::THardDiskBuilder;

// `count` sectors of a DIS/FIX 128 file, each sector's bytes its number from `seed` on.
TFileToAdd dataFile(int count, int seed) {
    TFileToAdd file;
    for (int s = 0; s < count; ++s) {
        SectorBytes bytes;
        bytes.fill(static_cast<std::uint8_t>(seed + s));
        file.Sectors.push_back(bytes);
    }
    file.Header.Sectors = count;
    file.Header.RecSize = 128;
    file.Header.RecordsPerSec = 2;
    file.Header.RecCount = 2 * count;
    return file;
}

TTIDisk loaded(const std::vector<std::uint8_t>& image) {
    TMemoryImageSource source(image);
    TTIDisk disk;
    EXPECT_TRUE(LoadDiskette(source, disk, {}));
    return disk;
}

void expectClean(const TTIDisk& disk) {
    std::string lines;
    for (const TFinding& finding : CheckDiskette(disk).Findings) {
        lines += FindingLine(finding) + "\n";
    }
    EXPECT_FALSE(CheckDiskette(disk).hasProblems()) << lines;
}

void expectData(const TTIDisk& disk, const std::string& path, int count, int seed) {
    SCOPED_TRACE(path);
    const int index = FindFile(disk, path);
    ASSERT_GE(index, 0);
    const TTIFileDescriptorRecord& record = disk.Directory[static_cast<std::size_t>(index)];
    EXPECT_EQ(record.SectorCount, count);
    TTIFile file;
    file.Header.Sectors = count;
    file.SectorList.assignZeroed(static_cast<std::size_t>(count));
    ASSERT_EQ(GatherFileSectors(disk, record, file, {}), count);
    for (int s = 0; s < count; ++s) {
        ASSERT_EQ(file.SectorList[static_cast<std::size_t>(s)].Contents[5],
                  static_cast<std::uint8_t>(seed + s));
    }
}

// A disk whose first free units are 70 holes of one unit each: files of one unit added in
// two directories by turns, those of one directory then deleted.
std::vector<std::uint8_t> holedDisk(int unit) {
    TWritableDiskette disk(THardDiskBuilder(6000, unit).image());
    disk.makeDirectory("ODD");
    disk.makeDirectory("EVEN");
    for (int k = 0; k < 70; ++k) {
        disk.addFile("ODD.F" + std::to_string(k), dataFile(unit, k));
        disk.addFile("EVEN.F" + std::to_string(k), dataFile(unit, k));
    }
    for (int k = 0; k < 70; ++k) {
        disk.deleteFile("ODD.F" + std::to_string(k));
    }
    return disk.image();
}

class HardDiskEditTest : public testing::TestWithParam<int> {};

TEST_P(HardDiskEditTest, DirectoriesAndFilesChangeAsTheControllerChangesThem) {
    const int unit = GetParam();
    TWritableDiskette disk(THardDiskBuilder(6000, unit).image());
    const int freeAtFirst = disk.freeSectors();
    disk.makeDirectory("PROGS");
    disk.makeDirectory("PROGS.BASIC");
    disk.makeDirectory("DATA");
    disk.addFile("PROGS.BASIC.ZED", dataFile(3, 10));
    disk.addFile("PROGS.BASIC.ALPHA", dataFile(5, 20));
    disk.addFile("README", dataFile(1, 30));
    // A directory record and a file index a directory, a record and whole units a file.
    const int units = [unit](int sectors) { return (sectors + unit - 1) / unit * unit; }(3) +
                      [unit](int sectors) { return (sectors + unit - 1) / unit * unit; }(5) +
                      [unit](int sectors) { return (sectors + unit - 1) / unit * unit; }(1);
    EXPECT_EQ(disk.freeSectors(), freeAtFirst - 3 * 2 * unit - 3 * unit - units);
    TTIDisk after = loaded(disk.image());
    EXPECT_EQ(
        test::ListingOf(after),
        (std::vector<std::string>{"README DF128 U", "DATA DIR", "PROGS DIR", "PROGS.BASIC DIR",
                                  "PROGS.BASIC.ALPHA DF128 U", "PROGS.BASIC.ZED DF128 U"}));
    expectData(after, "PROGS.BASIC.ALPHA", 5, 20);
    expectClean(after);

    disk.renameFile("PROGS.BASIC.ZED", "BETA");
    disk.renameFile("DATA", "ARCHIVE");
    disk.setProtected("PROGS.BASIC.BETA", true);
    after = loaded(disk.image());
    EXPECT_EQ(
        test::ListingOf(after),
        (std::vector<std::string>{"README DF128 U", "ARCHIVE DIR", "PROGS DIR", "PROGS.BASIC DIR",
                                  "PROGS.BASIC.ALPHA DF128 U", "PROGS.BASIC.BETA DF128 P"}));
    expectData(after, "PROGS.BASIC.BETA", 3, 10);
    expectClean(after);

    disk.deleteFile("PROGS.BASIC.ALPHA");
    disk.deleteFile("PROGS.BASIC.BETA");
    disk.removeDirectory("PROGS.BASIC");
    disk.removeDirectory("PROGS");
    disk.removeDirectory("ARCHIVE");
    disk.deleteFile("README");
    EXPECT_EQ(disk.freeSectors(), freeAtFirst);
    after = loaded(disk.image());
    EXPECT_TRUE(after.Directory.empty());
    EXPECT_TRUE(after.Subdirectories.empty());
    expectClean(after);
}

TEST_P(HardDiskEditTest, AFileOfMoreRunsThanARecordHoldsGetsASibling) {
    const int unit = GetParam();
    TWritableDiskette disk(holedDisk(unit));
    disk.addFile("MANY", dataFile(70 * unit, 40));
    const TTIDisk after = loaded(disk.image());
    const int index = FindFile(after, "MANY");
    ASSERT_GE(index, 0);
    const TTIFileDescriptorRecord& record = after.Directory[static_cast<std::size_t>(index)];
    EXPECT_EQ(record.UnitRuns.size(), 70u);
    ASSERT_EQ(record.SiblingRecords.size(), 1u);
    // With units of more than one sector the sibling takes the next sector of its elder's.
    if (unit > 1) {
        EXPECT_EQ(record.SiblingRecords[0], record.Address + 1);
    }
    expectData(after, "MANY", 70 * unit, 40);
    expectClean(after);
    disk.deleteFile("MANY");
    expectClean(loaded(disk.image()));
}

// A file moved between directories keeps its data and name; the indexes of both stay sorted,
// on a hard disk (the record then names its new index) and on a floppy's subdirectories;
// a name taken in the directory moved to is refused.
TEST_P(HardDiskEditTest, AFileMovesBetweenDirectoriesKeepingItsData) {
    const int unit = GetParam();
    for (const bool hardDisk : {true, false}) {
        SCOPED_TRACE(hardDisk ? "hard disk" : "floppy");
        TWritableDiskette disk = hardDisk
                                     ? TWritableDiskette(THardDiskBuilder(6000, unit).image())
                                     : TWritableDiskette::Blank(TGeometry::of(2, 40, 2), "FLOP");
        disk.makeDirectory("WORK");
        disk.addFile("NOTES", dataFile(3, 50));
        disk.addFile("WORK.ALPHA", dataFile(1, 60));
        disk.addFile("WORK.ZED", dataFile(1, 70));
        disk.addFile("TAKEN", dataFile(1, 80));
        disk.addFile("WORK.TAKEN", dataFile(1, 90));
        disk.moveFile("NOTES", "WORK");
        TTIDisk after = loaded(disk.image());
        EXPECT_EQ(test::ListingOf(after),
                  (std::vector<std::string>{"TAKEN DF128 U", "WORK DIR", "WORK.ALPHA DF128 U",
                                            "WORK.NOTES DF128 U", "WORK.TAKEN DF128 U",
                                            "WORK.ZED DF128 U"}));
        expectData(after, "WORK.NOTES", 3, 50);
        expectClean(after);
        if (hardDisk) {
            const TTIFileDescriptorRecord& record =
                after.Directory[static_cast<std::size_t>(FindFile(after, "WORK.NOTES"))];
            const std::uint8_t* bytes =
                after.SectorList[static_cast<std::size_t>(record.Address)].Contents.data();
            EXPECT_EQ(bytes[win::kParentIndex] << 8 | bytes[win::kParentIndex + 1],
                      after.Subdirectories[0].IndexSector / unit);
        }
        disk.moveFile("WORK.NOTES", "");
        expectData(loaded(disk.image()), "NOTES", 3, 50);
        const std::vector<std::uint8_t> before = disk.image();
        EXPECT_THROW(disk.moveFile("TAKEN", "WORK"), TEditRefusal);
        EXPECT_EQ(disk.image(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, HardDiskEditTest, testing::Values(1, 2, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "SectorUnits";
                         });

TEST(HardDiskEditTest, RefusalsLeaveEveryByteAsItWas) {
    THardDiskBuilder builder(2000, 1);
    builder.addFile("PROGS.GAME", test::THardDiskFile{});
    builder.addFile("NOTE", test::THardDiskFile{});
    const std::vector<std::uint8_t> image = builder.image();
    struct TCase {
        const char* What;
        std::function<void(TWritableDiskette&)> Change;
        const char* Says;
    };
    const std::vector<TCase> cases = {
        {"a name taken by a file", [](auto& d) { d.addFile("NOTE", dataFile(1, 0)); },
         "already in that directory"},
        {"a name taken by a directory", [](auto& d) { d.makeDirectory("PROGS"); },
         "already in that directory"},
        {"a directory that is not there", [](auto& d) { d.addFile("NONE.X", dataFile(1, 0)); },
         "no directory named NONE"},
        {"a name with a blank", [](auto& d) { d.renameFile("NOTE", "A B"); }, "no blank"},
        {"a name of 11 characters", [](auto& d) { d.addFile("PROGS.ELEVENCHARS", dataFile(1, 0)); },
         "1 to 10 characters"},
        {"a directory of 11 characters", [](auto& d) { d.makeDirectory("ELEVENCHARS"); },
         "1 to 10 characters"},
        {"a directory that is not empty", [](auto& d) { d.removeDirectory("PROGS"); }, "not empty"},
        {"a file larger than the free space", [](auto& d) { d.addFile("BIG", dataFile(1990, 0)); },
         "free"},
        {"a file that is not there", [](auto& d) { d.deleteFile("PROGS.NONE"); }, "no file named"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TWritableDiskette disk(image);
        try {
            c.Change(disk);
            ADD_FAILURE() << "not refused";
        } catch (const TEditRefusal& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.Says), std::string::npos)
                << refusal.what();
        }
        EXPECT_EQ(disk.image(), image);
    }
    // A bitmap that calls a file's unit free is no ground to write on.
    std::vector<std::uint8_t> damaged = image;
    const TTIDisk disk = loaded(image);
    const int noteUnit = disk.Directory[static_cast<std::size_t>(FindFile(disk, "NOTE"))].Address;
    damaged[kSectorSize + static_cast<std::size_t>(noteUnit / 8)] &=
        static_cast<std::uint8_t>(~(0x80 >> (noteUnit % 8)));
    EXPECT_THROW(TWritableDiskette{damaged}, TEditRefusal);
    // Nor a directory record naming, as a subdirectory, a unit past the disk's end or one that
    // holds no directory record: an edit would sort and write through it.
    for (const int unit : {0x7F00, noteUnit}) {
        SCOPED_TRACE(unit);
        std::vector<std::uint8_t> linked = image;
        linked[win::kFolderCount] = 2;
        linked[win::kFolders + 2] = static_cast<std::uint8_t>(unit >> 8);
        linked[win::kFolders + 3] = static_cast<std::uint8_t>(unit);
        EXPECT_THROW(TWritableDiskette{linked}, TEditRefusal);
    }
}

}  // namespace
}  // namespace sw
