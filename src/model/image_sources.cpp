#include "model/image_sources.h"

#include <array>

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

std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path) {
    PcFileReader file(path);
    const std::uint64_t size = file.size();
    std::array<std::uint8_t, kPC99MFMTrackBytes> head{};
    const std::size_t got = file.readAt(0, head);
    switch (HfeKindOf(std::span(head.data(), got))) {
        case THfeKind::Version3:
            throw TIoError(path, "an HFE version 3 image (HXCHFEV3), which Sectorwise cannot read");
        case THfeKind::Version1: {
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
    if (size <= kLargestTrackDump && LooksLikePC99(std::span(head.data(), got), size)) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::copy_n(head.begin(), got, bytes.begin());
        bytes.resize(got + file.readAt(got, std::span(bytes).subspan(got)));
        if (std::optional<TDecodedDiskette> decoded = DecodePC99(bytes)) {
            return std::make_unique<TDecodedImageSource>(std::move(*decoded), path);
        }
    }
    file.close();
    return std::make_unique<TImageFileSource>(path);
}

}  // namespace sw
