#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/writable_diskette.h"
#include "model/chd_image.h"
#include "model/containers.h"
#include "model/ide_disk.h"

namespace sw {

// A write that failed and whose reason the store has already shown the user (a card shows
// its own write errors); only the failure itself is left to report.
class TStoreWriteFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a diskette being edited lives: it gives the diskette's sectors and takes them back
// whole. An image file and a card volume are each one.
class TDisketteStore {
public:
    virtual ~TDisketteStore() = default;
    // How the user knows it: the file's path, or the card and volume.
    virtual std::string displayName() const = 0;
    // The diskette as a sector dump. What cannot be edited is refused with TEditRefusal.
    virtual std::vector<std::uint8_t> read() = 0;
    // Puts back `image` whole, or leaves the store as it was and throws.
    virtual void write(const std::vector<std::uint8_t>& image) = 0;
    // Holds the store against other programs' edits from the read to the write: what it
    // gives back lets go when destroyed. A store another program holds waits for it briefly,
    // then is refused with TEditRefusal naming that program. None by default.
    virtual std::shared_ptr<void> hold() { return nullptr; }

    // Heard after each write that succeeded, with the PC file written and the card volume (0
    // for an image file): the collection's index follows saved diskettes through it.
    std::function<void(const std::string& path, int volume)> Written;

protected:
    void tellWritten(const std::string& path, int volume) const {
        if (Written) {
            Written(path, volume);
        }
    }
};

// A diskette image file, written back in the container it was read from: a sector dump as
// its sectors, a PC99 track dump or an HFE image encoded again from them. A container whose
// sectors could not all be read is refused: writing it back would put zeros in their place.
// A hard disk in a CHD, compressed or not, is edited as the disk's bytes. A partition of an
// IDE disk (IMAGE:N, or the only one of IMAGE) is edited as its own bytes and written back in
// its place, the rest of the disk as it was.
class TImageFileStore : public TDisketteStore {
public:
    explicit TImageFileStore(std::string location);

    std::string displayName() const override { return m_location; }
    std::vector<std::uint8_t> read() override;
    // Replaces the file through a temporary file beside it (WriteFileReplacing).
    void write(const std::vector<std::uint8_t>& image) override;
    // An exclusive advisory lock (flock) on the image file, as other programs that edit it
    // take one, taken again on the file that replaced it when another edit renamed one over it.
    std::shared_ptr<void> hold() override;

private:
    std::vector<std::uint8_t> fileBytes() const;
    TChdHardDisk decodedChd(const std::vector<std::uint8_t>& file) const;
    // The disk's bytes the file `file` holds: a CHD's logical bytes, or the file's own.
    std::vector<std::uint8_t> diskBytesOf(std::vector<std::uint8_t> file) const;

    std::string m_location;
    std::string m_path;
    int m_partition = 0;  // as named in the location; 0 for none
    std::optional<TContainer> m_container;
    // A hard disk in MAME's CHD container: read as its disk's bytes, written back into it;
    // compressed ones packed again, each hunk that did not change kept as it was.
    bool m_chd = false;
    bool m_compressed = false;
    // The bytes of the disk that hold the partition edited, when it is an IDE disk.
    std::optional<TIdePartition> m_window;
};

// A change made whole: the diskette before it and after it, for undo.
struct TEditOutcome {
    std::vector<std::uint8_t> Before;
    std::vector<std::uint8_t> After;
};

// Reads the diskette from `store`, makes `change` on it and writes it back: all of the change
// or, when `change` or the write refuses, nothing. `approve` is asked once the change is made
// in memory and only when it changes a byte; when it declines, nothing is written and After
// equals Before, as when nothing changed.
TEditOutcome EditDiskette(TDisketteStore& store,
                          const std::function<void(TWritableDiskette&)>& change,
                          const std::function<bool()>& approve = {});

// Writes a new blank diskette of `geometry` named `name` to `path`. An existing file is
// replaced only with `replace`; otherwise it is refused and left alone.
void WriteBlankImage(const std::string& path, const TGeometry& geometry, const std::string& name,
                     bool replace);

}  // namespace sw
