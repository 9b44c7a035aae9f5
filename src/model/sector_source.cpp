#include <algorithm>

#include "model/sector_source.h"

namespace sw {

namespace {

// Copies up to one sector from `bytes` at `next`, advancing it; yields the count copied.
int copySector(std::span<const std::uint8_t> bytes, std::size_t& next, SectorBytes& out) {
    const std::size_t start = std::min(next, bytes.size());
    const std::size_t count = std::min<std::size_t>(kSectorSize, bytes.size() - start);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    next = start + count;
    return static_cast<int>(count);
}

}  // namespace

void TImageFileSource::open(TTIDisk&) {
    close();
    m_file.emplace(m_path);
    m_chunkFilled = m_chunkNext = 0;
}

void TImageFileSource::rewind() {
    m_file->seek(0);
    m_chunkFilled = m_chunkNext = 0;
}

int TImageFileSource::readNextSector(SectorBytes& out) {
    if (m_chunkNext >= m_chunkFilled) {
        m_chunkFilled = m_file->read(m_chunk);
        m_chunkNext = 0;
    }
    return copySector(std::span(m_chunk).first(m_chunkFilled), m_chunkNext, out);
}

void TImageFileSource::close() {
    m_file.reset();
}

int TMemoryImageSource::readNextSector(SectorBytes& out) {
    return copySector(m_image, m_next, out);
}

}  // namespace sw
