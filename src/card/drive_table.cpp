#include "card/drive_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "packed/packed_source.h"

namespace sw {

namespace {

// Block devices that hold no card: memory, virtual and combined devices, optical drives.
bool isCardlessDevice(const std::string& name) {
    static const std::array<const char*, 9> kPrefixes = {"loop", "ram", "zram", "dm-", "md",
                                                         "sr",   "nbd", "fd",   "zd"};
    for (const char* prefix : kPrefixes) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    // The boot and replay-protected areas of an eMMC chip are no cards either.
    return name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos;
}

}  // namespace

void TDriveTable::discover(const std::filesystem::path& sysfsBlock,
                           const std::filesystem::path& devices, const TSystemFiles& system) {
    std::vector<std::unique_ptr<TBlockDrive>> images;
    for (std::unique_ptr<TBlockDrive>& drive : m_drives) {
        if (drive->isImage()) {
            images.push_back(std::move(drive));
        }
    }
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sysfsBlock, error)) {
        const std::string name = entry.path().filename().string();
        if (!isCardlessDevice(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    m_drives.clear();
    for (const std::string& name : names) {
        m_drives.push_back(
            std::make_unique<TDeviceDrive>(devices / name, sysfsBlock / name, system));
    }
    for (std::unique_ptr<TBlockDrive>& image : images) {
        m_drives.push_back(std::move(image));
    }
}

int TDriveTable::addImage(const std::filesystem::path& image) {
    // A card image inside a packed file is unpacked into memory and read from there.
    if (const std::optional<TPackedLocation> packed = ParsePackedLocation(image.string())) {
        const std::string entry = ChosenEntry(*packed);
        return add(std::make_unique<TUnpackedCardDrive>(
            packed->Path + ":" + entry, UnpackEntry(packed->Path, entry, kLargestUnpackedCard)));
    }
    return add(std::make_unique<TCardImageDrive>(image));
}

int TDriveTable::add(std::unique_ptr<TBlockDrive> drive) {
    m_drives.push_back(std::move(drive));
    return count() - 1;
}

int TDriveTable::addPath(const std::filesystem::path& path,
                         const std::filesystem::path& sysfsBlock) {
    std::error_code error;
    if (std::filesystem::is_block_file(path, error)) {
        const std::filesystem::path device = std::filesystem::canonical(path, error);
        return add(std::make_unique<TDeviceDrive>(path, sysfsBlock / device.filename()));
    }
    return addImage(path);
}

TBlockDrive* TDriveTable::drive(int number) const {
    return number >= 0 && number < count() ? m_drives[static_cast<std::size_t>(number)].get()
                                           : nullptr;
}

bool GetDriveParams(const TDriveTable& drives, std::uint8_t drive, TDriveParams& params) {
    const TBlockDrive* found = drives.drive(drive);
    return found != nullptr && found->parameters(params);
}

bool ReadSectors(const TDriveTable& drives, std::uint8_t drive, std::uint32_t lba,
                 std::uint8_t /*count*/, std::uint8_t* buffer) {
    TBlockDrive* found = drives.drive(drive);
    std::array<std::uint8_t, TBlockDrive::kBlockSize> block{};
    if (found == nullptr || !found->readBlocks(lba, block)) {
        return false;
    }
    std::copy(block.begin(), block.end(), buffer);
    return true;
}

bool WriteSectors(const TDriveTable& drives, std::uint8_t drive, std::uint32_t lba,
                  std::uint8_t count, std::uint8_t /*flag*/, const std::uint8_t* buffer) {
    TBlockDrive* found = drives.drive(drive);
    return found != nullptr &&
           found->writeBlocks(lba, {buffer, std::size_t{count} * TBlockDrive::kBlockSize});
}

}  // namespace sw
