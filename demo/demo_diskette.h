#pragma once

#include <cstdint>
#include <vector>

namespace sw::demo {

// The bundled demo diskette: a 360-sector volume holding a TI BASIC program, a TI-Writer
// document in two chain runs, a display/fixed file, a protected display/fixed file and an
// internal/variable file.
std::vector<std::uint8_t> DemoDisketteImage();

}  // namespace sw::demo
