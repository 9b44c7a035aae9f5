#include <algorithm>

#include "model/sector_source.h"

namespace sw {

void TImageFileSource::open(TTIDisk&) {
    m_file.reset();
    m_file.emplace(m_path);
}

void TImageFileSource::rewind() { m_file->seek(0); }

int TImageFileSource::readNextSector(SectorBytes& out) {
    return static_cast<int>(m_file->read(out));
}

void TImageFileSource::close() { m_file.reset(); }

int TMemoryImageSource::readNextSector(SectorBytes& out) {
    const std::size_t start = std::min(m_next, m_image.size());
    const std::size_t count = std::min<std::size_t>(kSectorSize, m_image.size() - start);
    std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    m_next = start + count;
    return static_cast<int>(count);
}

}  // namespace sw
