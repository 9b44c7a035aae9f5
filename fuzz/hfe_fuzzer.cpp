// HFE images: any bytes, decoded and, when they hold a diskette, loaded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/disk_loader.h"
#include "model/hfe_image.h"
#include "model/sector_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    if (const std::optional<sw::TDecodedDiskette> decoded =
            sw::DecodeHFE(std::span<const std::uint8_t>(data, size), problem)) {
        sw::TMemoryImageSource source(decoded->Image);
        sw::TTIDisk disk;
        sw::LoadDiskette(source, disk, {});
    }
    return 0;
}
