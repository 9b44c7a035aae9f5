#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/diskette_builder.h"

namespace sw::test {

// A sector dump of `sectors` sectors whose every data sector differs from the others, so that
// a sector decoded into the wrong place shows.
inline std::vector<std::uint8_t> NumberedDump(int sectors, const std::string& name = "NUMBERED") {
    std::vector<std::uint8_t> image = demo::DisketteBuilder(name, sectors).image();
    for (std::size_t at = 2 * 256; at < image.size(); ++at) {
        image[at] = static_cast<std::uint8_t>(at / 256 * 7 + at % 256);
    }
    return image;
}

}  // namespace sw::test
