/*
 * Checks that an image file and a device node act alike as drives of whole blocks, and that the
 * drive table finds, orders and numbers its drives. The parameterized tests run once per entry of
 * kDriveKinds: the fixture writes a file of blocks into a temporary directory and the entry wraps
 * it as a drive. No real device is needed there, because the device drive is handed both its data
 * path and its sysfs directory. The other tests cover the removable rule, discovery and the text
 * shown for a drive.
 */
#include "card/block_drive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "card/card.h"
#include "card/drive_table.h"
#include "support/test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A card of `blocks` blocks, block n filled with the byte n + 1.
std::vector<std::uint8_t> numberedBlocks(std::size_t blocks) {
    std::vector<std::uint8_t> bytes(blocks * TBlockDrive::kBlockSize);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The byte wraps at 256, so block 255 would be filled with 0. The tests here ask for at
        // most four blocks, which keeps the fill bytes distinct and nonzero.
        bytes[at] = static_cast<std::uint8_t>(at / TBlockDrive::kBlockSize + 1);
    }
    return bytes;
}

// A sysfs directory for a block device: its size in blocks, its removable flag, and a device
// link whose target tells the bus it hangs on.
void writeSysfsEntry(const fs::path& dir, std::uint64_t blocks, int removable,
                     const std::string& deviceLink = "../../devices/pci0000:00/ata1/host0") {
    fs::create_directories(dir);
    test::WriteText((dir / "size").string(), std::to_string(blocks) + "\n");
    test::WriteText((dir / "removable").string(), std::to_string(removable) + "\n");
    // The target does not exist in the temporary directory, so the bus can be told only from the
    // text of the link.
    fs::create_directory_symlink(deviceLink, dir / "device");
}

// The two kinds of drive, made over the same file of blocks: the card operations must not
// tell them apart.
struct DriveKind {
    const char* Name;
    std::function<std::unique_ptr<TBlockDrive>(const TempDir&, const std::string& file)> Make;
};

const DriveKind kDriveKinds[] = {
    {"CardImage", [](const TempDir&,
                     const std::string& file) { return std::make_unique<TCardImageDrive>(file); }},
    {"Device",
     [](const TempDir& dir, const std::string& file) {
         const fs::path sysfs = dir.path() / "sys" / "sdz";
         // The division drops a partial last block: three blocks and 100 bytes are announced as 3.
         // The removable flag is 1 because the shared tests expect both kinds to be removable.
         writeSysfsEntry(sysfs, fs::file_size(file) / TBlockDrive::kBlockSize, 1);
         return std::make_unique<TDeviceDrive>(file, sysfs);
     }},
};

class BlockDriveTest : public testing::TestWithParam<DriveKind> {
protected:
    std::unique_ptr<TBlockDrive> driveOf(const std::vector<std::uint8_t>& bytes) {
        // The drive gets a path, not the bytes, so m_dir must outlive it. Tests also use m_file to
        // inspect or remove the file behind the drive.
        m_file = m_dir.write("card.img", bytes);
        return GetParam().Make(m_dir, m_file);
    }

    TempDir m_dir;
    std::string m_file;
};

TEST_P(BlockDriveTest, ReadsAndWritesWholeBlocksWithinTheDrive) {
    const auto drive = driveOf(numberedBlocks(4));
    std::vector<std::uint8_t> two(2 * TBlockDrive::kBlockSize);
    // The buffer's size sets the number of blocks: two blocks from block 1 are blocks 1 and 2,
    // filled with 2 and 3.
    ASSERT_TRUE(drive->readBlocks(1, two));
    EXPECT_EQ(two.front(), 2);
    EXPECT_EQ(two.back(), 3);

    std::vector<std::uint8_t> written(TBlockDrive::kBlockSize, 0xAB);
    ASSERT_TRUE(drive->writeBlocks(3, written));
    std::vector<std::uint8_t> back(TBlockDrive::kBlockSize);
    ASSERT_TRUE(drive->readBlocks(3, back));
    EXPECT_EQ(back, written);
    EXPECT_EQ(fs::file_size(m_file), 4 * TBlockDrive::kBlockSize) << "a write never grows it";

    TDriveParams params;
    ASSERT_TRUE(drive->parameters(params));
    EXPECT_EQ(params.TotalSectors, 4u);
    EXPECT_TRUE(params.removable());
}

// Past the last block a device has nothing; neither has an image, whose partial last block
// is no block. The buffer keeps what it held.
TEST_P(BlockDriveTest, TransfersPastTheLastWholeBlockFailAndTouchNothing) {
    std::vector<std::uint8_t> bytes = numberedBlocks(3);
    bytes.resize(bytes.size() + 100, 0x77);
    const auto drive = driveOf(bytes);
    std::vector<std::uint8_t> buffer(TBlockDrive::kBlockSize, 0x55);
    // Block 3 is the partial one, with 100 bytes in the file, and block 4 lies wholly outside.
    // 2^40 cut to 32 bits would be 0, a block that exists, so it catches a narrowed block number.
    for (const std::uint64_t lba : {3ull, 4ull, 1ull << 40}) {
        SCOPED_TRACE(lba);
        EXPECT_FALSE(drive->readBlocks(lba, buffer));
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(TBlockDrive::kBlockSize, 0x55));
        EXPECT_FALSE(drive->writeBlocks(lba, buffer));
    }
    std::vector<std::uint8_t> twoFromLast(2 * TBlockDrive::kBlockSize);
    // The transfer starts on the last whole block and ends past it. It has to fail as a whole, not
    // shrink to one block.
    EXPECT_FALSE(drive->readBlocks(2, twoFromLast));
    // Comparing the whole file, tail included, shows that the refused writes neither changed a
    // byte nor lengthened it.
    EXPECT_EQ(test::ReadBytes(m_file), bytes);
}

// One card operation opens the drive once: while it is held, the file it opened stays
// readable even after its name is gone.
TEST_P(BlockDriveTest, AHeldDriveIsOpenedOncePerOperation) {
    const auto drive = driveOf(numberedBlocks(2));
    std::vector<std::uint8_t> block(TBlockDrive::kBlockSize);
    {
        TDriveUse use(*drive);
        ASSERT_TRUE(drive->readBlocks(0, block));
        // This relies on POSIX, where an unlinked file stays readable through an open descriptor.
        // Opening again by name would fail, so the next read succeeds only if the drive kept its
        // file open.
        fs::remove(m_file);
        EXPECT_TRUE(drive->readBlocks(1, block));
        EXPECT_EQ(block.front(), 2);
    }
    EXPECT_FALSE(drive->readBlocks(1, block)) << "released after the operation";
    EXPECT_EQ(drive->lastOpenError(), ENOENT);
}

// GoogleTest puts this name into the test's name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(BothKinds, BlockDriveTest, testing::ValuesIn(kDriveKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DeviceDriveTest, CardReadersOnUsbCountAsRemovable) {
    TempDir dir;
    const std::string file = dir.write("dev", numberedBlocks(1));
    struct Case {
        const char* Link;
        int Removable;
        bool Expected;
    };
    // The first two cases differ only in the flag; the third has flag 0 but a link through usb2,
    // which is enough to count as removable.
    const Case cases[] = {
        {"../../devices/pci0000:00/ata1/host0/target0:0:0/0:0:0:0", 0, false},
        {"../../devices/pci0000:00/ata1/host0/target0:0:0/0:0:0:0", 1, true},
        {"../../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6", 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Link);
        // Each case needs a fresh directory, since creating the device link fails where one
        // already exists.
        const fs::path sysfs = dir.path() / ("sd" + std::to_string(n++));
        writeSysfsEntry(sysfs, 1000944, c.Removable, c.Link);
        TDriveParams params;
        ASSERT_TRUE(TDeviceDrive(file, sysfs).parameters(params));
        EXPECT_EQ(params.removable(), c.Expected);
        // The file holds a single block, so this count can only have come from the sysfs size.
        EXPECT_EQ(params.TotalSectors, 1000944u);
    }
    TDriveParams params;
    EXPECT_FALSE(TDeviceDrive(file, dir.path() / "gone").parameters(params));
}

// Whole disks in name order, then the card images; partitions are not in /sys/block, and
// memory, virtual, optical and eMMC boot areas are left out.
TEST(DriveTableTest, ListsWholeDisksInNameOrderThenCardImages) {
    TempDir dir;
    const fs::path sys = dir.path() / "block";
    for (const char* name : {"sdb", "loop0", "ram0", "zram0", "mmcblk0", "mmcblk0boot0", "sr0",
                             "nvme0n1", "dm-0", "md127", "sda"}) {
        writeSysfsEntry(sys / name, 2048, 0);
    }
    const std::string image = dir.write("card.img", numberedBlocks(3));
    TDriveTable drives;
    // Number 0 holds only until discovery. The four disks found then take 0 to 3, and the image
    // becomes drive 4.
    EXPECT_EQ(drives.addImage(image), 0);
    drives.discover(sys, "/dev");
    std::vector<std::string> paths;
    for (int n = 0; n < drives.count(); ++n) {
        paths.push_back(drives.drive(n)->path().string());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/mmcblk0", "/dev/nvme0n1", "/dev/sda",
                                               "/dev/sdb", image}));

    TDriveParams params;
    EXPECT_TRUE(GetDriveParams(drives, 4, params));
    EXPECT_EQ(params.TotalSectors, 3u);
    EXPECT_FALSE(GetDriveParams(drives, 5, params));
    std::uint8_t block[TBlockDrive::kBlockSize] = {};
    EXPECT_FALSE(ReadSectors(drives, 5, 0, 1, block));
    ASSERT_TRUE(ReadSectors(drives, 4, 2, 1, block));
    EXPECT_EQ(block[511], 3);
}

TEST(DriveTableTest, AMissingSysfsListsOnlyTheCardImages) {
    TempDir dir;
    TDriveTable drives;
    drives.addImage(dir.write("card.img", numberedBlocks(1)));
    // A missing directory counts as no disks found: it does not throw, and the image added before
    // stays listed.
    drives.discover(dir.path() / "no-sysfs-here", "/dev");
    EXPECT_EQ(drives.count(), 1);
}

TEST(DriveEntryTextTest, SizesInMebibytesBelowAThousandElseGibibytes) {
    struct Case {
        std::uint64_t Blocks;
        bool Removable;
        char Point;
        const char* Expected;
    };
    // 2048 blocks make one MB here. 2046976 blocks are 999.50 MB and stay in MB; 2048000 are
    // exactly 1000 MB, so they switch to GB and show 1000 / 1024 = 0.98.
    const Case cases[] = {
        {1000944, true, '.', "Removable Disk (488.74 MB)"},
        {15649200, true, '.', "Removable Disk (7.46 GB)"},
        {2048000, true, '.', "Removable Disk (0.98 GB)"},
        {2046976, false, '.', "Fixed Disk (999.50 MB)"},
        {1000944, true, ',', "Removable Disk (488,74 MB)"},
        {0, true, '.', "Removable Disk (0.00 MB)"},
        // 2^32 + 2048 blocks: the whole count, not its low 32 bits (which would be 1 MB).
        {(1ull << 32) + 2048, false, '.', "Fixed Disk (2048.00 GB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        TDriveParams params;
        params.TotalSectors = c.Blocks;
        params.InfoFlags = c.Removable ? TDriveParams::kRemovable : 0;
        EXPECT_EQ(DriveEntryText(params, c.Point), c.Expected);
    }
}

}  // namespace
}  // namespace sw
