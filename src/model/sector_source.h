#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/pc_file.h"
#include "model/tellem.h"
#include "model/ti_disk.h"

namespace sw {

// Reports "Reading Sector N" before each sector a source reads into the diskette.
class TSectorProgress {
public:
    explicit TSectorProgress(const Tellem& tellem) : m_tellem(tellem) {}

    void report(std::size_t sector) { reportRun(sector, 1); }
    // Reports `count` sectors in a row from `first` on.
    void reportRun(std::size_t first, std::size_t count);

private:
    const Tellem& m_tellem;
    TCountingText m_text{"Reading Sector "};
};

// Where the diskette loader takes its sectors from: a PC image file, an image in memory or a
// card volume. Sector 0 and sector 1 come first, on their own; then the whole diskette is
// read in sector order. Each read of one sector yields the count of bytes filled (0 to 256);
// bytes a source does not fill are 0.
class TSectorSource {
public:
    virtual ~TSectorSource() = default;

    // Opens the source; a card volume also marks the diskette as one.
    virtual void open(TTIDisk& disk) = 0;
    virtual int readSectorZero(SectorBytes& out) = 0;
    virtual int readSectorOne(SectorBytes& out) = 0;
    // Makes `sectors` a list of `count` sectors filled from sector 0 on, each with its
    // EndOffset; reports each sector through `progress` before it is read. Yields the count
    // of sectors filled whole.
    virtual std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                                       TSectorProgress& progress) = 0;
    // Whether readSectorRun reads sectors apart from the rest, so that a reading of the
    // catalog needs only the sectors it decodes. A source that cannot gives the whole diskette
    // instead.
    virtual bool readsSectorsAlone() const { return false; }
    // Reads the `out.size()` sectors from `first` on (after sectors 0 and 1) in one transfer;
    // false when they cannot all be read. Only where readsSectorsAlone.
    virtual bool readSectorRun(SectorNumber /*first*/, std::span<SectorBytes> /*out*/) {
        return false;
    }
    virtual void close() = 0;
    // How many whole sectors the source holds, where it knows without reading them.
    virtual std::optional<std::size_t> sectorsHeld() const { return std::nullopt; }
    // The PC file the diskette comes from; empty for a source that is no PC file.
    virtual std::string pcName() const { return {}; }
    // How the source is named to the user once the diskette is shown.
    virtual std::string displayName() const = 0;
};

// A source read one sector at a time from sector 0 on, such as a card volume.
class TSequentialSectorSource : public TSectorSource {
public:
    std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                               TSectorProgress& progress) override;

protected:
    // Goes back to sector 0 before the whole diskette is read in sector order.
    virtual void rewind() = 0;
    // A read that fills less than a sector means the source has nothing after it.
    virtual int readNextSector(SectorBytes& out) = 0;
};

// A plain dump of 256-byte sectors on the PC, sector 0 first. The whole diskette is read in
// a few system calls straight into its sectors.
class TImageFileSource : public TSectorSource {
public:
    explicit TImageFileSource(std::string path) : m_path(std::move(path)) {}

    // Opens the file before it is loaded and reads its first `headBytes` bytes (at least the
    // first two sectors), for whoever decides what the file holds; loading then opens nothing
    // and reads those sectors from the head. Yields the bytes read.
    std::span<const std::uint8_t> openAhead(std::size_t headBytes);
    // The size of the file opened ahead.
    std::uint64_t fileSize() const { return m_size; }

    void open(TTIDisk& disk) override;
    int readSectorZero(SectorBytes& out) override { return copyHeadSector(0, out); }
    int readSectorOne(SectorBytes& out) override { return copyHeadSector(1, out); }
    std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                               TSectorProgress& progress) override;
    bool readsSectorsAlone() const override { return true; }
    bool readSectorRun(SectorNumber first, std::span<SectorBytes> out) override;
    std::optional<std::size_t> sectorsHeld() const override;
    void close() override;
    std::string pcName() const override { return m_path; }
    std::string displayName() const override { return m_path; }

private:
    // Sectors read by one system call straight into their places; the progress texts of a
    // batch come before its read. Past the end of the file nothing is read nor stored.
    static constexpr std::size_t kSectorsPerRead = 2048;

    // Sectors 0 and 1 are read together when the file is opened.
    int copyHeadSector(std::size_t number, SectorBytes& out) const;

    std::string m_path;
    std::optional<PcFileReader> m_file;
    std::vector<std::uint8_t> m_head;  // the first bytes of the file, as read
    std::uint64_t m_size = 0;          // the file's size when opened
};

// An image already in memory, read like an image file.
class TMemoryImageSource : public TSequentialSectorSource {
public:
    explicit TMemoryImageSource(std::span<const std::uint8_t> image, std::string name = "memory")
        : m_image(image), m_name(std::move(name)) {}

    void open(TTIDisk&) override { m_next = 0; }
    int readSectorZero(SectorBytes& out) override { return readNextSector(out); }
    int readSectorOne(SectorBytes& out) override { return readNextSector(out); }
    void close() override {}
    std::string displayName() const override { return m_name; }

protected:
    void rewind() override { m_next = 0; }
    int readNextSector(SectorBytes& out) override;

private:
    std::span<const std::uint8_t> m_image;
    std::string m_name;
    std::size_t m_next = 0;
};

}  // namespace sw
