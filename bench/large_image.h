#pragma once

#include <filesystem>
#include <string>

#include "demo/diskette_builder.h"
#include "files/safe_file_writer.h"
#include "model/disk_loader.h"

namespace sw::bench {

// A double-sided, double-density diskette of 1600 sectors with files spread over it,
// written once per run to the temporary folder.
inline const std::string& LargeImage() {
    static const std::string path = [] {
        demo::DisketteBuilder builder("BENCH", 1600, 20, 40, 2, 2);
        for (int f = 0; f < 20; ++f) {
            std::vector<std::string> lines(180, std::string(79, static_cast<char>('A' + f)));
            builder.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
        }
        const auto file = std::filesystem::temp_directory_path() / "sectorwise-bench-1600.dsk";
        WriteFileReplacing(file.string(), builder.image());
        return file.string();
    }();
    return path;
}

// One load of the large image as the window does it: the diskette is cleared, then filled,
// with progress texts discarded.
inline bool LoadLargeImage(TTIDisk& disk, TSectorViewState& view) {
    static const Tellem discard = [](const std::string&) {};
    ClearCurrentDiskette(disk, view);
    return ReadImageFile(LargeImage(), disk, discard);
}

}  // namespace sw::bench
