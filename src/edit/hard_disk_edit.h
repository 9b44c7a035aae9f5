#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edit/file_packing.h"
#include "model/ti_disk.h"
#include "model/win_volume.h"

namespace sw {

// Whether `image` is a hard disk the loader reads as one.
bool IsHardDiskImage(std::span<const std::uint8_t> image);

// The sectors of a loaded hard disk's units free for files, as THardDiskEdit counts them;
// none for one it would not change (cut short, or its units in doubt).
std::optional<int> HardDiskFreeSectors(const TTIDisk& disk);

// A hard disk in memory, changed as the hard-disk controllers change one: a file's descriptor
// record (and the sibling records a file of more than 54 runs needs) in a unit of its own
// taken from the units kept for records first, its data in units from the start of the data
// area upward, first fit, runs of neighbouring units joined; each directory's file index and
// list of subdirectories kept sorted by name with its counts in its record; the bitmap kept
// true, the lowest unit in a byte's highest bit. Paths are names joined by periods
// ("PROGS.BASIC.GAME"). Every operation works on a copy: it either makes its change whole or
// refuses with TEditRefusal. A disk whose units are in doubt (one two owners use, one in use
// that the bitmap calls free) is refused, and `finished` gives the image only when it loads
// with none.
class THardDiskEdit {
public:
    explicit THardDiskEdit(std::vector<std::uint8_t> image);

    void addFile(const std::string& path, const TFileToAdd& file);
    void deleteFile(const std::string& path);
    // Renames the file or directory at `path` to `name`, in the same directory.
    void rename(const std::string& path, const std::string& name);
    void setProtected(const std::string& path, bool protect);
    // Moves the file at `path` into the directory `folder` ("" the root), keeping its name.
    void moveFile(const std::string& path, const std::string& folder);
    void makeDirectory(const std::string& path);
    // Removes an empty directory.
    void removeDirectory(const std::string& path);
    void setLabel(const std::string& name);

    // Every directory's and file's path, directories first as the listing orders them.
    std::vector<std::string> names() const;
    // The sectors of the units free for files.
    int freeSectors() const;
    // The changed image, once it loads with every unit owned once and marked used.
    std::vector<std::uint8_t> finished();
    // The image given, unchanged and unchecked again: after a construction that only checks
    // the disk can be edited.
    std::vector<std::uint8_t> released() { return std::move(m_image); }

private:
    struct TPlace {
        int Directory = 0;  // the unit of the directory's record; 0 for the root
        std::string Name;   // the last name of the path, padded to 10
    };

    const std::uint8_t* unitBytes(int unit) const;
    std::uint8_t* sector(SectorNumber n);
    std::uint8_t* unitRecord(int unit) { return sector(unit * m_volume.SectorsPerUnit); }
    bool used(int unit) const;
    void mark(int unit, bool inUse);
    int takeUnit(int from, int to);
    int takeRecordUnit();
    int directoryAt(const std::string& path) const;
    TPlace placeOf(const std::string& path) const;
    std::vector<int> files(int directory) const;
    // The same, refused when the index has no room for one more.
    std::vector<int> filesWithRoom(int directory) const;
    std::vector<int> folders(int directory) const;
    int fileNamed(int directory, const std::string& name) const;
    int folderNamed(int directory, const std::string& name) const;
    void requireFreeName(int directory, const std::string& name) const;
    void writeFiles(int directory, std::vector<int> units);
    void writeFolders(int directory, std::vector<int> units);
    // The sectors of a file's descriptor record and its siblings.
    std::vector<SectorNumber> recordsOf(int unit) const;
    TTIFileDescriptorRecord fileAt(int unit) const;

    std::vector<std::uint8_t> m_image;
    TWinVolume m_volume;
    int m_systemUnits = 0;  // the volume record, bitmap and their copy: sectors 0 to 63
    int m_dataStart = 0;    // the first unit of the data area
};

}  // namespace sw
