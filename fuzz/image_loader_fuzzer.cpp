// Feeds arbitrary bytes to the diskette loader as an image file, then builds the catalog
// and extracts files, as the window does after a load.
#include <cstddef>
#include <cstdint>

#include "files/file_gathering.h"
#include "model/catalog.h"
#include "model/disk_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Extracting every one of up to 128 files of a 65535-sector image would spend the run
    // copying; a few files reach every path of the gathering.
    constexpr std::size_t kFilesExtracted = 4;
    const sw::Tellem discard = [](const std::string&) {};
    sw::TMemoryImageSource source({data, size});
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    if (!sw::LoadDiskette(source, disk, view, discard)) {
        return 0;
    }
    sw::MakeCatalogRows(disk);
    sw::UsedDataSectors(disk);
    for (std::size_t i = 0; i < disk.Directory.size() && i < kFilesExtracted; ++i) {
        sw::TTIFile file;
        sw::ExtractDisketteFile(disk, static_cast<int>(i), file, view, discard);
        sw::BuildExportHeader(file.Header);
    }
    return 0;
}
