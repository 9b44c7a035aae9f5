#include "model/image_sources.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "model/containers.h"
#include "model/io_error.h"
#include "model/pc_file.h"

namespace sw {

namespace {

// A disk's sectors are its bytes; what the container does not hold reads as zeros.
constexpr std::size_t kDiskSectorsPerRead = 2048;

TChdHardDisk decodedChd(const TChdRead& read, std::uint64_t size, const std::string& name) {
    std::string problem;
    std::optional<TChdHardDisk> chd = DecodeChd(read, size, problem);
    if (!chd) {
        throw TIoError(name, problem);
    }
    return std::move(*chd);
}

TDiskBytes chdBytes(const TChdRead& read, std::uint64_t size, const std::string& name) {
    auto chd = std::make_shared<const TChdHardDisk>(decodedChd(read, size, name));
    return {[read, chd](std::uint64_t offset, std::span<std::uint8_t> out) {
                return ReadChdBytes(read, *chd, offset, out);
            },
            chd->LogicalBytes, true};
}

std::optional<TIdeDisk> ideDiskOf(const TDiskBytes& bytes) {
    std::array<std::uint8_t, ide::kBlockSize> block0{};
    if (bytes.Size < block0.size() || bytes.Read(0, block0) < block0.size()) {
        return std::nullopt;
    }
    return DecodeIdeDisk(block0);
}

std::string partitionList(const TIdeDisk& disk, const std::string& name) {
    std::string list;
    for (std::size_t k = 0; k < disk.Partitions.size(); ++k) {
        list += (k == 0                            ? ""
                 : k + 1 == disk.Partitions.size() ? " or "
                                                   : ", ") +
                PartitionLocation(name, disk.Partitions[k].Number);
    }
    return list;
}

}  // namespace

const TIdePartition& ChosenIdePartition(const TIdeDisk& disk, int number, const std::string& name) {
    if (number == 0 && disk.Partitions.size() == 1) {
        return disk.Partitions.front();
    }
    if (const TIdePartition* partition = disk.partition(number)) {
        return *partition;
    }
    const std::string count = std::to_string(disk.Partitions.size());
    throw TIoError(name,
                   (number == 0 ? "an IDE disk of " + count + " partitions"
                                : "no partition " + std::to_string(number) + " on this IDE disk") +
                       ": name one as " + partitionList(disk, name));
}

namespace {

// The source of a disk read as its bytes: a hard disk, or partition `number` of an IDE disk
// (0: its only one).
std::unique_ptr<TSectorSource> diskSource(const TDiskBytes& bytes, int number,
                                          const std::string& name, const std::string& pcName) {
    const std::optional<TIdeDisk> ide = ideDiskOf(bytes);
    if (!ide && number != 0) {
        throw TIoError(name, "no IDE disk, so it has no partition " + std::to_string(number));
    }
    if (!ide) {
        return std::make_unique<TDiskBytesSource>(bytes.Read, bytes.Size, "CHD hard disk", name,
                                                  pcName);
    }
    const TIdePartition& partition = ChosenIdePartition(*ide, number, name);
    TChdRead window = [read = bytes.Read, offset = partition.offset()](
                          std::uint64_t at, std::span<std::uint8_t> out) {
        return read(offset + at, out);
    };
    return std::make_unique<TDiskBytesSource>(
        std::move(window), partition.bytes(),
        "IDE partition " + std::to_string(partition.Number) + (bytes.Chd ? " in a CHD" : ""),
        number == 0 ? name : PartitionLocation(name, number), pcName);
}

}  // namespace

std::size_t TDiskBytesSource::readBytes(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= m_bytes) {
        return 0;
    }
    return m_read(
        offset,
        out.first(static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), m_bytes - offset))));
}

int TDiskBytesSource::readSector(SectorNumber n, SectorBytes& out) {
    out.fill(0);
    return static_cast<int>(readBytes(static_cast<std::uint64_t>(n) * kSectorSize, out));
}

std::size_t TDiskBytesSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                             TSectorProgress& progress) {
    sectors.assignZeroed(count);
    std::vector<std::uint8_t> batch;
    std::size_t whole = 0;
    for (std::size_t first = 0; first < count; first += kDiskSectorsPerRead) {
        const std::size_t n = std::min(kDiskSectorsPerRead, count - first);
        progress.reportRun(first, n);
        batch.assign(n * kSectorSize, 0);
        const std::size_t got = readBytes(first * kSectorSize, batch);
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

bool TDiskBytesSource::readSectorRun(SectorNumber first, std::span<SectorBytes> out) {
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (readSector(first + static_cast<SectorNumber>(k), out[k]) != kSectorSize) {
            return false;
        }
    }
    return true;
}

TDiskBytes OpenDiskBytes(const std::string& path) {
    auto file = std::make_shared<PcFileReader>(path);
    const std::uint64_t size = file->size();
    TChdRead read = [file](std::uint64_t offset, std::span<std::uint8_t> out) {
        return file->readAt(offset, out);
    };
    std::array<std::uint8_t, chd::kTagLength> tag{};
    if (read(0, tag) == tag.size() && IsChd(tag)) {
        return chdBytes(read, size, path);
    }
    return {std::move(read), size, false};
}

std::optional<TIdeDisk> IdeDiskOfFile(const std::string& path) {
    try {
        return ideDiskOf(OpenDiskBytes(path));
    } catch (const TIoError&) {
        // A CHD this reader does not read holds no partition it could open; a file that
        // cannot be read at all says so where it is opened.
        if (std::array<std::uint8_t, chd::kTagLength> tag{};
            PcFileReader(path).readAt(0, tag) == tag.size() && IsChd(tag)) {
            return std::nullopt;
        }
        throw;
    }
}

std::string PartitionVolumeName(const std::string& path, int number) {
    const std::unique_ptr<TSectorSource> source = OpenImageSource(PartitionLocation(path, number));
    TTIDisk disk;
    source->open(disk);
    SectorBytes volume{};
    source->readSectorZero(volume);
    return {volume.begin(), volume.begin() + 10};
}

std::optional<TPartitionAt> ParsePartitionLocation(const std::string& location) {
    const std::size_t colon = location.rfind(':');
    if (colon == std::string::npos || colon + 1 >= location.size() || IsFileOrDevice(location)) {
        return std::nullopt;
    }
    TPartitionAt at{location.substr(0, colon), 0};
    const char* end = location.data() + location.size();
    if (std::from_chars(location.data() + colon + 1, end, at.Number).ptr != end || at.Number < 1 ||
        at.Number > ide::kMostPartitions || !IsFileOrDevice(at.Path) || !IdeDiskOfFile(at.Path)) {
        return std::nullopt;
    }
    return at;
}

// A sector dump, by far the most common, is opened and its head read once: the same read
// tells the containers apart. A file no other container claims, or whose tracks give no
// sector without a reason to refuse it, is read as a sector dump.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path) {
    if (const std::optional<TPartitionAt> partition = ParsePartitionLocation(path)) {
        return diskSource(OpenDiskBytes(partition->Path), partition->Number, partition->Path,
                          partition->Path);
    }
    auto dump = std::make_unique<TImageFileSource>(path);
    const std::span<const std::uint8_t> head = dump->openAhead(kIdentifyBytes);
    const std::uint64_t size = dump->fileSize();
    if (IsChd(head) || DecodeIdeDisk(head.first(std::min(head.size(), ide::kBlockSize)))) {
        dump.reset();
        return diskSource(OpenDiskBytes(path), 0, path, path);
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
                                              const std::string& name, const std::string& pcName,
                                              int partition) {
    const std::span<const std::uint8_t> head =
        std::span<const std::uint8_t>(bytes).first(std::min(bytes.size(), kIdentifyBytes));
    if (IsChd(head) || DecodeIdeDisk(head.first(std::min(head.size(), ide::kBlockSize)))) {
        auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        const TChdRead read = [held, read = ChdReaderOf(*held)](std::uint64_t offset,
                                                                std::span<std::uint8_t> out) {
            return read(offset, out);
        };
        return diskSource(IsChd(head) ? chdBytes(read, held->size(), name)
                                      : TDiskBytes{read, held->size(), false},
                          partition, name, pcName);
    }
    if (partition != 0) {
        throw TIoError(name, "no IDE disk, so it has no partition " + std::to_string(partition));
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
