// Feeds arbitrary bytes to the reader of packed PC files: listed, each file unpacked (up to a
// small limit, so that a bomb is stopped there and not run out of memory) and read as a
// diskette image. Refusals are the answers expected; nothing may crash or hang.
#include <memory>
#include <span>

#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "packed/packed_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (sw::PackKindOf(bytes) == sw::TPackKind::None) {
        return 0;
    }
    constexpr std::size_t kLimit = std::size_t{4} << 20;
    try {
        for (const sw::TPackedEntry& entry : sw::ListPackedBytes(bytes, "fuzz.zip")) {
            try {
                std::vector<std::uint8_t> unpacked =
                    sw::UnpackEntryOfBytes(bytes, "fuzz.zip", entry.Name, kLimit);
                if (unpacked.size() > kLimit) {
                    std::abort();
                }
                const std::unique_ptr<sw::TSectorSource> source =
                    sw::OpenImageBytes(std::move(unpacked), entry.Name, "fuzz.zip");
                sw::TTIDisk disk;
                sw::LoadDiskette(*source, disk, {});
            } catch (const sw::TPackedRefusal&) {
            } catch (const sw::TIoError&) {
            }
        }
    } catch (const sw::TPackedRefusal&) {
    }
    return 0;
}
