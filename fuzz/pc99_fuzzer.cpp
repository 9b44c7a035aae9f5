// PC99 track dumps: any bytes, decoded and, when they hold a diskette, loaded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/disk_loader.h"
#include "model/sector_source.h"
#include "model/track_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    sw::LooksLikePC99(bytes, size);
    if (const std::optional<sw::TDecodedDiskette> decoded = sw::DecodePC99(bytes)) {
        sw::TMemoryImageSource source(decoded->Image);
        sw::TTIDisk disk;
        sw::LoadDiskette(source, disk, {});
    }
    return 0;
}
