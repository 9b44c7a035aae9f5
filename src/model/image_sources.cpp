#include "model/image_sources.h"

#include <algorithm>

#include "model/hfe_image.h"
#include "model/io_error.h"
#include "model/pc_file.h"

namespace sw {

namespace {

// Track dumps of real diskettes are at most 80 tracks of two sides; a larger file is no
// track dump whatever its first track looks like.
constexpr std::uint64_t kLargestTrackDump = 2 * 80 * kPC99MFMTrackBytes;
// An HFE image of 80 double-density tracks of two sides takes about 4 MB.
constexpr std::uint64_t kLargestHfe = 16 << 20;

}  // namespace

// A sector dump, by far the most common, is opened and its head read once: the same read
// tells the containers apart.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path) {
    auto dump = std::make_unique<TImageFileSource>(path);
    const std::span<const std::uint8_t> head = dump->openAhead(kPC99MFMTrackBytes);
    const std::uint64_t size = dump->fileSize();
    switch (HfeKindOf(head)) {
        case THfeKind::Version3:
            throw TIoError(path, "an HFE version 3 image (HXCHFEV3), which Sectorwise cannot read");
        case THfeKind::Version1: {
            PcFileReader file(path);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, kLargestHfe)));
            bytes.resize(file.readAt(0, bytes));
            std::string problem;
            if (std::optional<TDecodedDiskette> decoded = DecodeHFE(bytes, problem)) {
                return std::make_unique<TDecodedImageSource>(std::move(*decoded), path);
            }
            throw TIoError(path, problem);
        }
        case THfeKind::NotHfe:
            break;
    }
    if (size <= kLargestTrackDump && LooksLikePC99(head, size)) {
        PcFileReader file(path);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        bytes.resize(file.readAt(0, bytes));
        if (std::optional<TDecodedDiskette> decoded = DecodePC99(bytes)) {
            return std::make_unique<TDecodedImageSource>(std::move(*decoded), path);
        }
    }
    return dump;
}

}  // namespace sw
