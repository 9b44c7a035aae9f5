#include "model/image_sources.h"

#include <algorithm>

#include "model/containers.h"
#include "model/io_error.h"
#include "model/pc_file.h"

namespace sw {

namespace {

// A CHD's sectors are its logical bytes; what the container does not hold reads as zeros.
constexpr std::size_t kChdSectorsPerRead = 2048;

std::unique_ptr<TSectorSource> chdSource(const TChdRead& read, std::uint64_t size,
                                         const std::string& name, const std::string& pcName) {
    std::string problem;
    std::optional<TChdHardDisk> chd = DecodeChd(read, size, problem);
    if (!chd) {
        throw TIoError(name, problem);
    }
    return std::make_unique<TChdImageSource>(read, std::move(*chd), name, pcName);
}

}  // namespace

void TChdImageSource::open(TTIDisk& disk) {
    disk.Container = "CHD hard disk";
}

int TChdImageSource::readSector(SectorNumber n, SectorBytes& out) {
    const std::uint64_t at = static_cast<std::uint64_t>(n) * kSectorSize;
    out.fill(0);
    return static_cast<int>(ReadChdBytes(m_read, m_chd, at, out));
}

std::size_t TChdImageSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                            TSectorProgress& progress) {
    sectors.assignZeroed(count);
    std::vector<std::uint8_t> batch;
    std::size_t whole = 0;
    for (std::size_t first = 0; first < count; first += kChdSectorsPerRead) {
        const std::size_t n = std::min(kChdSectorsPerRead, count - first);
        progress.reportRun(first, n);
        batch.assign(n * kSectorSize, 0);
        const std::size_t got = ReadChdBytes(m_read, m_chd, first * kSectorSize, batch);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t filled = std::min<std::size_t>(
                kSectorSize, got > k * kSectorSize ? got - k * kSectorSize : 0);
            const TTISector sector = sectors[first + k];
            std::copy_n(batch.begin() + static_cast<std::ptrdiff_t>(k * kSectorSize), kSectorSize,
                        sector.Contents.begin());
            sector.EndOffset = static_cast<int>(filled);
            whole += filled == kSectorSize ? 1 : 0;
        }
    }
    return whole;
}

bool TChdImageSource::readSectorRun(SectorNumber first, std::span<SectorBytes> out) {
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (readSector(first + static_cast<SectorNumber>(k), out[k]) != kSectorSize) {
            return false;
        }
    }
    return true;
}

// A sector dump, by far the most common, is opened and its head read once: the same read
// tells the containers apart. A file no other container claims, or whose tracks give no
// sector without a reason to refuse it, is read as a sector dump.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path) {
    auto dump = std::make_unique<TImageFileSource>(path);
    const std::span<const std::uint8_t> head = dump->openAhead(kIdentifyBytes);
    const std::uint64_t size = dump->fileSize();
    if (IsChd(head)) {
        dump.reset();
        auto file = std::make_shared<PcFileReader>(path);
        return chdSource([file](std::uint64_t offset,
                                std::span<std::uint8_t> out) { return file->readAt(offset, out); },
                         size, path, path);
    }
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
    if (IsChd(head)) {
        auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        return chdSource(
            [held, read = ChdReaderOf(*held)](std::uint64_t offset, std::span<std::uint8_t> out) {
                return read(offset, out);
            },
            held->size(), name, pcName);
    }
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
