#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw::test {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Writes a file of these bytes in the directory; yields its path.
    std::string write(const std::string& name, std::span<const std::uint8_t> bytes) const;

private:
    std::filesystem::path m_path;
};

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);

// A file the tests cannot read: a file in `dir` without permissions or, for root (whom
// file permissions do not stop), a kernel setting that can only be written.
std::string UnreadableFile(const TempDir& dir);

// Collects every text passed to Tellem, in order.
struct TellemLog {
    std::vector<std::string> Texts;
    Tellem sink() {
        return [this](const std::string& text) { Texts.push_back(text); };
    }
};

// A TI file whose data sectors hold `bytes` (the last sector padded with zeros), read, with
// the header of this status flag and record length.
TTIFile FileOfBytes(std::span<const std::uint8_t> bytes, int status, int recordLength = 0);
// The same from whole sectors.
TTIFile FileOfSectors(const std::vector<SectorBytes>& sectors, int status, int recordLength = 0);

// The folder of real TI data shared beside the repository.
std::filesystem::path FixturesDir();

// Every BASIC program (in any of its forms) on the diskette images of the fixtures, read.
struct TFixtureProgram {
    std::filesystem::path Image;
    std::string Name;  // blanks trimmed
    TTIFile File;
};
std::vector<TFixtureProgram> FixtureBasicPrograms();

}  // namespace sw::test

#define SW_SKIP_WITHOUT_FIXTURES()                                                          \
    do {                                                                                    \
        if (!std::filesystem::is_directory(::sw::test::FixturesDir())) {                    \
            GTEST_SKIP() << "no shared fixtures at " << ::sw::test::FixturesDir().string(); \
        }                                                                                   \
    } while (false)
