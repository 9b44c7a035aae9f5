#include "model/sector_source.h"

#include <algorithm>

namespace sw {

void TSectorProgress::reportRun(std::size_t first, std::size_t count) {
    if (!m_tellem) {
        return;
    }
    for (std::size_t sector = first; sector < first + count; ++sector) {
        m_tellem(m_text.textFor(static_cast<long long>(sector)));
    }
}

std::size_t TSequentialSectorSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                                    TSectorProgress& progress) {
    sectors.assignZeroed(count);
    rewind();
    std::size_t n = 0;
    std::size_t whole = 0;
    for (bool more = true; n < count && more; ++n) {
        progress.report(n);
        const TTISector sector = sectors[n];
        sector.EndOffset = readNextSector(sector.Contents);
        // A 600-byte image with a count of 5 gives two whole sectors and 88 bytes in sector 2; n
        // then ends at 3, so sectors 3 and 4 are only reported and the result is 2.
        more = sector.EndOffset == kSectorSize;
        whole += more ? 1 : 0;
    }
    // Past the end of the source there is nothing to read: those sectors stay zero.
    progress.reportRun(n, count - n);
    return whole;
}

std::span<const std::uint8_t> TImageFileSource::openAhead(std::size_t headBytes) {
    m_file.emplace(m_path);
    m_size = m_file->size();
    m_head.resize(std::max<std::size_t>(headBytes, 2 * kSectorSize));
    m_head.resize(m_file->readAt(0, m_head));
    return m_head;
}

void TImageFileSource::open(TTIDisk&) {
    if (!m_file) {
        openAhead(2 * kSectorSize);
    }
}

int TImageFileSource::copyHeadSector(std::size_t number, SectorBytes& out) const {
    // With a 300-byte head, sector 1 starts at 256 and gets 44 bytes; the rest of `out` stays as
    // the caller passed it.
    const std::size_t start = std::min(number * kSectorSize, m_head.size());
    const std::size_t count = std::min<std::size_t>(kSectorSize, m_head.size() - start);
    std::copy_n(m_head.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    return static_cast<int>(count);
}

std::size_t TImageFileSource::readAllSectors(TSectorList& sectors, std::size_t count,
                                             TSectorProgress& progress) {
    sectors.assignZeroed(count);
    std::size_t whole = 0;
    bool more = true;
    for (std::size_t first = 0; first < count && more; first += kSectorsPerRead) {
        const std::size_t batch = std::min(kSectorsPerRead, count - first);
        progress.reportRun(first, batch);
        std::size_t filled = 0;
        try {
            filled =
                m_file->readScattered(first * kSectorSize, sectors.runsForFilling(first, batch));
        } catch (...) {
            // runsForFilling may have made storage that is not zeroed; finishing with 0 bytes
            // zeroes the whole batch before the error goes on.
            sectors.finishFilling(first, batch, 0);
            throw;
        }
        sectors.finishFilling(first, batch, filled);
        whole += filled / kSectorSize;
        more = filled == batch * kSectorSize;
        if (!more && first + batch < count) {
            progress.reportRun(first + batch, count - first - batch);
        }
    }
    return whole;
}

bool TImageFileSource::readSectorRun(SectorNumber first, std::span<SectorBytes> out) {
    if (!m_file || first < 0) {
        return false;
    }
    std::vector<std::span<std::uint8_t>> runs;
    for (SectorBytes& sector : out) {
        runs.emplace_back(sector);
    }
    const std::size_t wanted = out.size() * kSectorSize;
    return m_file->readScattered(static_cast<std::uint64_t>(first) * kSectorSize, runs) == wanted;
}

std::optional<std::size_t> TImageFileSource::sectorsHeld() const {
    if (!m_file) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(m_size / kSectorSize);
}

void TImageFileSource::close() {
    m_file.reset();
    m_head.clear();
}

int TMemoryImageSource::readNextSector(SectorBytes& out) {
    const std::size_t start = std::min(m_next, m_image.size());
    const std::size_t count = std::min<std::size_t>(kSectorSize, m_image.size() - start);
    std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    m_next = start + count;
    return static_cast<int>(count);
}

}  // namespace sw
