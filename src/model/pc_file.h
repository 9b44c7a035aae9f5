#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace sw {

// A PC file opened for reading. Every failure throws TIoError naming the file; a short
// read at the end of the file is not a failure. Closes itself when it goes out of scope.
class PcFileReader {
public:
    explicit PcFileReader(std::string path);
    ~PcFileReader();
    PcFileReader(const PcFileReader&) = delete;
    PcFileReader& operator=(const PcFileReader&) = delete;

    // Reads up to out.size() bytes at the current position; yields the count read.
    std::size_t read(std::span<std::uint8_t> out);
    void seek(std::uint64_t offset);
    std::uint64_t size();
    void close();

    const std::string& path() const { return m_path; }

private:
    [[noreturn]] void fail(int error) const;

    std::string m_path;
    std::FILE* m_file = nullptr;
};

// Reads a whole PC file into memory.
std::string ReadWholeFile(const std::string& path);

}  // namespace sw
