#pragma once

#include <memory>
#include <string>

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
    TDecodedImageSource(TDecodedDiskette decoded, std::string path)
        : TDecodedDisketteHolder{std::move(decoded)},
          TMemoryImageSource(Decoded.Image, path),
          m_path(std::move(path)) {}

    // The diskette learns where it was decoded from and what went wrong on the way.
    void open(TTIDisk& disk) override {
        TMemoryImageSource::open(disk);
        disk.Container = Decoded.Container;
        disk.ContainerKind = Decoded.Kind;
        disk.ContainerNotes = DescribeDecodingProblems(Decoded);
    }
    std::string pcName() const override { return m_path; }
    std::string displayName() const override { return m_path; }
    const TDecodedDiskette& decoded() const { return Decoded; }

private:
    std::string m_path;
};

// The source of the diskette image file at `path`, chosen by what the file holds: a PC99
// track dump is decoded, anything else is read as a sector dump. A file that cannot be read
// raises TIoError.
std::unique_ptr<TSectorSource> OpenImageSource(const std::string& path);

}  // namespace sw
