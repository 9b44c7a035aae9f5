#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "model/stages.h"

namespace sw {

// The stages of making a TI file the current file, reported to whoever shows it (the
// window); each stage may be left empty. The status texts go through Tellem in between.
struct TFileStages {
    // The current file has been reset (and, opening a PC file, the diskette too).
    std::function<void()> Cleared;
    // The header is decoded and the file named; no sector is read yet. `probe` holds the
    // first bytes of a TIFILES PC file that carries the mark, and is empty otherwise.
    std::function<void(std::span<const std::uint8_t> probe)> HeaderDecoded;
    // The content flags are set while SectorsRead is still false.
    std::function<void()> ContentTested;
    // SectorsRead is true and the sector view pages through the file from its sector 0.
    std::function<void()> SectorsRead;
};

}  // namespace sw
