#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/pc_file.h"
#include "model/ti_disk.h"

namespace sw {

// Where the diskette loader takes its sectors from: a PC image file or a card volume.
// The loader zeroes each buffer before handing it over, so bytes a source does not fill
// are 0 and never left over from an earlier read. Each read yields the count of bytes
// filled (0 to 256).
class TSectorSource {
public:
    virtual ~TSectorSource() = default;

    // Opens the source; a card volume also marks the diskette as one.
    virtual void open(TTIDisk& disk) = 0;
    virtual int readSectorZero(SectorBytes& out) = 0;
    virtual int readSectorOne(SectorBytes& out) = 0;
    // Goes back to sector 0 before the whole diskette is read in sector order.
    virtual void rewind() = 0;
    virtual int readNextSector(SectorBytes& out) = 0;
    virtual void close() = 0;
};

// A plain dump of 256-byte sectors on the PC, sector 0 first.
class TImageFileSource : public TSectorSource {
public:
    explicit TImageFileSource(std::string path) : m_path(std::move(path)) {}

    void open(TTIDisk& disk) override;
    int readSectorZero(SectorBytes& out) override { return readNextSector(out); }
    int readSectorOne(SectorBytes& out) override { return readNextSector(out); }
    void rewind() override;
    int readNextSector(SectorBytes& out) override;
    void close() override;

private:
    // Sectors are taken from the file a chunk at a time rather than 256 bytes per call.
    static constexpr std::size_t kChunkSectors = 64;

    std::string m_path;
    std::optional<PcFileReader> m_file;
    std::array<std::uint8_t, kChunkSectors * kSectorSize> m_chunk{};
    std::size_t m_chunkFilled = 0;
    std::size_t m_chunkNext = 0;
};

// An image already in memory, read like an image file.
class TMemoryImageSource : public TSectorSource {
public:
    explicit TMemoryImageSource(std::span<const std::uint8_t> image) : m_image(image) {}

    void open(TTIDisk&) override { m_next = 0; }
    int readSectorZero(SectorBytes& out) override { return readNextSector(out); }
    int readSectorOne(SectorBytes& out) override { return readNextSector(out); }
    void rewind() override { m_next = 0; }
    int readNextSector(SectorBytes& out) override;
    void close() override {}

private:
    std::span<const std::uint8_t> m_image;
    std::size_t m_next = 0;
};

}  // namespace sw
