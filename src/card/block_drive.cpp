#include "card/block_drive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "model/io_error.h"

namespace sw {

namespace {

// A number in a sysfs file; none when the file is missing or holds no number.
bool readSysfsNumber(const std::filesystem::path& file, std::uint64_t& value) {
    std::ifstream in(file);
    return static_cast<bool>(in >> value);
}

}  // namespace

TBlockDrive::~TBlockDrive() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool TBlockDrive::openFor(bool write) {
    if (m_fd >= 0 && (m_writable || !write)) {
        return true;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Not waiting at the open: a named pipe given as a card would wait there for a writer.
    m_fd = ::open(openPath().c_str(),
                  (write ? O_RDWR | writeOpenFlags() : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    m_openError = m_fd < 0 ? errno : 0;
    m_writable = write;
    if (m_fd < 0) {
        return false;
    }
    struct stat status {};
    m_bytes = 0;
    if (::fstat(m_fd, &status) != 0 || !(S_ISBLK(status.st_mode) || S_ISREG(status.st_mode))) {
        // Only a block device or a regular file holds card sectors.
        m_openError = ENODEV;
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    if (S_ISBLK(status.st_mode)) {
        ::ioctl(m_fd, BLKGETSIZE64, &m_bytes);
    } else {
        m_bytes = static_cast<std::uint64_t>(status.st_size);
    }
    return true;
}

int TBlockDrive::lockForWriting() {
    if (!openFor(true)) {
        return m_openError != 0 ? m_openError : EIO;
    }
    return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// A transfer past the last whole block fails, as on a device: an image file's partial last
// block is not a block, and an image file does not grow.
bool TBlockDrive::holds(std::uint64_t offset, std::size_t count) const {
    const std::uint64_t size = m_bytes / kBlockSize * kBlockSize;
    return offset <= size && count <= size - offset;
}

void TBlockDrive::release() {
    if (m_fd >= 0) {
        // What a write left unflushed goes to the device before the drive is let go; what was
        // flushed already is not flushed twice.
        if (m_writable && m_unflushed) {
            ::fsync(m_fd);
        }
        m_unflushed = false;
        ::close(m_fd);
        m_fd = -1;
    }
}

// Moves whole blocks between the drive and `bytes`, one pread or pwrite after another until
// all are through; an interrupted call is repeated.
template <typename Bytes, typename Transfer>
bool TBlockDrive::transfer(std::uint64_t lba, Bytes bytes, bool write, Transfer call) {
    TDriveUse use(*this);
    if (!openFor(write)) {
        m_lastError = m_openError;
        return false;
    }
    const std::uint64_t offset = lba * kBlockSize;
    if (!holds(offset, bytes.size())) {
        // Past the drive's end: no room to write there, and nothing to read.
        m_lastError = write ? ENOSPC : 0;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t moved =
            call(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            m_lastError = moved < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

bool TBlockDrive::readBlocks(std::uint64_t lba, std::span<std::uint8_t> out) {
    return transfer(lba, out, false, ::pread);
}

bool TBlockDrive::writeBlocks(std::uint64_t lba, std::span<const std::uint8_t> in) {
    m_unflushed = true;
    return transfer(lba, in, true, ::pwrite);
}

void TBlockDrive::writeBack(std::uint64_t lba, std::uint64_t blocks, bool wait) {
    if (m_fd < 0 || !m_writable) {
        return;
    }
    const unsigned flags =
        wait ? SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER
             : SYNC_FILE_RANGE_WRITE;
    ::sync_file_range(m_fd, static_cast<off64_t>(lba * kBlockSize),
                      static_cast<off64_t>(blocks * kBlockSize), flags);
}

bool TBlockDrive::flush() {
    if (m_fd < 0 || !m_writable || ::fsync(m_fd) == 0) {
        m_unflushed = false;
        return true;
    }
    m_lastError = errno;
    return false;
}

bool TDeviceDrive::parameters(TDriveParams& params) const {
    std::uint64_t blocks = 0;
    if (!readSysfsNumber(m_sysfs / "size", blocks)) {
        return false;
    }
    std::uint64_t removable = 0;
    readSysfsNumber(m_sysfs / "removable", removable);
    // Card readers on USB often report fixed media; they are where cards go.
    std::error_code ignored;
    const std::string device = std::filesystem::read_symlink(m_sysfs / "device", ignored).string() +
                               std::filesystem::canonical(m_sysfs, ignored).string();
    const bool usb = device.find("/usb") != std::string::npos;
    params = TDriveParams{};
    params.InfoFlags = removable != 0 || usb ? TDriveParams::kRemovable : 0;
    params.TotalSectors = blocks;
    return true;
}

bool TCardImageDrive::parameters(TDriveParams& params) const {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path(), error);
    if (error) {
        return false;
    }
    params = TDriveParams{};
    params.InfoFlags = TDriveParams::kRemovable;
    params.TotalSectors = bytes / kBlockSize;
    return true;
}

TUnpackedCardDrive::TUnpackedCardDrive(const std::string& location,
                                       const std::vector<std::uint8_t>& bytes)
    : TBlockDrive(location), m_size(bytes.size()) {
    m_memory = ::memfd_create("sectorwise-card", MFD_CLOEXEC);
    if (m_memory < 0) {
        throw TIoError(location, std::strerror(errno));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(m_memory, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int error = errno;
            ::close(m_memory);
            throw TIoError(location, std::strerror(error));
        }
        done += static_cast<std::size_t>(written);
    }
}

TUnpackedCardDrive::~TUnpackedCardDrive() {
    if (m_memory >= 0) {
        ::close(m_memory);
    }
}

bool TUnpackedCardDrive::parameters(TDriveParams& params) const {
    params = TDriveParams{};
    params.InfoFlags = TDriveParams::kRemovable;
    params.TotalSectors = m_size / kBlockSize;
    return true;
}

std::string TUnpackedCardDrive::inUseReason() const {
    return path().string() +
           " is a card image inside a packed file, and Sectorwise writes unpacked card images "
           "only: unpack it first";
}

std::filesystem::path TUnpackedCardDrive::openPath() const {
    return "/proc/self/fd/" + std::to_string(m_memory);
}

}  // namespace sw
