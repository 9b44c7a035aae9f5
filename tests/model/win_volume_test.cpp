// Hard disks as the hard-disk controllers lay them out: directories nested to any depth, files
// listed by path, data in allocation units of 1, 2 or 4 sectors, a file of more runs than one
// descriptor record holds, raw and in MAME's container; what tells a hard disk from other
// bytes; damaged links that are not followed.
#include "model/win_volume.h"

#include <gtest/gtest.h>

#include "check/diskette_check.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "model/byte_reader.h"
#include "model/catalog.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "support/hard_disk_builder.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::THardDiskBuilder;
using test::THardDiskFile;

// A disk of 6,000 sectors: a file in the root, two directories, one nested in the other, and
// a file of 60 runs, which takes two descriptor records.
THardDiskBuilder sampleDisk(int sectorsPerUnit) {
    THardDiskBuilder disk(6000, sectorsPerUnit);
    disk.addFile("README", test::SeededProgram(2, 1));
    disk.addFile("PROGS.GAME", test::SeededProgram(5, 10));
    disk.addFile("PROGS.BASIC.HELLO", test::SeededProgram(3, 20));
    disk.addFile("DATA.BIG", test::SeededProgram(60 * sectorsPerUnit, 30, true));
    disk.addDirectory("EMPTY");
    return disk;
}

TTIDisk loaded(std::vector<std::uint8_t> bytes) {
    const std::unique_ptr<TSectorSource> source = OpenImageBytes(std::move(bytes), "hd", "hd");
    TTIDisk disk;
    EXPECT_TRUE(LoadDiskette(*source, disk, {}));
    return disk;
}

struct TShape {
    int SectorsPerUnit;
    bool InContainer;
};

class HardDiskShapeTest : public testing::TestWithParam<TShape> {};

TEST_P(HardDiskShapeTest, EveryDirectoryAndFileIsListedByPathWithItsData) {
    const TShape shape = GetParam();
    THardDiskBuilder builder = sampleDisk(shape.SectorsPerUnit);
    const std::vector<std::uint8_t> raw = builder.image();
    const TTIDisk disk = loaded(shape.InContainer ? test::ChdOf(raw, 2, 32) : raw);
    EXPECT_EQ(disk.Info.Structure, TStructure::HardDisk);
    EXPECT_EQ(disk.Info.AllocationUnit, shape.SectorsPerUnit);
    EXPECT_EQ(disk.Info.SectorCount, 6000 / shape.SectorsPerUnit * shape.SectorsPerUnit);

    EXPECT_EQ(test::ListingOf(disk),
              (std::vector<std::string>{"README IMAGE U", "DATA DIR", "DATA.BIG IMAGE U",
                                        "EMPTY DIR", "PROGS DIR", "PROGS.GAME IMAGE U",
                                        "PROGS.BASIC DIR", "PROGS.BASIC.HELLO IMAGE U"}));

    const std::vector<std::pair<std::string, std::pair<int, int>>> files = {
        {"README", {2, 1}},
        {"PROGS.GAME", {5, 10}},
        {"PROGS.BASIC.HELLO", {3, 20}},
        {"DATA.BIG", {60 * shape.SectorsPerUnit, 30}}};
    for (const auto& [path, content] : files) {
        SCOPED_TRACE(path);
        const int index = FindFile(disk, path);
        ASSERT_GE(index, 0);
        const TTIFileDescriptorRecord& record = disk.Directory[static_cast<std::size_t>(index)];
        // The controller counts whole units.
        const int units = (content.first + shape.SectorsPerUnit - 1) / shape.SectorsPerUnit;
        EXPECT_EQ(record.SectorCount, units * shape.SectorsPerUnit);
        TTIFile file;
        file.Header.Sectors = content.first;
        file.SectorList.assignZeroed(static_cast<std::size_t>(content.first));
        ASSERT_EQ(GatherFileSectors(disk, record, file, {}), content.first);
        for (int s = 0; s < content.first; ++s) {
            ASSERT_EQ(file.SectorList[static_cast<std::size_t>(s)].Contents[0],
                      static_cast<std::uint8_t>(content.second + s))
                << "file sector " << s;
        }
    }
    const TTIFileDescriptorRecord& big =
        disk.Directory[static_cast<std::size_t>(FindFile(disk, "DATA.BIG"))];
    EXPECT_EQ(big.UnitRuns.size(), 60u);
    EXPECT_EQ(big.SiblingRecords.size(), 1u);

    const TDisketteCheck check = CheckDiskette(disk);
    std::string lines;
    for (const TFinding& finding : check.Findings) {
        lines += FindingLine(finding) + "\n";
    }
    EXPECT_FALSE(check.hasProblems()) << lines;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HardDiskShapeTest,
                         testing::Values(TShape{1, false}, TShape{2, false}, TShape{4, false},
                                         TShape{1, true}, TShape{4, true}),
                         [](const testing::TestParamInfo<TShape>& info) {
                             return std::to_string(info.param.SectorsPerUnit) + "SectorUnits" +
                                    (info.param.InContainer ? "InChd" : "Raw");
                         });

// A SCSI disk keeps the same structure in sectors of 512 bytes, each two of the 256-byte
// records the structure counts; its volume record has no geometry (no sectors a track, no
// heads). In a CHD of 512-byte sectors, it reads as the same disk, and edits as one.
TEST(HardDiskTest, AScsiDiskOf512ByteSectorsReadsAndChanges) {
    THardDiskBuilder builder(8000, 4);
    builder.scsi().addFile("PROGS.GAME", test::SeededProgram(5, 10));
    const std::vector<std::uint8_t> raw = builder.image();
    const std::vector<std::uint8_t> chd = test::ChdOf(raw, 1, 32, 4096, 512);
    TTIDisk disk = loaded(chd);
    EXPECT_EQ(disk.Info.Structure, TStructure::HardDisk);
    EXPECT_EQ(disk.Info.SectorsPerTrack, 0);
    EXPECT_EQ(disk.Info.TracksPerSide, 0);
    ASSERT_GE(FindFile(disk, "PROGS.GAME"), 0);
    TWritableDiskette edited(raw);
    edited.addFile("PROGS.MORE", TFileToAdd{{}, std::vector<SectorBytes>(3)});
    disk = loaded(edited.image());
    EXPECT_GE(FindFile(disk, "PROGS.MORE"), 0);
    EXPECT_FALSE(CheckDiskette(disk).hasProblems());
}

// The bitmap keeps the lowest unit in a byte's highest bit. The fixtures' hard disk shows it:
// its first file's data starts at unit 1025, unit 1024 is free, and bitmap byte 128 (units
// 1024 to 1031) is 0x7F; read with the floppy's order, unit 1024 would be used and 1031 free.
TEST(HardDiskTest, TheBitmapKeepsTheLowestUnitInTheHighestBit) {
    SW_SKIP_WITHOUT_FIXTURES();
    TTIDisk disk;
    ASSERT_TRUE(
        ReadImageFile((test::FixturesDir() / "harddisks" / "hfdc10flat.hd").string(), disk, {}));
    ASSERT_EQ(disk.SectorList[1].Contents[128], 0x7F);
    const int first = FindFile(disk, "TBASIC1");
    ASSERT_GE(first, 0);
    EXPECT_EQ(disk.Directory[static_cast<std::size_t>(first)].UnitRuns.front().First, 1025);
    EXPECT_FALSE(disk.Info.unitUsed(1024));
    EXPECT_TRUE(disk.Info.unitUsed(1025));
    EXPECT_TRUE(disk.Info.unitUsed(1031));
    int used = 0;
    for (int unit = 0; unit < disk.Info.SectorCount; ++unit) {
        used += disk.Info.unitUsed(unit) ? 1 : 0;
    }
    // The other tool's listing: 823 sectors used, 38,537 free of 39,360.
    EXPECT_EQ(used, 823);
}

// Bytes whose first sector happens to pass as a volume record (a text that starts with ten
// letters) are no hard disk unless the root's index ends as a hard disk's does.
TEST(HardDiskTest, WhatIsNoHardDiskIsNotReadAsOne) {
    THardDiskBuilder builder(2000, 1);
    builder.addFile("A", test::SeededProgram(1, 1));
    const std::vector<std::uint8_t> good = builder.image();
    const auto withByte = [&good](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const SectorNumber index = ByteReader(good).wordBE(win::kIndexUnit);
    struct TCase {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        bool HardDisk;
    };
    std::vector<std::uint8_t> firstVersion = withByte(win::kStepSpeed, 'I');
    std::copy_n(win::kVolumeMark, 3, firstVersion.begin() + win::kMark);
    const std::vector<TCase> cases = {
        {"as made", good, true},
        {"the first controllers' WIN mark", firstVersion, true},
        {"a step speed past 7", withByte(win::kStepSpeed, 'x'), false},
        {"an index that ends with a unit", withByte(index * kSectorSize + 255, 5), false},
        {"a blank inside the name", withByte(2, ' '), false},
        {"more than 127 files", withByte(win::kFileCount, 200), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TMemoryImageSource source(c.Bytes);
        TTIDisk disk;
        EXPECT_EQ(LoadDiskette(source, disk, {}), c.HardDisk);
        EXPECT_EQ(disk.Info.Structure == TStructure::HardDisk, c.HardDisk);
    }
}

// A directory that names itself as its subdirectory, and an index entry naming a unit past
// the disk's end: the walk ends, the entry keeps its place for the check to name, an edit is
// refused with every byte as it was, and repair finds nothing it may change.
TEST(HardDiskTest, DamagedLinksAreNotFollowedAndNothingIsChanged) {
    THardDiskBuilder builder(2000, 1);
    builder.addFile("LOOP.A", test::SeededProgram(1, 1));
    std::vector<std::uint8_t> bytes = builder.image();
    const int loop = ByteReader(bytes).wordBE(win::kFolders);
    const std::size_t record = static_cast<std::size_t>(loop) * kSectorSize;
    bytes[record + win::kFolderCount] = 1;
    bytes[record + win::kFolders] = static_cast<std::uint8_t>(loop >> 8);
    bytes[record + win::kFolders + 1] = static_cast<std::uint8_t>(loop);
    const std::size_t index =
        static_cast<std::size_t>(ByteReader(bytes).wordBE(record + win::kIndexUnit)) * kSectorSize;
    bytes[index + 2] = 0x7F;  // a second entry, unit 0x7F00
    TMemoryImageSource source(bytes);
    TTIDisk disk;
    ASSERT_TRUE(LoadDiskette(source, disk, {}));
    ASSERT_EQ(disk.Subdirectories.size(), 1u);
    ASSERT_EQ(disk.Directory.size(), 2u);
    EXPECT_EQ(ListedName(disk.Directory[0]), "LOOP.A");
    const TDisketteCheck check = CheckDiskette(disk);
    EXPECT_TRUE(std::any_of(check.Findings.begin(), check.Findings.end(),
                            [](const TFinding& f) { return f.Kind == TFindingKind::BadIndex; }));

    EXPECT_THROW(TWritableDiskette{bytes}, TEditRefusal);
    // Repair finds the bitmap true and the index sorted: it changes nothing it cannot be sure
    // of, and the directory keeps what it owns.
    std::vector<std::string> changes;
    EXPECT_EQ(RepairDiskette(bytes, changes), bytes);
    EXPECT_EQ(changes,
              (std::vector<std::string>{
                  "left as it is: the file index of LOOP names a sector that holds no "
                  "descriptor record",
                  "left as it is: the record of LOOP links subdirectories that are none"}));
}

// A listing reads only the records, yet of a raw image cut short it marks as past the end just
// the files that lie partly beyond the cut, as a whole load does.
TEST(HardDiskTest, AListingOfAShortImageMarksOnlyTheFilesPastTheCut) {
    THardDiskBuilder builder(2000, 1);
    builder.addFile("EARLY", test::SeededProgram(4, 1));
    builder.addFile("LATE", test::SeededProgram(4, 9));
    std::vector<std::uint8_t> bytes = builder.image();
    // EARLY's data lies in sectors 512 to 515, LATE's in 516 to 519: cut inside LATE.
    bytes.resize(518 * kSectorSize);
    test::TempDir dir;
    const std::string path = dir.write("short.raw", bytes);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "listing");
        TTIDisk disk;
        const std::unique_ptr<TSectorSource> source = OpenImageSource(path);
        ASSERT_TRUE(whole ? LoadDiskette(*source, disk, {}) : LoadVolumeListing(*source, disk, {}));
        EXPECT_EQ(disk.SectorsPresent, 518);
        std::vector<std::string> pastEnd;
        for (const TCatalogRow& row : MakeVolumeListing(disk)) {
            if (row.PastEnd) {
                pastEnd.push_back(TrimTI(row.Cells[TCatalogRow::kFilename]));
            }
        }
        EXPECT_EQ(pastEnd, std::vector<std::string>{"LATE"});
    }
}

}  // namespace
}  // namespace sw
