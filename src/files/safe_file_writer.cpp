#include "files/safe_file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "model/io_error.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

// Creates a new, uniquely named file beside `target`; "x" refuses to reuse an existing one.
std::FILE* createTemporaryBeside(const fs::path& target, fs::path& temporary) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".sw-" + std::to_string(random() % 1000000000) + ".tmp";
        errno = 0;
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) {
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return nullptr;
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    const fs::path target(path);
    fs::path temporary;
    std::FILE* file = createTemporaryBeside(target, temporary);
    if (file == nullptr) {
        throw TIoError(path, std::strerror(errno != 0 ? errno : EIO));
    }
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (error == 0) {
        error = errno;
    }
    std::error_code renameError;
    if (written && closed) {
        fs::rename(temporary, target, renameError);
        if (!renameError) {
            return;
        }
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (renameError) {
        throw TIoError(path, renameError.message());
    }
    throw TIoError(path, std::strerror(error != 0 ? error : EIO));
}

}  // namespace sw
