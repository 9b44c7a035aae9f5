// IDE disks: the partition table read as the other tool writes it, each partition opened as
// IMAGE:N from a raw image and from MAME's container, one of several refused until named, and
// edits of one partition leaving the table and every other partition byte for byte as they
// were.
#include "model/ide_disk.h"

#include <gtest/gtest.h>

#include "edit/diskette_store.h"
#include "edit/file_packing.h"
#include "files/file_gathering.h"
#include "model/catalog.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "support/hard_disk_builder.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::THardDiskBuilder;
using test::THardDiskFile;

// Partition `k` (from 1) of 2,048 sectors, in units of k sectors, named PARTk, holding
// PROGS.Pk of k + 2 sectors.
std::vector<std::uint8_t> partitionImage(int k) {
    THardDiskBuilder builder(2048, k, "PART" + std::to_string(k));
    builder.scsi().addFile("PROGS.P" + std::to_string(k), test::SeededProgram(k + 2, 16 * k));
    return builder.image();
}

std::vector<std::uint8_t> ideDisk(int partitions) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int k = 1; k <= partitions; ++k) {
        images.push_back(partitionImage(k));
    }
    return test::IdeDiskOf(images, 8);
}

TTIDisk loadedAt(const std::string& location) {
    const std::unique_ptr<TSectorSource> source = OpenImageSource(location);
    TTIDisk disk;
    EXPECT_TRUE(LoadDiskette(*source, disk, {})) << location;
    return disk;
}

TEST(IdeDiskTest, ThePartitionTableIsReadAsTheOtherToolWritesIt) {
    // The first bytes of a disk of four partitions the other tool made: its name, FFFF, "PT",
    // the disk's size in blocks, then each partition's first block and block count.
    std::vector<std::uint8_t> block(ide::kBlockSize, 0);
    const std::vector<std::uint8_t> head = {
        0x2a, 0x54, 0x49, 0x39, 0x39, 0x46, 0x53, 0x50, 0x54, 0x2a, 0xff, 0xff, 0x00, 0x00,
        0x50, 0x54, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b, 0x40, 0x00, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x02, 0xe0, 0x00, 0x00, 0x02, 0xe0, 0x01, 0x00, 0x02, 0xe0, 0x00, 0x00, 0x05,
        0xc0, 0x01, 0x00, 0x02, 0xe0, 0x00, 0x00, 0x08, 0xa0, 0x01, 0x00, 0x02, 0x9f, 0xff};
    std::ranges::copy(head, block.begin());
    const std::optional<TIdeDisk> disk = DecodeIdeDisk(block);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->Name, "*TI99FSPT*");
    EXPECT_EQ(disk->Blocks, 0xb4000u);
    ASSERT_EQ(disk->Partitions.size(), 4u);
    EXPECT_EQ(disk->Partitions[1].FirstBlock, 0x2e001u);
    EXPECT_EQ(disk->Partitions[3].Blocks, 0x29fffu);
    EXPECT_EQ(disk->Partitions[3].offset(), 0x8a001u * 512);

    // An entry of no blocks, or one reaching past the disk, is no partition; the others keep
    // their numbers.
    std::vector<std::uint8_t> damaged = block;
    damaged[ide::kFirstEntry + 8 + 7] = 0;
    damaged[ide::kFirstEntry + 8 + 6] = 0;
    damaged[ide::kFirstEntry + 8 + 5] = 0;
    damaged[ide::kFirstEntry + 24 + 5] = 0x0f;
    const std::optional<TIdeDisk> fewer = DecodeIdeDisk(damaged);
    ASSERT_TRUE(fewer);
    ASSERT_EQ(fewer->Partitions.size(), 2u);
    EXPECT_EQ(fewer->Partitions[1].Number, 3);
    EXPECT_EQ(fewer->partition(2), nullptr);

    std::vector<std::uint8_t> unmarked = block;
    unmarked[ide::kMark] = 'D';
    EXPECT_FALSE(DecodeIdeDisk(unmarked));
    EXPECT_FALSE(DecodeIdeDisk(std::span(block).first(256)));
}

struct TIdeShape {
    int Partitions;
    bool InContainer;
};

class IdeShapeTest : public testing::TestWithParam<TIdeShape> {
protected:
    std::string diskFile(const test::TempDir& dir) const {
        const std::vector<std::uint8_t> raw = ideDisk(GetParam().Partitions);
        return dir.write("IDE.hd",
                         GetParam().InContainer ? test::ChdOf(raw, 4, 32, 4096, 512) : raw);
    }
};

TEST_P(IdeShapeTest, EachPartitionOpensAsItsOwnHardDisk) {
    const test::TempDir dir;
    const std::string path = diskFile(dir);
    for (int k = 1; k <= GetParam().Partitions; ++k) {
        SCOPED_TRACE(k);
        const std::string location = PartitionLocation(path, k);
        const TTIDisk disk = loadedAt(location);
        EXPECT_EQ(disk.Info.Structure, TStructure::HardDisk);
        EXPECT_EQ(TrimTI(disk.Info.Diskname), "PART" + std::to_string(k));
        EXPECT_EQ(disk.Info.AllocationUnit, k);
        EXPECT_EQ(
            test::ListingOf(disk),
            (std::vector<std::string>{"PROGS DIR", "PROGS.P" + std::to_string(k) + " IMAGE U"}));
        EXPECT_EQ(disk.Container, "IDE partition " + std::to_string(k) +
                                      (GetParam().InContainer ? " in a CHD" : ""));
        const int index = FindFile(disk, "PROGS.P" + std::to_string(k));
        ASSERT_GE(index, 0);
        TTIFile file;
        file.Header.Sectors = k + 2;
        file.SectorList.assignZeroed(static_cast<std::size_t>(k + 2));
        ASSERT_EQ(
            GatherFileSectors(disk, disk.Directory[static_cast<std::size_t>(index)], file, {}),
            k + 2);
        EXPECT_EQ(file.SectorList[static_cast<std::size_t>(k + 1)].Contents[7], 16 * k + k + 1);
    }

    // The disk itself opens its only partition; of several it says how to name one.
    if (GetParam().Partitions == 1) {
        EXPECT_EQ(TrimTI(loadedAt(path).Info.Diskname), "PART1");
    } else {
        try {
            OpenImageSource(path);
            ADD_FAILURE() << "a disk of several partitions opened without one named";
        } catch (const TIoError& error) {
            EXPECT_EQ(error.reason(), "an IDE disk of 3 partitions: name one as " + path + ":1, " +
                                          path + ":2 or " + path + ":3");
        }
        EXPECT_THROW(OpenImageSource(PartitionLocation(path, 4)), TIoError);
    }
}

TEST_P(IdeShapeTest, AnEditOfOnePartitionLeavesTheRestOfTheDiskAsItWas) {
    const test::TempDir dir;
    const std::string path = diskFile(dir);
    const int edited = GetParam().Partitions;
    const std::string location = PartitionLocation(path, edited);
    const auto diskBytes = [&path] {
        const TDiskBytes bytes = OpenDiskBytes(path);
        std::vector<std::uint8_t> all(static_cast<std::size_t>(bytes.Size));
        bytes.Read(0, all);
        return all;
    };
    const std::vector<std::uint8_t> before = diskBytes();

    TImageFileStore store(location);
    EXPECT_EQ(store.displayName(), location);
    const TFileToAdd file = ProgramFile(std::vector<std::uint8_t>(600, 0x5A));
    const TEditOutcome outcome =
        EditDiskette(store, [](TWritableDiskette& diskette) { diskette.makeDirectory("NEW"); });
    EditDiskette(store,
                 [&file](TWritableDiskette& diskette) { diskette.addFile("NEW.ADDED", file); });

    const std::vector<std::uint8_t> after = diskBytes();
    ASSERT_EQ(after.size(), before.size());
    const TIdePartition partition = *DecodeIdeDisk(std::span(before).first(512))->partition(edited);
    const auto from = static_cast<std::ptrdiff_t>(partition.offset());
    const auto to = static_cast<std::ptrdiff_t>(partition.offset() + partition.bytes());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + from, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + to, before.end(), after.begin() + to));
    EXPECT_NE(outcome.Before, outcome.After);
    EXPECT_EQ(outcome.Before.size(), partition.bytes());

    const TTIDisk disk = loadedAt(location);
    const std::vector<std::string> rows = test::ListingOf(disk);
    EXPECT_NE(std::ranges::find(rows, "NEW.ADDED IMAGE U"), rows.end());
    for (int k = 1; k < edited; ++k) {
        EXPECT_EQ(test::ListingOf(loadedAt(PartitionLocation(path, k))).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, IdeShapeTest,
                         testing::Values(TIdeShape{1, false}, TIdeShape{3, false},
                                         TIdeShape{1, true}, TIdeShape{3, true}),
                         [](const testing::TestParamInfo<TIdeShape>& info) {
                             return std::to_string(info.param.Partitions) + "Partitions" +
                                    (info.param.InContainer ? "InChd" : "Raw");
                         });

}  // namespace
}  // namespace sw
