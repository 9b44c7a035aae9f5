#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/content_rules.h"
#include "model/sector_view_state.h"
#include "model/ti_file.h"

namespace sw::fuzz {

// Reads fuzz input as a TIFILES file, as the window holds one once opened: the header's
// fields (the mark is not required), then the data sectors. The header's sector count is
// taken up to one sector past the input's data: more zero sectors run the same code as the
// last, and a claim of 65,535 would spend each run on them.
inline TTIFile FileFromInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, tifiles::kProbeSize> probe{};
    std::copy_n(data, std::min(size, probe.size()), probe.begin());
    std::copy(kTIFilesMark.begin(), kTIFilesMark.end(), probe.begin());
    TTIFile file;
    DecodeTIFilesHeader(probe, file.Header);
    const std::size_t present = size > tifiles::kHeaderSize
                                    ? (size - tifiles::kHeaderSize + kSectorSize - 1) / kSectorSize
                                    : 0;
    file.Header.Sectors = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(file.Header.Sectors), present + 1));
    file.SectorList.assignZeroed(static_cast<std::size_t>(file.Header.Sectors));
    for (std::size_t n = 0; n < file.SectorList.size(); ++n) {
        const std::size_t at = tifiles::kHeaderSize + n * kSectorSize;
        if (at >= size) {
            break;
        }
        const std::size_t count = std::min<std::size_t>(kSectorSize, size - at);
        std::copy_n(data + at, count, file.SectorList[n].Contents.begin());
    }
    file.SectorsRead = true;
    RunContentTests(file);
    return file;
}

}  // namespace sw::fuzz
