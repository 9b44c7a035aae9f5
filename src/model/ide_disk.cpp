#include "model/ide_disk.h"

#include <algorithm>

#include "model/byte_reader.h"

namespace sw {

namespace {

std::uint64_t longAt(const ByteReader& bytes, std::size_t at) {
    return static_cast<std::uint64_t>(bytes.wordBE(at)) << 16 | bytes.wordBE(at + 2);
}

void putLong(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
    for (std::size_t k = 0; k < 4; ++k) {
        out[at + k] = static_cast<std::uint8_t>(value >> (8 * (3 - k)));
    }
}

}  // namespace

const TIdePartition* TIdeDisk::partition(int number) const {
    const auto found = std::ranges::find(Partitions, number, &TIdePartition::Number);
    return found == Partitions.end() ? nullptr : &*found;
}

std::optional<TIdeDisk> DecodeIdeDisk(std::span<const std::uint8_t> block0) {
    const ByteReader bytes(block0);
    if (block0.size() < ide::kBlockSize || bytes.text(ide::kMark, 2) != ide::kTableMark) {
        return std::nullopt;
    }
    TIdeDisk disk;
    disk.Name = bytes.text(0, 10);
    disk.Blocks = longAt(bytes, ide::kDiskBlocks);
    for (int k = 0; k < ide::kMostPartitions; ++k) {
        const std::size_t at = ide::kFirstEntry + static_cast<std::size_t>(k) * ide::kEntryBytes;
        TIdePartition partition{k + 1, longAt(bytes, at), longAt(bytes, at + 4)};
        if (partition.Blocks > 0 && partition.FirstBlock > 0 &&
            partition.FirstBlock + partition.Blocks <= disk.Blocks) {
            disk.Partitions.push_back(partition);
        }
    }
    if (disk.Partitions.empty()) {
        return std::nullopt;
    }
    return disk;
}

std::vector<std::uint8_t> EncodeIdeTable(const std::string& name, std::uint64_t blocks,
                                         std::span<const TIdePartition> partitions) {
    std::vector<std::uint8_t> out(ide::kBlockSize, 0);
    for (std::size_t k = 0; k < 10; ++k) {
        out[k] = k < name.size() ? static_cast<std::uint8_t>(name[k]) : ' ';
    }
    out[ide::kNoUnits] = 0xFF;
    out[ide::kNoUnits + 1] = 0xFF;
    out[ide::kMark] = 'P';
    out[ide::kMark + 1] = 'T';
    putLong(out, ide::kDiskBlocks, blocks);
    for (const TIdePartition& partition : partitions) {
        const std::size_t at =
            ide::kFirstEntry + static_cast<std::size_t>(partition.Number - 1) * ide::kEntryBytes;
        putLong(out, at, partition.FirstBlock);
        putLong(out, at + 4, partition.Blocks);
    }
    out[ide::kSignature] = ide::kSignatureWord >> 8;
    out[ide::kSignature + 1] = ide::kSignatureWord & 0xFF;
    return out;
}

std::string PartitionLocation(const std::string& image, int number) {
    return image + ":" + std::to_string(number);
}

}  // namespace sw
