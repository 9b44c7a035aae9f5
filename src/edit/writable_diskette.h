#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/file_packing.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

class THardDiskEdit;

// Why an edit was not made; the diskette is then byte for byte as it was.
class TEditRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A PC file to add that is neither a TIFILES nor a v9t9 file: it goes on only as text, when the
// user asks for that.
class TNotATIFile : public TEditRefusal {
public:
    using TEditRefusal::TEditRefusal;
};

// The shape of a diskette: sides, tracks a side, sectors a track and the density byte the
// volume record carries (1 single, 2 double, 3 high).
struct TGeometry {
    int Sides = 2;
    int Tracks = 40;
    int SectorsPerTrack = 18;
    int Density = 2;

    int sectors() const { return Sides * Tracks * SectorsPerTrack; }
    // Single (9 sectors a track), double (18) or high (36) density.
    static TGeometry of(int sides, int tracks, int density);
};

// How a chain's cluster numbers count on a diskette whose allocation unit is
// `allocationUnit` sectors and that holds no file data yet: in sectors while 12 bits reach
// every sector (units of 1 or 2, up to 3,200 sectors), in units beyond. Readers of
// 2,880-sector diskettes take their clusters in sectors; a larger diskette has no other way.
// A diskette that already holds files keeps the counting its files show.
int NewClusterUnit(int allocationUnit);

// A diskette image in memory, changed only as a TI disk controller changes a diskette (a hard
// disk as the hard-disk controllers change one, names being paths there):
// descriptor records in sectors 2 to 33 first, data from sector 34 upward, first fit; the
// file index in sector 1 kept sorted by name; the bitmap of sector 0 kept true, in the
// allocation units a large diskette counts in. Every operation either makes its change
// whole or refuses with TEditRefusal and leaves every byte as it was.
class TWritableDiskette {
public:
    // A freshly formatted, empty diskette.
    static TWritableDiskette Blank(const TGeometry& geometry, const std::string& name);
    // The diskette a sector dump holds; one that is no TI diskette, or is cut short, is
    // refused.
    explicit TWritableDiskette(std::vector<std::uint8_t> image);

    const std::vector<std::uint8_t>& image() const { return m_image; }
    // The files' names, as the index lists them, blanks trimmed (DIR.NAME in a subdirectory),
    // then the subdirectories' (on a hard disk, every directory's and file's path).
    std::vector<std::string> fileNames() const;
    int freeSectors() const;
    // The sectors free for files on a loaded diskette, counted as adding a file counts them;
    // none for a diskette that could not be written (cut short, no sectors for files).
    static std::optional<int> FreeSectorsOf(const TTIDisk& disk);

    // Puts a file on the diskette under `name`.
    void addFile(const std::string& name, const TFileToAdd& file);
    void deleteFile(const std::string& name);
    void renameFile(const std::string& from, const std::string& to);
    void setProtected(const std::string& name, bool protect);
    // Names the diskette (1 to 10 characters, no period).
    void setLabel(const std::string& name);
    // Writes `bytes` into sector `sector` from byte `offset` on, as a sector editor does:
    // nothing else changes, the bitmap and records included. A place outside the image is
    // refused.
    void writeSectorBytes(int sector, std::size_t offset, std::span<const std::uint8_t> bytes);
    // Marks the diskette protected ('P' in its volume record) or not, as a disk manager does;
    // a hard disk's volume record has no such mark and is refused.
    void setDiskProtected(bool protect);
    // A directory at a path of names joined by periods (on a hard disk), and its removal
    // once empty.
    void makeDirectory(const std::string& path);
    void removeDirectory(const std::string& path);
    // Moves the file at `path` into the directory `folder` ("" the root), keeping its name
    // and its data where they are.
    void moveFile(const std::string& path, const std::string& folder);

private:
    // A hard disk is changed as the hard-disk controllers change one (THardDiskEdit); yields
    // false, changing nothing, for a diskette.
    bool changeHardDisk(const std::function<void(THardDiskEdit&)>& change);

    std::vector<std::uint8_t> m_image;
};

// The floppy `disk` on another geometry (sides and tracks; its density kept): a blank diskette
// of its name, its subdirectories made again and every file added in index order, each with
// its header fields, protection and dates, as a controller would copy them over. A hard
// disk, or files that do not fit, is refused with TEditRefusal.
TWritableDiskette ResizedDiskette(const TTIDisk& disk, int sides, int tracks);

// A diskette's name as a controller takes it: 1 to 10 characters, no period; the reason it
// is not, or nothing.
std::string BadDiskNameReason(const std::string& name);

// A TI file name as a controller takes it: 1 to 10 characters, no period, no blank; the
// reason it is not, or nothing.
std::string BadFileNameReason(const std::string& name);

// The lines of a PC text file: split at line feeds, a carriage return before one dropped, no
// empty line after the last line feed.
std::vector<std::string> TextLines(const std::string& text);

// A PC text file as DIS/VAR 80: each line one record (LF or CR LF ends a line; an empty line
// is an empty record); a line longer than 80 bytes is refused naming its number.
TFileToAdd DisVar80FromText(const std::string& text);

// The file a TIFILES or v9t9 file holds, every header field kept.
TFileToAdd FileToAddFrom(const TTIFile& file);

// The other way: a file made to be added as a TI file with a TIFILES header, its sectors read,
// to be written to the PC (WriteTIFilesFile) or shown.
TTIFile TIFileFrom(const TFileToAdd& contents);

}  // namespace sw
