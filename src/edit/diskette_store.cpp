#include "edit/diskette_store.h"

#include <filesystem>

#include "files/safe_file_writer.h"
#include "model/image_sources.h"
#include "model/pc_file.h"

namespace sw {

std::vector<std::uint8_t> TImageFileStore::read() {
    const std::unique_ptr<TSectorSource> source = OpenImageSource(m_path);
    TTIDisk disk;
    source->open(disk);
    source->close();
    if (!disk.Container.empty()) {
        throw TEditRefusal(m_path + " (" + disk.Container +
                           "): Sectorwise cannot write this kind of image yet; save it as a "
                           "sector dump and edit that");
    }
    const std::string bytes = ReadWholeFile(m_path);
    return {bytes.begin(), bytes.end()};
}

void TImageFileStore::write(const std::vector<std::uint8_t>& image) {
    WriteFileReplacing(m_path, image);
}

TEditOutcome EditDiskette(TDisketteStore& store,
                          const std::function<void(TWritableDiskette&)>& change) {
    TEditOutcome outcome;
    outcome.Before = store.read();
    TWritableDiskette diskette(outcome.Before);
    change(diskette);
    outcome.After = diskette.image();
    if (outcome.After != outcome.Before) {
        store.write(outcome.After);
    }
    return outcome;
}

void WriteBlankImage(const std::string& path, const TGeometry& geometry, const std::string& name,
                     bool replace) {
    std::error_code ignored;
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        throw TEditRefusal(path + " already exists; a new image replaces it only when asked to");
    }
    WriteFileReplacing(path, TWritableDiskette::Blank(geometry, name).image());
}

}  // namespace sw
