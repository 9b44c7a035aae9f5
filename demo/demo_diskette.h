#pragma once

#include <cstdint>
#include <vector>

namespace sw::demo {

// The bundled demo diskette, written as a controller writes one: a 360-sector volume holding a TI
// BASIC program, a TI-Writer document in two chain runs, a display/fixed file, a protected
// display/fixed file, an internal/variable file and a Companion document.
std::vector<std::uint8_t> DemoDisketteImage();

// A FORTH diskette: SYS-SCRNS is its third file, and its screen 10 (sectors 40 to 43) holds
// FORTH source.
std::vector<std::uint8_t> DemoForthDisketteImage();

}  // namespace sw::demo
