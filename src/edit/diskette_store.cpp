#include "edit/diskette_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "files/safe_file_writer.h"
#include "model/containers.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "model/sector_source.h"
#include "packed/chd_compressed.h"
#include "packed/packed_file.h"

namespace sw {

namespace {

// The program that holds a lock on the file of device `device` and inode `inode`, as the
// system lists its locks: "sectorwise-cli (process 1234)"; "another program" when it says none.
std::string lockHolder(dev_t device, ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::ostringstream wanted;
    wanted << std::hex;
    wanted.width(2);
    wanted.fill('0');
    wanted << major(device) << ':';
    wanted.width(2);
    wanted << minor(device) << ':' << std::dec << inode;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind;
        if (kind == "->") {
            continue;  // a waiter
        }
        fields >> mode >> access >> pid >> file;
        if (file != wanted.str()) {
            continue;
        }
        std::ifstream comm("/proc/" + pid + "/comm");
        std::string name;
        std::getline(comm, name);
        return (name.empty() ? std::string("a program") : name) + " (process " + pid + ")";
    }
    return "another program";
}

}  // namespace

std::shared_ptr<void> TImageFileStore::hold() {
    using namespace std::chrono_literals;
    // What another edit may take to finish before this one gives up.
    constexpr auto kPatience = 3s;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;  // the read that follows names the failure
        }
        struct stat held {};
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (locked) {
            // Another edit may have renamed its new file over the one opened: hold that one.
            struct stat now {};
            if (::fstat(fd, &held) == 0 && ::stat(m_path.c_str(), &now) == 0 &&
                held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
                return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::fstat(fd, &held);
        ::close(fd);
        if (error != EWOULDBLOCK) {
            return nullptr;  // a file system without locks: edits go on as before
        }
        if (std::chrono::steady_clock::now() >= until) {
            throw TEditRefusal(m_path + " is being changed by " +
                               lockHolder(held.st_dev, held.st_ino) +
                               "; nothing was written. Try again once it is done");
        }
        std::this_thread::sleep_for(20ms);
    }
}

TImageFileStore::TImageFileStore(std::string location)
    : m_location(std::move(location)), m_path(m_location) {
    if (const std::optional<TPartitionAt> at = ParsePartitionLocation(m_location)) {
        m_path = at->Path;
        m_partition = at->Number;
    }
}

std::vector<std::uint8_t> TImageFileStore::fileBytes() const {
    const std::string bytes = ReadWholeFile(m_path);
    return {bytes.begin(), bytes.end()};
}

TChdHardDisk TImageFileStore::decodedChd(const std::vector<std::uint8_t>& file) const {
    std::string problem;
    std::optional<TChdHardDisk> chd = DecodeChd(ChdReaderOf(file), file.size(), problem);
    if (!chd) {
        throw TIoError(m_path, problem);  // as opening the image raises it
    }
    return std::move(*chd);
}

std::vector<std::uint8_t> TImageFileStore::diskBytesOf(std::vector<std::uint8_t> file) const {
    if (!m_chd) {
        return file;
    }
    if (m_compressed) {
        std::string problem;
        std::optional<std::vector<std::uint8_t>> disk =
            DecompressChd(file, kLargestUnpackedHardDisk, problem);
        if (!disk) {
            throw TEditRefusal(m_location + ": " + problem);
        }
        return std::move(*disk);
    }
    const TChdHardDisk chd = decodedChd(file);
    std::vector<std::uint8_t> logical(static_cast<std::size_t>(chd.LogicalBytes));
    ReadChdBytes(ChdReaderOf(file), chd, 0, logical);
    return logical;
}

std::vector<std::uint8_t> TImageFileStore::read() {
    CompleteInterruptedWrite(m_path);
    // Opening the source says what kind of file it is; a sector dump is then read as it is,
    // and only a container is loaded through its decoded sectors.
    // A hard disk in a CHD is edited as its bytes and written back into the container.
    std::array<std::uint8_t, ide::kBlockSize> head{};
    const std::span<const std::uint8_t> got =
        std::span(head).first(PcFileReader(m_path).readAt(0, head));
    m_chd = got.size() >= chd::kTagLength && IsChd(got);
    m_compressed = m_chd && IsCompressedChd(got);
    if (m_chd || DecodeIdeDisk(got)) {
        m_container = TContainer::SectorDump;
        std::vector<std::uint8_t> disk = diskBytesOf(fileBytes());
        const std::optional<TIdeDisk> ide =
            disk.size() >= ide::kBlockSize ? DecodeIdeDisk(std::span(disk).first(ide::kBlockSize))
                                           : std::nullopt;
        if (!ide) {
            return disk;
        }
        // The partition named, or the reason none is, as opening the location gives them.
        const TIdePartition& partition = ChosenIdePartition(*ide, m_partition, m_path);
        if (partition.offset() + partition.bytes() > disk.size()) {
            throw TEditRefusal(m_location + ": the image ends inside the partition (" +
                               std::to_string(disk.size()) + " of the " +
                               std::to_string(partition.offset() + partition.bytes()) +
                               " bytes the partition table gives); nothing was written");
        }
        m_window = partition;
        const auto first = disk.begin() + static_cast<std::ptrdiff_t>(partition.offset());
        return {first, first + static_cast<std::ptrdiff_t>(partition.bytes())};
    }
    const std::unique_ptr<TSectorSource> source = OpenImageSource(m_path);
    TTIDisk disk;
    source->open(disk);
    m_container = disk.ContainerKind;
    if (m_container == TContainer::SectorDump) {
        source->close();
        const std::string bytes = ReadWholeFile(m_path);
        return {bytes.begin(), bytes.end()};
    }
    if (!LoadDiskette(*source, disk, {})) {
        throw TEditRefusal(m_path + ": not a TI diskette image");
    }
    // A track dump or HFE image is edited as its sectors and written back in its own kind.
    if (!disk.ContainerNotes.empty()) {
        throw TEditRefusal(m_path + " (" + disk.Container + "): " + disk.ContainerNotes +
                           "; writing it back would put zeros in those sectors");
    }
    std::string problem;
    if (!TrackShapeOf(disk, problem)) {
        throw TEditRefusal(m_path + " (" + disk.Container + "): " + problem);
    }
    return SectorDumpOf(disk);
}

void TImageFileStore::write(const std::vector<std::uint8_t>& image) {
    if (!m_container) {
        read();
    }
    RemoveStaleTemporaries(m_path);
    // The file as it is now, read once: the disk a partition goes back into, and the
    // container written again.
    std::vector<std::uint8_t> file = m_chd || m_window ? fileBytes() : std::vector<std::uint8_t>();
    std::vector<std::uint8_t> whole;
    std::span<const std::uint8_t> logical = image;
    if (m_window) {
        // The partition goes back into the disk as it is now.
        if (m_chd) {
            whole = diskBytesOf(file);
        } else {
            whole.swap(file);  // a raw disk's bytes are the file's own
        }
        if (image.size() != m_window->bytes() ||
            m_window->offset() + m_window->bytes() > whole.size()) {
            throw TEditRefusal(m_location + ": the partition changed size; nothing was written");
        }
        std::ranges::copy(image, whole.begin() + static_cast<std::ptrdiff_t>(m_window->offset()));
        logical = whole;
    }
    if (m_chd) {
        std::string problem;
        std::optional<std::vector<std::uint8_t>> rewritten =
            m_compressed ? RecompressChd(file, logical, kLargestUnpackedHardDisk, problem)
                         : RewriteChd(file, decodedChd(file), logical, problem);
        if (!rewritten) {
            throw TEditRefusal(m_path + ": " + problem + "; nothing was written");
        }
        WriteFileReplacing(m_path, *rewritten);
        tellWritten(m_path, 0);
        return;
    }
    if (*m_container == TContainer::SectorDump) {
        WriteFileReplacing(m_path, logical);
        tellWritten(m_path, 0);
        return;
    }
    TMemoryImageSource source(image);
    TTIDisk disk;
    std::string problem;
    std::optional<TTrackShape> shape;
    if (LoadDiskette(source, disk, {})) {
        shape = TrackShapeOf(disk, problem);
    }
    if (!shape) {
        throw TEditRefusal(m_path + ": " + (problem.empty() ? "not a TI diskette" : problem));
    }
    WriteFileReplacing(m_path, ContainerFormatOf(*m_container).Encode(image, *shape));
    tellWritten(m_path, 0);
}

TEditOutcome EditDiskette(TDisketteStore& store,
                          const std::function<void(TWritableDiskette&)>& change,
                          const std::function<bool()>& approve) {
    TEditOutcome outcome;
    const std::shared_ptr<void> held = store.hold();
    outcome.Before = store.read();
    TWritableDiskette diskette(outcome.Before);
    change(diskette);
    outcome.After = diskette.image();
    if (outcome.After == outcome.Before) {
        return outcome;
    }
    if (approve && !approve()) {
        outcome.After = outcome.Before;
        return outcome;
    }
    store.write(outcome.After);
    return outcome;
}

void WriteBlankImage(const std::string& path, const TGeometry& geometry, const std::string& name,
                     bool replace) {
    std::error_code ignored;
    // symlink_status looks at the link and not at its target, so a link that leads nowhere also
    // counts as an existing file.
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        throw TEditRefusal(path + " already exists; a new image replaces it only when asked to");
    }
    WriteFileReplacing(path, TWritableDiskette::Blank(geometry, name).image());
}

}  // namespace sw
