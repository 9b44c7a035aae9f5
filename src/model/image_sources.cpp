#include "model/image_sources.h"

#include <algorithm>

#include "model/containers.h"
#include "model/io_error.h"
#include "model/pc_file.h"

namespace sw {

// A sector dump, by far the most common, is opened and its head read once: the same read
// tells the containers apart. A file no other container claims, or whose tracks give no
// sector without a reason to refuse it, is read as a sector dump.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path) {
    auto dump = std::make_unique<TImageFileSource>(path);
    const std::span<const std::uint8_t> head = dump->openAhead(kIdentifyBytes);
    const std::uint64_t size = dump->fileSize();
    for (const TContainerFormat& format : ContainerFormats()) {
        if (format.Identify == nullptr || !format.Identify(head, size)) {
            continue;
        }
        PcFileReader file(path);
        std::vector<std::uint8_t> bytes(
            static_cast<std::size_t>(std::min(size, format.LargestFile)));
        bytes.resize(file.readAt(0, bytes));
        std::string problem;
        if (std::optional<TDecodedDiskette> decoded = format.Decode(bytes, problem)) {
            return std::make_unique<TDecodedImageSource>(std::move(*decoded), path);
        }
        if (!problem.empty()) {
            throw TIoError(path, problem);
        }
        break;
    }
    return dump;
}

std::unique_ptr<TSectorSource> OpenImageBytes(std::vector<std::uint8_t> bytes,
                                              const std::string& name, const std::string& pcName) {
    const std::span<const std::uint8_t> head =
        std::span<const std::uint8_t>(bytes).first(std::min(bytes.size(), kIdentifyBytes));
    for (const TContainerFormat& format : ContainerFormats()) {
        if (format.Identify == nullptr || !format.Identify(head, bytes.size())) {
            continue;
        }
        std::string problem;
        const std::span<const std::uint8_t> file = std::span<const std::uint8_t>(bytes).first(
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), format.LargestFile)));
        if (std::optional<TDecodedDiskette> decoded = format.Decode(file, problem)) {
            return std::make_unique<TDecodedImageSource>(std::move(*decoded), name, pcName);
        }
        if (!problem.empty()) {
            throw TIoError(name, problem);
        }
        break;
    }
    return std::make_unique<THeldImageSource>(std::move(bytes), name, pcName);
}

}  // namespace sw
