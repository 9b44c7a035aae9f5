// Feeds arbitrary bytes to the reader of CHD hard-disk containers: decoded, then the disk's
// first sectors and its last read through the map, then the disk loaded through the source
// that opens a CHD, for its catalog alone (the hard disk's directories walked sector by
// sector) when its logical size is large. Nothing may crash, hang or read outside the bytes
// given.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/chd_image.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/io_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const sw::TChdRead read = sw::ChdReaderOf(bytes);
    std::string problem;
    const std::optional<sw::TChdHardDisk> disk = sw::DecodeChd(read, size, problem);
    if (!disk) {
        if (problem.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    std::vector<std::uint8_t> sectors(4096);
    const std::size_t first = sw::ReadChdBytes(read, *disk, 0, sectors);
    if (first > sectors.size() || first > disk->LogicalBytes) {
        std::abort();
    }
    if (disk->LogicalBytes > 0) {
        sw::ReadChdBytes(read, *disk, disk->LogicalBytes - 1, std::span(sectors).first(1));
    }
    try {
        const std::unique_ptr<sw::TSectorSource> source =
            sw::OpenImageBytes({bytes.begin(), bytes.end()}, "fuzz.chd", "fuzz.chd");
        sw::TTIDisk loaded;
        sw::LoadDisketteCatalog(*source, loaded, {});
    } catch (const sw::TIoError&) {
        std::abort();  // the container decoded above
    }
    return 0;
}
