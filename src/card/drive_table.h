#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "card/block_drive.h"

namespace sw {

// The drives by number: the machine's whole-disk block devices as sysfs lists them, in name
// order, then the card image files the user opened. Loop, RAM, compressed-RAM, device-mapper,
// software RAID, optical and network block devices, and partitions, are left out.
class TDriveTable {
public:
    // Lists the block devices again; card images opened before stay, after them. `system`
    // says what the system uses each device for.
    void discover(const std::filesystem::path& sysfsBlock = "/sys/block",
                  const std::filesystem::path& devices = "/dev", const TSystemFiles& system = {});
    // Adds a card image file as one more drive; yields its number.
    int addImage(const std::filesystem::path& image);
    // Adds a drive; yields its number.
    int add(std::unique_ptr<TBlockDrive> drive);
    // Adds a card by its path: a block device (its sysfs entry found under `sysfsBlock`) or a
    // card image file; yields its number.
    int addPath(const std::filesystem::path& path,
                const std::filesystem::path& sysfsBlock = "/sys/class/block");

    int count() const { return static_cast<int>(m_drives.size()); }
    // The drive of that number, or none.
    TBlockDrive* drive(int number) const;

private:
    std::vector<std::unique_ptr<TBlockDrive>> m_drives;
};

// The three operations of the raw drive access, by drive number and 512-byte block.
bool GetDriveParams(const TDriveTable& drives, std::uint8_t drive, TDriveParams& params);
// Reads one block: a read delivers 512 bytes whatever the count. `buffer` is left as it was
// when the block cannot be read whole.
bool ReadSectors(const TDriveTable& drives, std::uint8_t drive, std::uint32_t lba,
                 std::uint8_t count, std::uint8_t* buffer);
// Writes count blocks from `buffer`; the flag byte is not used.
bool WriteSectors(const TDriveTable& drives, std::uint8_t drive, std::uint32_t lba,
                  std::uint8_t count, std::uint8_t flag, const std::uint8_t* buffer);

}  // namespace sw
