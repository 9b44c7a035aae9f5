#include "model/pc_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "model/io_error.h"

namespace sw {

namespace {

// What a file that is neither a regular file nor a block device is, for the refusal.
const char* kindOfSpecialFile(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a special file";
}

}  // namespace

PcFileReader::PcFileReader(std::string path) : m_path(std::move(path)) {
    // Opening without blocking: a named pipe with no writer would otherwise hold the open.
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        fail(errno);
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        const int error = errno;
        close();
        fail(error);
    }
    if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) {
        close();
        throw TIoError(
            m_path, std::string("not a regular file (") + kindOfSpecialFile(status.st_mode) + ")");
    }
    // O_NONBLOCK stays set: regular files and block devices ignore it.
}

PcFileReader::~PcFileReader() {
    close();
}

void PcFileReader::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void PcFileReader::fail(int error) const {
    throw TIoError(m_path, error != 0 ? std::strerror(error) : "input/output error");
}

std::size_t PcFileReader::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    return readScattered(offset, std::span(&out, 1));
}

std::size_t PcFileReader::readScattered(std::uint64_t offset,
                                        std::span<const std::span<std::uint8_t>> runs) {
    std::vector<iovec> pieces;
    pieces.reserve(runs.size());
    for (const std::span<std::uint8_t> run : runs) {
        pieces.push_back({run.data(), run.size()});
    }
    std::size_t done = 0;
    std::size_t next = 0;  // the first piece not yet filled
    while (next < pieces.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
        const ssize_t got = ::preadv(m_fd, &pieces[next], count, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
        // Steps over the pieces filled; a piece filled in part goes on where it stopped.
        for (std::size_t left = static_cast<std::size_t>(got); left > 0;) {
            const std::size_t taken = std::min(left, pieces[next].iov_len);
            pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + taken;
            pieces[next].iov_len -= taken;
            left -= taken;
            if (pieces[next].iov_len == 0) {
                ++next;
            }
        }
    }
    return done;
}

std::uint64_t PcFileReader::size() {
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0) {
        fail(errno);
    }
    return static_cast<std::uint64_t>(end);
}

bool IsFileOrDevice(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 &&
           (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}

std::string ReadWholeFile(const std::string& path) {
    PcFileReader file(path);
    std::string out(file.size(), '\0');
    out.resize(file.readAt(0, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()}));
    return out;
}

}  // namespace sw
