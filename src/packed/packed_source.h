#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ide_disk.h"
#include "model/sector_source.h"
#include "packed/packed_file.h"

namespace sw {

// A location that names a packed PC file, or a file inside one: X.zip, X.zip:A.dsk, and after
// the entry, a TI file's name (X.zip:A.dsk:LETTER) for the commands that take one.
struct TPackedLocation {
    std::string Path;   // the packed PC file
    std::string Entry;  // the entry named; empty when only the packed file is named
    std::string Rest;   // what follows the entry after a colon
};

// The packed location `location` is: its packed PC file is the first part, up to a colon,
// that is a file whose first bytes show a packing; nothing for any other location (one that
// cannot be read among them). In a packing of one file (X.dsk.gz, a compressed CHD) what
// follows may name a TI file at once (X.dsk.gz:LETTER), the one entry taken as named.
std::optional<TPackedLocation> ParsePackedLocation(const std::string& location);

// The entry a packed location opens: the one it names, or the only one the file holds. A file
// holding none, or several with none named, is refused naming them ("X.zip holds 2 files:
// X.zip:A.dsk, X.zip:B.dsk; name one").
std::string ChosenEntry(const TPackedLocation& location);

// The diskette image a packed location names, unpacked into memory and read through the
// container table like an image file (named "X.zip:A.dsk", read from X.zip).
std::unique_ptr<TSectorSource> OpenPackedImageSource(const TPackedLocation& location);

// The diskette image any location names: a packed one as OpenPackedImageSource opens it, any
// other as OpenImageSource does.
std::unique_ptr<TSectorSource> OpenLocationSource(const std::string& location);

// Whether the location names a partition of an IDE disk in a compressed CHD: X.chd:N, N
// from 1 to 4.
bool NamesChdPartition(const TPackedLocation& location);

// Whether the location names a compressed CHD alone, which is edited where it is.
bool IsCompressedChdLocation(const TPackedLocation& location);

// An IDE disk's partitions, each with the volume name in its first sector (10 raw bytes).
struct TIdeListing {
    TIdeDisk Disk;
    std::vector<std::string> VolumeNames;  // in the order of Disk.Partitions
};

// The IDE disk the PC file `path` holds: raw, in an uncompressed CHD, or in a compressed one
// (unpacked once for the whole listing); nothing for any other file.
std::optional<TIdeListing> ListIdeDisk(const std::string& path);

// Why an edit of the image a packed location names is refused, with what to do instead.
std::string PackedEditRefusal(const TPackedLocation& location);

}  // namespace sw
