// Feeds arbitrary bytes to the diskette display as an image, then extracts files as "Display
// File" does after a load, and lists FORTH screens.
#include <cstddef>
#include <cstdint>

#include "files/file_gathering.h"
#include "format/forth_screen.h"
#include "model/diskette_display.h"
#include "model/ti_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Extracting every one of up to 128 files of a 65535-sector image would spend the run
    // copying; a few files reach every path of the gathering.
    constexpr std::size_t kFilesExtracted = 4;
    // No progress sink: the texts carry sector numbers, never the input's bytes, and building
    // one per claimed sector took most of each run; the unit tests check them.
    const sw::Tellem noProgress;
    sw::TMemoryImageSource source({data, size});
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    if (!sw::DisplayDiskette(source, disk, view, noProgress)) {
        return 0;
    }
    for (std::size_t i = 0; i < disk.Directory.size() && i < kFilesExtracted; ++i) {
        sw::TTIFile file;
        sw::ExtractDisketteFile(disk, static_cast<int>(i), file, view, noProgress);
        sw::BuildExportHeader(file.Header);
    }
    // FORTH screens from the first sector and from the diskette's end, which they pass.
    sw::ForthScreenLines(disk, 0);
    sw::ForthScreenLines(disk, disk.Info.SectorCount - 1);
    return 0;
}
