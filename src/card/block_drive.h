#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "card/device_use.h"

namespace sw {

// What a drive tells about itself, as the INT 13h extensions' parameter record holds it.
struct TDriveParams {
    static constexpr std::uint16_t kRemovable = 4;  // InfoFlags bit 2

    std::uint16_t BufferSize = 30;
    std::uint16_t InfoFlags = 0;
    std::uint32_t Cylinders = 0;
    std::uint32_t Heads = 0;
    std::uint32_t SectorsPerTrack = 0;
    std::uint64_t TotalSectors = 0;  // 512-byte blocks
    std::uint16_t BytesPerSector = 512;
    std::uint32_t EDDConfigPointer = 0;

    bool removable() const { return (InfoFlags & kRemovable) != 0; }
};

// A drive of 512-byte blocks: a whole-disk block device or a card image file. Reads and
// writes open the drive for themselves, unless a TDriveUse holds it open for a whole card
// operation. A read or write beyond the drive's last block fails, as on a device.
class TBlockDrive {
public:
    static constexpr std::size_t kBlockSize = 512;

    explicit TBlockDrive(std::filesystem::path path) : m_path(std::move(path)) {}
    virtual ~TBlockDrive();
    TBlockDrive(const TBlockDrive&) = delete;
    TBlockDrive& operator=(const TBlockDrive&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Fills `params`; false when the drive does not answer.
    virtual bool parameters(TDriveParams& params) const = 0;
    // Whether this drive is a card image file rather than a device.
    virtual bool isImage() const = 0;
    // Why the system's use of the drive forbids writing it as a card (a mounted partition,
    // swap, an array it is part of), or nothing.
    virtual std::string inUseReason() const { return {}; }

    // Reads whole blocks from `lba` into `out` (a multiple of 512 bytes); true when every
    // byte was read. A transfer that would pass the drive's end touches nothing; one that
    // fails on the way may leave part of `out` filled.
    bool readBlocks(std::uint64_t lba, std::span<std::uint8_t> out);
    bool writeBlocks(std::uint64_t lba, std::span<const std::uint8_t> in);
    // Starts moving the blocks written from `lba` on to the device without waiting for them;
    // with `wait`, waits until those blocks are on it. Long writes use it to go at the
    // device's pace rather than leaving everything to one final flush. Failures surface at
    // the flush.
    void writeBack(std::uint64_t lba, std::uint64_t blocks, bool wait);
    // Pushes what was written to the device; true when it took it (or nothing is open).
    bool flush();
    // Opens the drive for writing and takes an exclusive lock on it (flock), without waiting,
    // for as long as a TDriveUse holds it open. Yields 0, or the system's error number:
    // EWOULDBLOCK when another program holds the card.
    int lockForWriting();
    // The system's error number of the last transfer or flush that failed; 0 for a read past
    // the drive's end.
    int lastError() const { return m_lastError; }
    // The system's error number of the last open that failed (0 when the last one worked):
    // a drive the user may not open says so rather than looking empty.
    int lastOpenError() const { return m_openError; }

private:
    friend class TDriveUse;

    bool openFor(bool write);
    // The file the drive's blocks are read from: its path, unless it holds them elsewhere.
    virtual std::filesystem::path openPath() const { return m_path; }
    // Extra flags for opening the drive to write: a device opens exclusively (O_EXCL), which
    // the kernel refuses while the system uses it.
    virtual int writeOpenFlags() const { return 0; }
    void release();
    // Whether [offset, offset + count) lies within the drive's whole blocks.
    bool holds(std::uint64_t offset, std::size_t count) const;
    template <typename Bytes, typename Transfer>
    bool transfer(std::uint64_t lba, Bytes bytes, bool write, Transfer call);

    std::filesystem::path m_path;
    int m_fd = -1;
    std::uint64_t m_bytes = 0;  // the size of the open drive
    bool m_writable = false;
    int m_holds = 0;
    int m_openError = 0;
    int m_lastError = 0;
    bool m_unflushed = false;  // written since the last flush
};

// Holds a drive open for the length of one card operation, so that its thousands of block
// transfers do not open and close it each time.
class TDriveUse {
public:
    explicit TDriveUse(TBlockDrive& drive) : m_drive(drive) { ++m_drive.m_holds; }
    ~TDriveUse() {
        if (--m_drive.m_holds == 0) {
            m_drive.release();
        }
    }
    TDriveUse(const TDriveUse&) = delete;
    TDriveUse& operator=(const TDriveUse&) = delete;

private:
    TBlockDrive& m_drive;
};

// A whole-disk block device; its size and removability come from its sysfs directory, its
// use by the system from `system`.
class TDeviceDrive : public TBlockDrive {
public:
    TDeviceDrive(std::filesystem::path device, std::filesystem::path sysfsDirectory,
                 TSystemFiles system = {})
        : TBlockDrive(std::move(device)),
          m_sysfs(std::move(sysfsDirectory)),
          m_system(std::move(system)) {}

    bool parameters(TDriveParams& params) const override;
    bool isImage() const override { return false; }
    std::string inUseReason() const override { return DiskInUseReason(m_sysfs, m_system); }

private:
    int writeOpenFlags() const override { return O_EXCL; }

    std::filesystem::path m_sysfs;
    TSystemFiles m_system;
};

// A PC file of 512-byte card sectors standing in for a card; always removable.
class TCardImageDrive : public TBlockDrive {
public:
    using TBlockDrive::TBlockDrive;

    bool parameters(TDriveParams& params) const override;
    bool isImage() const override { return true; }
};

// A card image inside a packed PC file, unpacked into memory (an anonymous memory file) and
// read from there; named `location` ("X.zip:card.cf"). It is never written: the refusal
// check names it packed.
class TUnpackedCardDrive : public TBlockDrive {
public:
    TUnpackedCardDrive(const std::string& location, const std::vector<std::uint8_t>& bytes);
    ~TUnpackedCardDrive() override;

    bool parameters(TDriveParams& params) const override;
    bool isImage() const override { return true; }
    std::string inUseReason() const override;

protected:
    std::filesystem::path openPath() const override;

private:
    int m_memory = -1;
    std::uint64_t m_size = 0;
};

}  // namespace sw
