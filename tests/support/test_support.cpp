#include "support/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "files/file_gathering.h"
#include "model/disk_loader.h"

namespace sw::test {

TempDir::TempDir() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory yields false when the directory already exists, so a taken name draws a new
    // number; other failures throw.
    do {
        m_path = base / ("sectorwise-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(m_path));
}

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing. The owner's rights come back
    // first, since a directory a test has locked could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    const std::string path = file(name);
    WriteBytes(path, bytes);
    return path;
}

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Read in one call: the card tests read whole card images, which a byte at a time makes slow
// under the sanitizers.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives the same empty result as an empty one.
    if (!in) {
        return {};
    }
    // Opening with `ate` puts the position at the end, so tellg gives the size.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes that actually arrived if the read came up short.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string UnreadableFile(const TempDir& dir) {
    if (geteuid() == 0) {
        return "/proc/sys/vm/compact_memory";
    }
    const std::string path = dir.write("locked", std::vector<std::uint8_t>(512, 1));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    return path;
}

TTIFile FileOfSectors(const std::vector<SectorBytes>& sectors, int status, int recordLength) {
    TTIFile file;
    file.Header.HeaderString = kTIFilesMark;
    file.Header.Sectors = static_cast<int>(sectors.size());
    file.Header.StatusFlag = status;
    file.Header.RecSize = recordLength;
    DecodeHeaderFlags(file.Header);
    file.SectorList.assignZeroed(sectors.size());
    for (std::size_t n = 0; n < sectors.size(); ++n) {
        file.SectorList[n].Contents = sectors[n];
    }
    file.SectorsHeld = static_cast<int>(sectors.size());
    file.SectorsRead = true;
    return file;
}

TTIFile FileOfBytes(std::span<const std::uint8_t> bytes, int status, int recordLength) {
    // Rounds up: with 256-byte sectors, 300 bytes take (300 + 255) / 256 = 2 sectors, and byte 299
    // lands in sector 1 at offset 43. Empty input gives no sectors.
    std::vector<SectorBytes> sectors((bytes.size() + kSectorSize - 1) / kSectorSize);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        sectors[at / kSectorSize][at % kSectorSize] = bytes[at];
    }
    return FileOfSectors(sectors, status, recordLength);
}

std::filesystem::path FixturesDir() {
    return SW_FIXTURES_DIR;
}

std::vector<TFixtureProgram> FixtureBasicPrograms() {
    std::vector<TFixtureProgram> programs;
    if (!std::filesystem::is_directory(FixturesDir())) {
        return programs;
    }
    std::vector<std::filesystem::path> images;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FixturesDir())) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".dsk" || extension == ".TIDisk")) {
            images.push_back(entry.path());
        }
    }
    std::sort(images.begin(), images.end());
    for (const std::filesystem::path& image : images) {
        TTIDisk disk;
        if (!ReadImageFile(image.string(), disk, {})) {
            continue;
        }
        for (std::size_t n = 0; n < disk.Directory.size(); ++n) {
            TTIFile file;
            TSectorViewState view;
            ExtractDisketteFile(disk, static_cast<int>(n), file, view, {});
            if (file.BasicFlag) {
                std::string name = file.Name;
                name.erase(name.find_last_not_of(' ') + 1);
                programs.push_back({image, name, std::move(file)});
            }
        }
    }
    return programs;
}

}  // namespace sw::test
