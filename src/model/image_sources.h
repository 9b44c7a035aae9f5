#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/chd_image.h"
#include "model/ide_disk.h"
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

// A disk read as its bytes through `read`: a hard disk in MAME's CHD container (hunk by hunk,
// from the PC file or from bytes held in memory), or a partition of an IDE disk (a window of
// the disk's bytes). Its `bytes` bytes are 256-byte sectors from the first on; the diskette
// learns it is in `container`. Named `name` to the user, read from `pcName`.
class TDiskBytesSource : public TSectorSource {
public:
    TDiskBytesSource(TChdRead read, std::uint64_t bytes, std::string container, std::string name,
                     std::string pcName)
        : m_read(std::move(read)),
          m_bytes(bytes),
          m_container(std::move(container)),
          m_name(std::move(name)),
          m_pcName(std::move(pcName)) {}

    void open(TTIDisk& disk) override { disk.Container = m_container; }
    int readSectorZero(SectorBytes& out) override { return readSector(0, out); }
    int readSectorOne(SectorBytes& out) override { return readSector(1, out); }
    std::size_t readAllSectors(TSectorList& sectors, std::size_t count,
                               TSectorProgress& progress) override;
    bool readsSectorsAlone() const override { return true; }
    bool readSectorRun(SectorNumber first, std::span<SectorBytes> out) override;
    std::optional<std::size_t> sectorsHeld() const override {
        return static_cast<std::size_t>(m_bytes / kSectorSize);
    }
    void close() override {}
    std::string pcName() const override { return m_pcName; }
    std::string displayName() const override { return m_name; }

private:
    int readSector(SectorNumber n, SectorBytes& out);
    // Reads from `offset` on, no further than the disk's end.
    std::size_t readBytes(std::uint64_t offset, std::span<std::uint8_t> out) const;

    TChdRead m_read;
    std::uint64_t m_bytes;
    std::string m_container;
    std::string m_name;
    std::string m_pcName;
};

// The bytes of a disk image file as the disk holds them: a CHD's logical bytes, or the file's
// own. A CHD this reader does not read raises TIoError.
struct TDiskBytes {
    TChdRead Read;
    std::uint64_t Size = 0;
    bool Chd = false;
};
TDiskBytes OpenDiskBytes(const std::string& path);

// The IDE disk the image file at `path` holds (raw or in a CHD), if it is one. A file that
// cannot be read raises TIoError.
std::optional<TIdeDisk> IdeDiskOfFile(const std::string& path);

// The partition of `disk` a location names: `number`, or (0) the only one; one that is not
// there, or none named of several, raises TIoError naming `name` and the partitions to name.
const TIdePartition& ChosenIdePartition(const TIdeDisk& disk, int number, const std::string& name);

// The volume name (10 raw bytes) at the start of partition `number` of the IDE disk at `path`.
std::string PartitionVolumeName(const std::string& path, int number);

// A partition named as IMAGE:N: IMAGE an IDE disk's image file, N a number. Nothing for any
// other location (IMAGE:N of a card is a card volume).
struct TPartitionAt {
    std::string Path;
    int Number = 0;
};
std::optional<TPartitionAt> ParsePartitionLocation(const std::string& location);

// The source of the diskette image file at `path`, chosen by what the file holds: a PC99
// track dump is decoded, a CHD read through its hunk map, anything else is read as a sector
// dump. An IDE disk opens its partition: the one `path` names as IMAGE:N, or its only one;
// one of several partitions, IMAGE not naming which, raises TIoError saying how to name one.
// A file that cannot be read, or a CHD this reader does not read, raises TIoError.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path);

// The same for an image's bytes held in memory, named `name` and read from the PC file
// `pcName`, of an IDE disk partition `partition` (0: its only one); a container that cannot
// be decoded raises TIoError naming `name`.
std::unique_ptr<TSectorSource> OpenImageBytes(std::vector<std::uint8_t> bytes,
                                              const std::string& name, const std::string& pcName,
                                              int partition = 0);

}  // namespace sw
