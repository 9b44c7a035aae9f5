#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/chd_image.h"
#include "model/sector_source.h"
#include "model/track_layout.h"

namespace sw {

// Holds a decoded diskette for the source that reads it, which must exist first.
struct TDecodedDisketteHolder {
    TDecodedDiskette Decoded;
};

// A diskette decoded from a container into memory, read like an image file.
class TDecodedImageSource : private TDecodedDisketteHolder, public TMemoryImageSource {
public:
    // `path` names it to the user; `pcName`, when given, is the PC file it was read from
    // (a packed file holding it), otherwise `path`.
    TDecodedImageSource(TDecodedDiskette decoded, std::string path, std::string pcName = {})
        : TDecodedDisketteHolder{std::move(decoded)},
          TMemoryImageSource(Decoded.Image, path),
          m_path(std::move(path)),
          m_pcName(pcName.empty() ? m_path : std::move(pcName)) {}

    // The diskette learns where it was decoded from and what went wrong on the way.
    void open(TTIDisk& disk) override {
        TMemoryImageSource::open(disk);
        disk.Container = Decoded.Container;
        disk.ContainerKind = Decoded.Kind;
        disk.ContainerNotes = DescribeDecodingProblems(Decoded);
    }
    std::string pcName() const override { return m_pcName; }
    std::string displayName() const override { return m_path; }
    const TDecodedDiskette& decoded() const { return Decoded; }

private:
    std::string m_path;
    std::string m_pcName;
};

// Holds an image's bytes for the source that reads them, which must exist first.
struct TImageBytesHolder {
    std::vector<std::uint8_t> Bytes;
};

// A sector dump held in memory (one unpacked from a packed file), named `name` to the user
// and read from the PC file `pcName`.
class THeldImageSource : private TImageBytesHolder, public TMemoryImageSource {
public:
    THeldImageSource(std::vector<std::uint8_t> bytes, std::string name, std::string pcName)
        : TImageBytesHolder{std::move(bytes)},
          TMemoryImageSource(Bytes, std::move(name)),
          m_pcName(std::move(pcName)) {}
    std::string pcName() const override { return m_pcName; }

private:
    std::string m_pcName;
};

// A hard disk in MAME's CHD container, its sectors read hunk by hunk through `read` (from
// the PC file or from bytes held in memory); named `name` to the user, read from `pcName`.
class TChdImageSource : public TSectorSource {
public:
    TChdImageSource(TChdRead read, TChdHardDisk chd, std::string name, std::string pcName)
        : m_read(std::move(read)),
          m_chd(std::move(chd)),
          m_name(std::move(name)),
          m_pcName(std::move(pcName)) {}

    void open(TTIDisk& disk) override;
    int readSectorZero(SectorBytes& out) override { return readSector(0, out); }
    int readSectorOne(SectorBytes& out) override { return readSector(1, out); }
    std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                               TSectorProgress& progress) override;
    bool readsSectorsAlone() const override { return true; }
    bool readSectorRun(SectorNumber first, std::span<SectorBytes> out) override;
    std::optional<std::size_t> sectorsHeld() const override {
        return static_cast<std::size_t>(m_chd.LogicalBytes / kSectorSize);
    }
    void close() override {}
    std::string pcName() const override { return m_pcName; }
    std::string displayName() const override { return m_name; }

private:
    int readSector(SectorNumber n, SectorBytes& out);

    TChdRead m_read;
    TChdHardDisk m_chd;
    std::string m_name;
    std::string m_pcName;
};

// The source of the diskette image file at `path`, chosen by what the file holds: a PC99
// track dump is decoded, a CHD read through its hunk map, anything else is read as a sector
// dump. A file that cannot be read, or a CHD this reader does not read, raises TIoError.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path);

// The same for an image's bytes held in memory, named `name` and read from the PC file
// `pcName`; a container that cannot be decoded raises TIoError naming `name`.
std::unique_ptr<TSectorSource> OpenImageBytes(std::vector<std::uint8_t> bytes,
                                              const std::string& name, const std::string& pcName);

}  // namespace sw
