#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/diskette_builder.h"

namespace sw::test {

// A v9t9 file: the first 128 bytes of the file's descriptor record, as a diskette would hold
// it, then its data sectors; the time stamps (time word, date word) in bytes 20-27.
inline std::vector<std::uint8_t> V9t9File(const std::string& name, const TFileToAdd& contents,
                                          std::uint32_t created = 0, std::uint32_t updated = 0) {
    const std::vector<std::uint8_t> image =
        demo::DisketteBuilder("V9T9").addFile(name, contents).image();
    constexpr std::size_t kRecord = 2 * 256;  // the builder's first descriptor record
    constexpr std::size_t kData = 34 * 256;   // and its first data sector
    const std::size_t sectors = contents.Sectors.size();
    std::vector<std::uint8_t> file(128 + 256 * sectors);
    std::copy_n(image.begin() + kRecord, 128, file.begin());
    std::copy_n(image.begin() + kData, 256 * sectors, file.begin() + 128);
    const std::uint32_t stamps[] = {created, updated};
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t b = 0; b < 4; ++b) {
            file[20 + 4 * s + b] = static_cast<std::uint8_t>(stamps[s] >> (24 - 8 * b));
        }
    }
    return file;
}

}  // namespace sw::test
