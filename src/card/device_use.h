#pragma once

#include <filesystem>
#include <string>

namespace sw {

// Where the system says what its disks are used for; tests give a tree of their own.
struct TSystemFiles {
    std::filesystem::path ClassBlock = "/sys/class/block";  // every disk and partition
    std::filesystem::path Mountinfo = "/proc/self/mountinfo";
    std::filesystem::path Swaps = "/proc/swaps";
};

// Why the whole-disk block device whose sysfs directory is `diskSysfs` ("/sys/block/sdb")
// must not be written to as a card, or nothing when it may: the disk or one of its
// partitions is mounted (the root file system among them), is swap, or is held by another
// device (a software RAID array, an LVM volume, an encrypted mapping).
std::string DiskInUseReason(const std::filesystem::path& diskSysfs,
                            const TSystemFiles& system = {});

// The disk a partition device belongs to ("sdb" for "sdb1"); empty when `name` is no
// partition.
std::string DiskOfPartition(const std::string& name, const TSystemFiles& system = {});

}  // namespace sw
