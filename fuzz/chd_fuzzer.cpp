// Feeds arbitrary bytes to the readers of hard-disk containers: the CHD container decoded,
// then the disk's first sectors and its last read through the map; then the disk (the CHD's,
// or the bytes themselves) read as an IDE disk when its first block is a partition table,
// each partition opened, and loaded through the source that opens it, for its catalog alone
// (the hard disk's directories walked sector by sector) when large. Nothing may crash, hang
// or read outside the bytes given.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/chd_image.h"
#include "model/disk_loader.h"
#include "model/ide_disk.h"
#include "model/image_sources.h"
#include "model/io_error.h"

namespace {

// Opens partition `partition` of the bytes (0: the disk itself, or its only partition) and
// loads its catalog; `mayRefuse` when the bytes are no container known to open.
void load(std::span<const std::uint8_t> bytes, int partition, bool mayRefuse) {
    try {
        const std::unique_ptr<sw::TSectorSource> source =
            sw::OpenImageBytes({bytes.begin(), bytes.end()}, "fuzz.chd", "fuzz.chd", partition);
        sw::TTIDisk loaded;
        sw::LoadDisketteCatalog(*source, loaded, {});
    } catch (const sw::TIoError&) {
        if (!mayRefuse) {
            std::abort();  // the container decoded, and the partition is in its table
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const sw::TChdRead read = sw::ChdReaderOf(bytes);
    std::string problem;
    const std::optional<sw::TChdHardDisk> disk = sw::DecodeChd(read, size, problem);
    std::vector<std::uint8_t> block0;  // the disk's first block, as much of it as there is
    if (disk) {
        std::vector<std::uint8_t> sectors(4096);
        const std::size_t first = sw::ReadChdBytes(read, *disk, 0, sectors);
        if (first > sectors.size() || first > disk->LogicalBytes) {
            std::abort();
        }
        if (disk->LogicalBytes > 0) {
            sw::ReadChdBytes(read, *disk, disk->LogicalBytes - 1, std::span(sectors).first(1));
        }
        block0.assign(sectors.begin(), sectors.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(first, sw::ide::kBlockSize)));
    } else if (sw::IsChd(bytes.first(std::min<std::size_t>(size, sw::chd::kTagLength)))) {
        if (problem.empty()) {
            std::abort();  // a refusal always says why
        }
        load(bytes, 0, true);
        return 0;
    } else {
        block0.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(size, sw::ide::kBlockSize)));
    }
    const std::optional<sw::TIdeDisk> ide = sw::DecodeIdeDisk(block0);
    if (!ide || ide->Partitions.size() == 1) {
        load(bytes, 0, !disk);
        return 0;
    }
    for (const sw::TIdePartition& partition : ide->Partitions) {
        load(bytes, partition.Number, false);
    }
    return 0;
}
