/*
 * Loads a diskette image as plain sectors for editing and puts the changed sectors back in the
 * kind of file they came from. Reading settles that kind in m_container and writing picks the
 * encoder by it, so the two share this one piece of state. EditDiskette drives any store through
 * read, change in memory, compare, ask and write. What cannot be edited or encoded is refused by
 * an exception before the file is replaced.
 */
#include "edit/diskette_store.h"

#include <filesystem>

#include "files/safe_file_writer.h"
#include "model/container_writer.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/pc_file.h"
#include "model/sector_source.h"

namespace sw {

namespace {

// The container a decoded diskette came from, by the name the decoder gave it.
TContainer containerNamed(const std::string& container) {
    // An empty name means the bytes on the PC are the sectors themselves. Any other name that does
    // not begin with HFE is taken as PC99, so a further kind of container needs its own case here.
    if (container.empty()) {
        return TContainer::SectorDump;
    }
    return container.rfind("HFE", 0) == 0 ? TContainer::HFE : TContainer::PC99;
}

}  // namespace

std::vector<std::uint8_t> TImageFileStore::read() {
    // Opening the source says what kind of file it is; a sector dump is then read as it is,
    // and only a container is loaded through its decoded sectors.
    const std::unique_ptr<TSectorSource> source = OpenImageSource(m_path);
    TTIDisk disk;
    source->open(disk);
    m_container = containerNamed(disk.Container);
    if (m_container == TContainer::SectorDump) {
        source->close();
        const std::string bytes = ReadWholeFile(m_path);
        return {bytes.begin(), bytes.end()};
    }
    TSectorViewState view;
    if (!LoadDiskette(*source, disk, view, {})) {
        throw TEditRefusal(m_path + ": not a TI diskette image");
    }
    // A track dump or HFE image is edited as its sectors and written back in its own kind.
    if (!disk.ContainerNotes.empty()) {
        throw TEditRefusal(m_path + " (" + disk.Container + "): " + disk.ContainerNotes +
                           "; writing it back would put zeros in those sectors");
    }
    std::string problem;
    // The shape itself is not kept: asking for it here refuses a diskette that could not be
    // encoded again before the user has changed anything.
    if (!TrackShapeOf(disk, problem)) {
        throw TEditRefusal(m_path + " (" + disk.Container + "): " + problem);
    }
    return SectorDumpOf(disk);
}

void TImageFileStore::write(const std::vector<std::uint8_t>& image) {
    // Called only to set m_container; the sectors it returns are dropped. It has to run before the
    // file is replaced, while the old container can still be recognised.
    if (!m_container) {
        read();
    }
    if (*m_container == TContainer::SectorDump) {
        WriteFileReplacing(m_path, image);
        tellWritten(m_path, 0);
        return;
    }
    // The track shape comes from the new sectors, not from the file on the PC, so the encoded
    // tracks agree with what the edited diskette says of itself.
    TMemoryImageSource source(image);
    TTIDisk disk;
    TSectorViewState view;
    std::string problem;
    std::optional<TTrackShape> shape;
    if (LoadDiskette(source, disk, view, {})) {
        shape = TrackShapeOf(disk, problem);
    }
    if (!shape) {
        // The problem is still empty when loading failed, because TrackShapeOf was then never
        // asked.
        throw TEditRefusal(m_path + ": " + (problem.empty() ? "not a TI diskette" : problem));
    }
    WriteFileReplacing(m_path, *m_container == TContainer::HFE ? EncodeHFE(image, *shape)
                                                               : EncodePC99(image, *shape));
    tellWritten(m_path, 0);
}

TEditOutcome EditDiskette(TDisketteStore& store,
                          const std::function<void(TWritableDiskette&)>& change,
                          const std::function<bool()>& approve) {
    TEditOutcome outcome;
    outcome.Before = store.read();
    TWritableDiskette diskette(outcome.Before);
    change(diskette);
    outcome.After = diskette.image();
    // Whole images are compared, so a change that ends with the same bytes asks nothing and leaves
    // the file untouched.
    if (outcome.After == outcome.Before) {
        return outcome;
    }
    if (approve && !approve()) {
        outcome.After = outcome.Before;
        return outcome;
    }
    store.write(outcome.After);
    return outcome;
}

void WriteBlankImage(const std::string& path, const TGeometry& geometry, const std::string& name,
                     bool replace) {
    std::error_code ignored;
    // symlink_status looks at the link and not at its target, so a link that leads nowhere also
    // counts as an existing file.
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        throw TEditRefusal(path + " already exists; a new image replaces it only when asked to");
    }
    WriteFileReplacing(path, TWritableDiskette::Blank(geometry, name).image());
}

}  // namespace sw
