#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sw {

// What a PC file given without further choice (program argument, drop, double click in the
// browser) is opened as.
enum class TPCFileKind {
    Diskette,  // a diskette image, or anything that is neither: shown as a diskette
    TIFiles,   // a single TI file behind a TIFILES header, without the diskette mark
};

// Looks at the first sector: the "DSK" mark wins, then the TIFILES mark. Throws TIoError
// when the file cannot be read.
TPCFileKind ClassifyPCFile(const std::string& path);

// Whether the PC file is a TI file kept on the PC: a TIFILES file, or a v9t9 file (its header
// a descriptor record) without the diskette mark. Throws TIoError when it cannot be read.
bool IsPCTIFile(const std::string& path);

// Whether the file's first sector carries the diskette mark ("DSK" in the volume record).
bool HasDiskMark(const std::string& path);

// The same two judgements from a file's first sector (or as much of it as the file has)
// and its size, for a caller that has read them already.
TPCFileKind ClassifyPCFileHead(std::span<const std::uint8_t> head, std::uint64_t fileSize);
bool HasDiskMarkHead(std::span<const std::uint8_t> head);

// Whether the file holds a disk image by its first sector: the diskette mark, a CHD's tag, or
// a hard disk's volume record.
bool IsDiskImageFile(const std::string& path);

}  // namespace sw
