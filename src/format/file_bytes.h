#pragma once

#include <cstddef>
#include <cstdint>

#include "model/ti_file.h"

namespace sw {

// A TI file's data sectors read as one stream of bytes, sector 0 first. Positions past the
// file's data read as 0 and are reported as outside it, so no formatter reads beyond them.
class TFileByteStream {
public:
    explicit TFileByteStream(const TTIFile& file)
        : m_sectors(file.SectorList), m_size(file.SectorList.size() * kSectorSize) {}

    std::size_t size() const { return m_size; }
    bool inside(std::size_t at) const { return at < m_size; }
    std::uint8_t byte(std::size_t at) const {
        if (!inside(at)) {
            return 0;
        }
        // Formatters read along the stream: the sector of the last byte read is kept.
        const std::size_t sector = at / kSectorSize;
        if (sector != m_cachedSector) {
            m_cachedSector = sector;
            m_cachedBytes = m_sectors[sector].Contents.data();
        }
        return m_cachedBytes[at % kSectorSize];
    }
    std::uint16_t wordBE(std::size_t at) const {
        return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
    }

private:
    const TSectorList& m_sectors;
    std::size_t m_size;
    mutable std::size_t m_cachedSector = static_cast<std::size_t>(-1);
    mutable const std::uint8_t* m_cachedBytes = nullptr;
};

}  // namespace sw
