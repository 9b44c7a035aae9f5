#include "files/safe_file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "model/io_error.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

// The kernel's own bound on the links it follows in one path.
constexpr int kMostLinksFollowed = 40;

[[noreturn]] void fail(const std::string& path, int error) {
    throw TIoError(path, std::strerror(error != 0 ? error : EIO));
}

// The file a path names once every symbolic link on it is followed, whether or not that
// file exists yet: replacing a link's target keeps the link.
fs::path followLinks(const std::string& path) {
    fs::path target(path);
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        struct stat entry {};
        if (::lstat(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            return target;
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            fail(path, error.value());
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    fail(path, ELOOP);
}

// Writes all of `bytes` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes `bytes` into an existing file that is no regular file (a device, a named pipe) as
// it is: such a file cannot be replaced. A pipe without a reader is refused at once instead
// of waiting for one.
void writeInPlace(const std::string& path, const fs::path& target,
                  std::span<const std::uint8_t> bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(path, errno == ENXIO ? EPIPE : errno);
    }
    // Writes block again once open: a device or pipe takes the bytes at its own pace.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = writeAll(fd, bytes);
    int error = errno;
    if (::close(fd) != 0 && written) {
        error = errno;
        fail(path, error);
    }
    if (!written) {
        fail(path, error);
    }
}

// A new, uniquely named file beside `target`, created by us alone, with `mode`.
int createTemporaryBeside(const std::string& path, const fs::path& target, mode_t mode,
                          fs::path& temporary, const char* suffix = ".tmp") {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".sw-" + std::to_string(random() % 1000000000) + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return fd;
        }
        if (errno == EEXIST) {
            continue;
        }
        const int error = errno;
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        if ((error == EACCES || error == EPERM || error == EROFS) &&
            ::access(target.c_str(), W_OK) == 0) {
            throw TIoError(path, "the folder " + folder.string() +
                                     " may not be written to, and Sectorwise writes a new file "
                                     "there before it replaces this one (" +
                                     std::strerror(error) + "). Nothing was written.");
        }
        fail(path, error);
    }
    fail(path, EEXIST);
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Makes the renames that replaced files in `folder` last through a power failure.
void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace {

// Copies `bytes` over the file open as `fd` in place, and on to the disk.
bool overwrite(int fd, std::span<const std::uint8_t> bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// A file with other hard links is written in place, so that every name keeps seeing it: the
// new bytes go first to a journal beside it ("NAME.sw-NNNN.journal", held locked and on the
// disk), then over the file, then the journal goes. Cut off between, the journal holds the
// whole new file, and the next edit puts it in place (CompleteInterruptedWrite).
void writeThroughLinks(const std::string& path, const fs::path& target,
                       std::span<const std::uint8_t> bytes) {
    fs::path journal;
    const int log = createTemporaryBeside(path, target, 0600, journal, ".journal");
    ::flock(log, LOCK_EX | LOCK_NB);
    const bool logged = writeAll(log, bytes) && ::fsync(log) == 0;
    const int logError = errno;
    if (!logged) {
        ::close(log);
        std::error_code ignored;
        fs::remove(journal, ignored);
        fail(path, logError);
    }
    flushFolder(folderOf(target));
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && overwrite(fd, bytes);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        ::close(log);  // the journal stays: the next edit completes the write from it
        fail(path, error);
    }
    std::error_code ignored;
    fs::remove(journal, ignored);
    ::close(log);
    flushFolder(folderOf(target));
}

}  // namespace

namespace {

// Calls `visit` with each file beside the target of `path` named after it by a writer,
// "TARGET.sw-..." ending in `suffix`.
template <typename TVisit>
void forEachWritersFile(const std::string& path, const char* suffix, const TVisit& visit) {
    std::error_code error;
    const fs::path target = followLinks(path);
    const std::string prefix = target.filename().string() + ".sw-";
    for (fs::directory_iterator at(folderOf(target), error);
         !error && at != fs::directory_iterator(); at.increment(error)) {
        const std::string name = at->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.ends_with(suffix) &&
            IsReplacingTemporaryName(name) &&
            name.find('.', prefix.size()) == name.size() - std::strlen(suffix)) {
            visit(target, at->path());
        }
    }
}

}  // namespace

void CompleteInterruptedWrite(const std::string& path) {
    forEachWritersFile(path, ".journal", [](const fs::path& target, const fs::path& journal) {
        const int log = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (log < 0) {
            return;
        }
        // Only a file last written when its journal was, by the write cut off: one changed
        // later (by another program) keeps that change, and the journal stays for the user.
        struct stat logged {};
        struct stat now {};
        const bool same = ::fstat(log, &logged) == 0 && ::stat(target.c_str(), &now) == 0 &&
                          now.st_mtim.tv_sec <= logged.st_mtim.tv_sec + 2;
        if (same && ::flock(log, LOCK_EX | LOCK_NB) == 0) {
            std::vector<std::uint8_t> bytes;
            std::uint8_t block[65536];
            ssize_t got = 0;
            while ((got = ::read(log, block, sizeof block)) > 0) {
                bytes.insert(bytes.end(), block, block + got);
            }
            const int fd = got == 0 ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC) : -1;
            if (fd >= 0 && overwrite(fd, bytes)) {
                std::error_code ignored;
                fs::remove(journal, ignored);
                flushFolder(folderOf(target));
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
        ::close(log);
    });
}

void TFolderFlushes::flush() {
    for (const fs::path& folder : m_folders) {
        flushFolder(folder);
    }
    m_folders.clear();
}

void ReplaceFileBy(const std::string& path,
                   const std::function<void(const std::string& temporary)>& write,
                   TFolderFlushes* flushes) {
    const fs::path target = followLinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(path, EISDIR);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        write(target.string());  // a device or pipe cannot be replaced: it takes the output
        return;
    }
    // A file replaced keeps its permissions; a new one gets the usual ones, less the umask.
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666;
    fs::path temporary;
    const int fd = createTemporaryBeside(path, target, mode, temporary);
    const auto discard = [&temporary] {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    if (exists) {
        // The umask applied on creation; the owner stays where the system lets it.
        ::fchmod(fd, mode);
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            ::fchmod(fd, mode & 0777);
        }
    }
    // Held locked until it is renamed or removed, so that one left by a killed writer can be
    // told from one being written (RemoveStaleTemporaries).
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } const held{fd};
    try {
        write(temporary.string());
    } catch (...) {
        discard();
        throw;
    }
    // What was written reaches the disk before the name moves to it.
    const int written = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = written >= 0 && ::fsync(written) == 0;
    const int flushError = errno;
    if (written >= 0) {
        ::close(written);
    }
    if (!flushed) {
        discard();
        fail(path, flushError);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        discard();
        fail(path, error);
    }
    if (flushes != nullptr) {
        flushes->add(folderOf(target));
    } else {
        flushFolder(folderOf(target));
    }
}

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes,
                        TFolderFlushes* flushes) {
    const fs::path target = followLinks(path);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
        !S_ISDIR(existing.st_mode)) {
        writeInPlace(path, target, bytes);
        return;
    }
    if (S_ISREG(existing.st_mode) && existing.st_nlink > 1) {
        writeThroughLinks(path, target, bytes);
        return;
    }
    ReplaceFileBy(
        path,
        [&path, bytes](const std::string& temporary) {
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                fail(path, errno);
            }
            const bool written = writeAll(fd, bytes);
            int error = errno;
            const bool closed = ::close(fd) == 0;
            if (written && !closed) {
                error = errno;
            }
            if (!written || !closed) {
                fail(path, error);
            }
        },
        flushes);
}

bool IsReplacingTemporaryName(const std::string& name) {
    const std::size_t mark = name.rfind(".sw-");
    const std::size_t suffix = name.ends_with(".tmp") ? 4 : name.ends_with(".journal") ? 8 : 0;
    if (mark == std::string::npos || mark == 0 || suffix == 0) {
        return false;
    }
    const std::size_t digits = mark + 4;
    const std::size_t end = name.size() - suffix;
    return end > digits && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(digits),
                                       name.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](char c) { return c >= '0' && c <= '9'; });
}

void RemoveStaleTemporaries(const std::string& path) {
    forEachWritersFile(path, ".tmp", [](const fs::path&, const fs::path& temporary) {
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
        ::close(fd);
    });
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void RefuseOutputOverInput(const std::string& output, const std::string& input) {
    if (SameFile(output, input)) {
        throw TIoError(output, "this is the file being read (" + input +
                                   "); Sectorwise does not write over it. Nothing was written.");
    }
}

}  // namespace sw
