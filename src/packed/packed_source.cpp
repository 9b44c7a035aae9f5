#include "packed/packed_source.h"

#include <filesystem>

#include "model/ide_disk.h"
#include "model/image_sources.h"
#include "model/io_error.h"

namespace sw {

namespace {

// A file that cannot be read is none: whoever opens it next says why.
bool isPackedFile(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return false;
    }
    try {
        return PackKindOfFile(path) != TPackKind::None;
    } catch (const TIoError&) {
        return false;
    }
}

// The one file a packing of one file holds (gzip, xz, bzip2, a compressed CHD); empty for a
// packing of several, or one that cannot be listed.
std::string onlyEntry(const std::string& path) {
    try {
        const TPackKind kind = PackKindOfFile(path);
        if (kind == TPackKind::Zip || kind == TPackKind::SevenZip) {
            return {};
        }
        const std::vector<TPackedEntry> entries = ListPackedFile(path);
        return entries.size() == 1 ? entries.front().Name : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::optional<TPackedLocation> ParsePackedLocation(const std::string& location) {
    if (isPackedFile(location)) {
        return TPackedLocation{location, {}, {}};
    }
    for (std::size_t colon = location.find(':'); colon != std::string::npos;
         colon = location.find(':', colon + 1)) {
        const std::string path = location.substr(0, colon);
        if (!isPackedFile(path)) {
            continue;
        }
        const std::string rest = location.substr(colon + 1);
        // In a packing of one file, what follows names a file of the image it holds, unless
        // it names that image itself.
        if (const std::string only = onlyEntry(path);
            !only.empty() && rest != only && rest.rfind(only + ":", 0) != 0) {
            return TPackedLocation{path, only, rest};
        }
        const std::size_t next = rest.find(':');
        return TPackedLocation{path, rest.substr(0, next),
                               next == std::string::npos ? std::string() : rest.substr(next + 1)};
    }
    return std::nullopt;
}

std::string ChosenEntry(const TPackedLocation& location) {
    if (!location.Entry.empty()) {
        return location.Entry;
    }
    const std::vector<TPackedEntry> entries = ListPackedFile(location.Path);
    if (entries.size() == 1) {
        return entries.front().Name;
    }
    if (entries.empty()) {
        throw TPackedRefusal(location.Path + " holds no file");
    }
    std::string names;
    for (const TPackedEntry& entry : entries) {
        names += (names.empty() ? "" : ", ") + location.Path + ":" + entry.Name;
    }
    throw TPackedRefusal(location.Path + " holds " + std::to_string(entries.size()) +
                         " files: " + names + "; name one");
}

std::unique_ptr<TSectorSource> OpenPackedImageSource(const TPackedLocation& location) {
    const std::string entry = ChosenEntry(location);
    // A compressed CHD holds a hard disk, which may be larger than a diskette unpacks to; it
    // is named by the file alone, and X.chd:N names partition N of an IDE disk in it.
    const bool chd = PackKindOfFile(location.Path) == TPackKind::Chd;
    std::vector<std::uint8_t> bytes =
        UnpackEntry(location.Path, entry, chd ? kLargestUnpackedHardDisk : kLargestUnpackedEntry);
    const int partition = NamesChdPartition(location) && bytes.size() >= ide::kBlockSize &&
                                  DecodeIdeDisk(std::span(bytes).first(ide::kBlockSize))
                              ? location.Rest[0] - '0'
                              : 0;
    return OpenImageBytes(std::move(bytes), chd ? location.Path : location.Path + ":" + entry,
                          location.Path, partition);
}

std::string PackedEditRefusal(const TPackedLocation& location) {
    if (NamesChdPartition(location)) {
        return location.Path +
               " holds a compressed IDE disk, and Sectorwise changes the "
               "partitions of uncompressed ones: unpack the disk first (chdman "
               "extracthd -i " +
               location.Path + " -o DISK.hd) and change DISK.hd:" + location.Rest;
    }
    return location.Path + " is a packed file (" + PackKindName(PackKindOfFile(location.Path)) +
           "), and Sectorwise changes unpacked images only: save the image unpacked first "
           "(convert " +
           location.Path + (location.Entry.empty() ? "" : ":" + location.Entry) +
           " IMAGE.dsk) and change that";
}

std::unique_ptr<TSectorSource> OpenLocationSource(const std::string& location) {
    const std::optional<TPackedLocation> packed = ParsePackedLocation(location);
    return packed ? OpenPackedImageSource(*packed) : OpenImageSource(location);
}

std::optional<TIdeListing> ListIdeDisk(const std::string& path) {
    if (std::optional<TIdeDisk> disk = IdeDiskOfFile(path)) {
        TIdeListing listing{std::move(*disk), {}};
        for (const TIdePartition& partition : listing.Disk.Partitions) {
            listing.VolumeNames.push_back(PartitionVolumeName(path, partition.Number));
        }
        return listing;
    }
    if (PackKindOfFile(path) != TPackKind::Chd) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes =
        UnpackEntry(path, ChosenEntry({path, {}, {}}), kLargestUnpackedHardDisk);
    std::optional<TIdeDisk> disk = bytes.size() >= ide::kBlockSize
                                       ? DecodeIdeDisk(std::span(bytes).first(ide::kBlockSize))
                                       : std::nullopt;
    if (!disk) {
        return std::nullopt;
    }
    TIdeListing listing{std::move(*disk), {}};
    constexpr std::size_t kVolumeName = 10;
    for (const TIdePartition& partition : listing.Disk.Partitions) {
        // DecodeIdeDisk keeps only partitions inside the disk; the CHD may still unpack short.
        const std::size_t at = partition.offset();
        listing.VolumeNames.emplace_back(
            at + kVolumeName <= bytes.size()
                ? std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + kVolumeName))
                : std::string());
    }
    return listing;
}

bool NamesChdPartition(const TPackedLocation& location) {
    return location.Rest.size() == 1 && location.Rest[0] >= '1' &&
           location.Rest[0] < '1' + ide::kMostPartitions &&
           PackKindOfFile(location.Path) == TPackKind::Chd;
}

bool IsCompressedChdLocation(const TPackedLocation& location) {
    return location.Entry.empty() && location.Rest.empty() &&
           PackKindOfFile(location.Path) == TPackKind::Chd;
}

}  // namespace sw
