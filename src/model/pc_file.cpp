#include "model/pc_file.h"

#include <cerrno>
#include <cstring>

#include "model/io_error.h"

namespace sw {

PcFileReader::PcFileReader(std::string path) : m_path(std::move(path)) {
    errno = 0;
    m_file = std::fopen(m_path.c_str(), "rb");
    if (m_file == nullptr) {
        fail(errno);
    }
}

PcFileReader::~PcFileReader() {
    close();
}

void PcFileReader::close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void PcFileReader::fail(int error) const {
    throw TIoError(m_path, error != 0 ? std::strerror(error) : "input/output error");
}

std::size_t PcFileReader::read(std::span<std::uint8_t> out) {
    errno = 0;
    const std::size_t got = std::fread(out.data(), 1, out.size(), m_file);
    if (got < out.size() && std::ferror(m_file)) {
        const int error = errno;
        std::clearerr(m_file);
        fail(error);
    }
    return got;
}

void PcFileReader::seek(std::uint64_t offset) {
    errno = 0;
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
        fail(errno);
    }
}

std::uint64_t PcFileReader::size() {
    errno = 0;
    const long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) {
        fail(errno);
    }
    const long end = std::ftell(m_file);
    if (end < 0 || std::fseek(m_file, here, SEEK_SET) != 0) {
        fail(errno);
    }
    return static_cast<std::uint64_t>(end);
}

std::string ReadWholeFile(const std::string& path) {
    PcFileReader file(path);
    std::string out(file.size(), '\0');
    out.resize(file.read({reinterpret_cast<std::uint8_t*>(out.data()), out.size()}));
    return out;
}

}  // namespace sw
