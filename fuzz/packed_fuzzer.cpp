// Feeds arbitrary bytes to the reader of packed PC files: listed, each file unpacked (up to a
// small limit, so that a bomb is stopped there and not run out of memory) and read as a
// diskette image. A compressed CHD that unpacks is also packed again with a byte of its disk
// changed, and must unpack to the changed disk. Refusals are the answers expected; nothing may
// crash or hang.
#include <cstdlib>
#include <memory>
#include <span>

#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "packed/chd_compressed.h"
#include "packed/packed_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (sw::PackKindOf(bytes) == sw::TPackKind::None) {
        return 0;
    }
    constexpr std::size_t kLimit = std::size_t{4} << 20;
    if (sw::IsCompressedChd(bytes)) {
        std::string problem;
        std::optional<std::vector<std::uint8_t>> disk = sw::DecompressChd(bytes, kLimit, problem);
        if (disk && !disk->empty()) {
            (*disk)[disk->size() / 2] ^= 0x55;
            const std::optional<std::vector<std::uint8_t>> again =
                sw::RecompressChd(bytes, *disk, kLimit, problem);
            if (again && sw::DecompressChd(*again, kLimit, problem) != disk) {
                std::abort();  // packed again, it must unpack to what was packed
            }
            if (!again && problem.empty()) {
                std::abort();  // a refusal always says why
            }
        }
    }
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
