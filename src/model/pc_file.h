#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sw {

// A PC file opened for reading: a regular file or a block device. Anything else (a named
// pipe, a terminal, a directory) is refused at once rather than read, since reading a pipe
// can wait for ever. Every failure throws TIoError naming the file; a short read at the end
// of the file is not a failure. Closes itself when it goes out of scope.
class PcFileReader {
public:
    explicit PcFileReader(std::string path);
    ~PcFileReader();
    PcFileReader(const PcFileReader&) = delete;
    PcFileReader& operator=(const PcFileReader&) = delete;

    // Reads up to out.size() bytes at `offset`; yields the count read (fewer only at the end).
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out);
    // Reads into the runs one after the other, as one stretch of the file from `offset`, in
    // as few calls as the system allows; yields the count read (fewer only at the end).
    std::size_t readScattered(std::uint64_t offset, std::span<const std::span<std::uint8_t>> runs);
    std::uint64_t size();
    void close();

    const std::string& path() const { return m_path; }

private:
    [[noreturn]] void fail(int error) const;

    std::string m_path;
    int m_fd = -1;
};

// Whether `path` is a regular file or a block device: what PcFileReader opens.
bool IsFileOrDevice(const std::string& path);

// Reads a whole PC file into memory.
std::string ReadWholeFile(const std::string& path);

}  // namespace sw
