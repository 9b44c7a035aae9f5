#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sw {

// A hard disk of the IDE card: 512-byte blocks, block 0 a partition table, each partition a
// hard-disk volume of its own (256-byte sectors, two a block) from its first block on. The
// table holds a name (bytes 0 to 9), "PT" in bytes 14 and 15, the disk's size in blocks
// (bytes 20 to 23), then four entries of the first block and the block count of a partition
// (four bytes each); an entry of no blocks is no partition. Numbers are big-endian.
namespace ide {
inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kMark = 14;
inline constexpr char kTableMark[] = "PT";
inline constexpr std::size_t kDiskBlocks = 20;
inline constexpr std::size_t kFirstEntry = 24;
inline constexpr std::size_t kEntryBytes = 8;
inline constexpr int kMostPartitions = 4;
inline constexpr std::size_t kNoUnits = 10;  // FFFF: the table is no volume
inline constexpr std::size_t kSignature = 254;
inline constexpr std::uint16_t kSignatureWord = 0x5AA5;
}  // namespace ide

struct TIdePartition {
    int Number = 0;  // 1 to 4, its place in the table
    std::uint64_t FirstBlock = 0;
    std::uint64_t Blocks = 0;

    std::uint64_t offset() const { return FirstBlock * ide::kBlockSize; }
    std::uint64_t bytes() const { return Blocks * ide::kBlockSize; }
};

struct TIdeDisk {
    std::string Name;  // 10 raw bytes
    std::uint64_t Blocks = 0;
    std::vector<TIdePartition> Partitions;  // in table order, empty entries left out

    const TIdePartition* partition(int number) const;
};

// The IDE disk whose first block is `block0`, when it is one: the "PT" mark and at least one
// partition that starts after the table and ends inside the disk. An entry that does not is
// left out.
std::optional<TIdeDisk> DecodeIdeDisk(std::span<const std::uint8_t> block0);

// A partitioned disk's partition table holding `partitions` (first block and block count
// each) on a disk of `blocks` blocks, named `name`.
std::vector<std::uint8_t> EncodeIdeTable(const std::string& name, std::uint64_t blocks,
                                         std::span<const TIdePartition> partitions);

// How a partition is named to the user: "IMAGE:N".
std::string PartitionLocation(const std::string& image, int number);

}  // namespace sw
