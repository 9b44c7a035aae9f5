// Feeds arbitrary bytes to the diskette writer as an image and makes each kind of edit on it,
// directories among them.
// Every edit either refuses and leaves the bytes alone, or leaves a diskette on which the
// files it did not touch read as before and an added file reads back as it was given. The
// free sectors counted on the loaded diskette (as the window shows them) are those an edit
// counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "model/disk_loader.h"

namespace {

// The data of every file the loader can list, by name; a name listed twice (a damaged index)
// is left out, since which of the two an edit finds is not the question here.
std::map<std::string, std::vector<sw::SectorBytes>> filesOf(
    const std::vector<std::uint8_t>& image) {
    sw::TMemoryImageSource source(image);
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    std::map<std::string, std::vector<sw::SectorBytes>> files;
    if (!sw::LoadDiskette(source, disk, {})) {
        return files;
    }
    std::map<std::string, int> listed;
    for (const sw::TTIFileDescriptorRecord& record : disk.Directory) {
        ++listed[record.Filename];
    }
    for (std::size_t i = 0; i < disk.Directory.size(); ++i) {
        // A file claiming more sectors than the diskette has is damaged beyond what an edit
        // could keep; gathering its 65,535 zero sectors would take most of each run.
        // Nor can an edit keep a file whose data is the volume record or the index.
        const sw::TTIFileDescriptorRecord& record = disk.Directory[i];
        bool overSectorsZeroOrOne = false;
        for (const sw::TFileRun& run : sw::FileRuns(disk, record, record.SectorCount)) {
            overSectorsZeroOrOne = overSectorsZeroOrOne || run.DiskSector < 2;
        }
        if (listed[record.Filename] > 1 || overSectorsZeroOrOne ||
            record.SectorCount > static_cast<int>(disk.SectorList.size())) {
            continue;
        }
        sw::TTIFile file;
        sw::ExtractDisketteFile(disk, static_cast<int>(i), file, view, {});
        std::vector<sw::SectorBytes>& sectors = files[disk.Directory[i].Filename];
        for (std::size_t n = 0; n < file.SectorList.size(); ++n) {
            sectors.push_back(file.SectorList[n].Contents);
        }
    }
    return files;
}

// The data of the file the loader lists at `path` (a root file's name, or DIR.NAME); nothing
// when none is listed there. Files of the same name in other directories are not it.
std::optional<std::vector<sw::SectorBytes>> fileAt(const std::vector<std::uint8_t>& image,
                                                   const std::string& path) {
    sw::TMemoryImageSource source(image);
    sw::TTIDisk disk;
    if (!sw::LoadDiskette(source, disk, {})) {
        return std::nullopt;
    }
    const int found = sw::FindFile(disk, path);
    if (found < 0) {
        return std::nullopt;
    }
    sw::TTIFile file;
    sw::TSectorViewState view;
    sw::ExtractDisketteFile(disk, found, file, view, {});
    std::vector<sw::SectorBytes> sectors;
    for (std::size_t n = 0; n < file.SectorList.size(); ++n) {
        sectors.push_back(file.SectorList[n].Contents);
    }
    return sectors;
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Makes `edit`; a refusal must leave the bytes as they were, and a change must keep every
// file but `changed` (none when empty) as it read before.
void attempt(sw::TWritableDiskette& diskette, const std::string& changed,
             const std::function<void(sw::TWritableDiskette&)>& edit) {
    const std::vector<std::uint8_t> before = diskette.image();
    try {
        edit(diskette);
    } catch (const sw::TEditRefusal&) {
        check(diskette.image() == before);
        return;
    }
    auto was = filesOf(before);
    auto is = filesOf(diskette.image());
    for (const auto& [name, sectors] : was) {
        if ((changed.empty() || name.rfind(changed, 0) != 0) && is.count(name) != 0) {
            check(is[name] == sectors);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> image(data, data + size);
    std::optional<sw::TWritableDiskette> diskette;
    try {
        diskette.emplace(image);
    } catch (const sw::TEditRefusal&) {
        return 0;
    }
    {
        std::optional<int> counted;
        try {
            counted = diskette->freeSectors();
        } catch (const sw::TEditRefusal&) {
        }
        sw::TMemoryImageSource source(image);
        sw::TTIDisk disk;
        sw::LoadDiskette(source, disk, {});
        check(sw::TWritableDiskette::FreeSectorsOf(disk) == counted);
    }
    const std::vector<std::string> names = diskette->fileNames();
    sw::TFileToAdd added = sw::DisVar80FromText("ONE\nTWO\n" + std::string(300, 'x').substr(0, 70));
    attempt(*diskette, "FUZZADD", [&](sw::TWritableDiskette& d) {
        d.addFile("FUZZADD", added);
        check(fileAt(d.image(), "FUZZADD") == added.Sectors);
    });
    if (!names.empty()) {
        attempt(*diskette, names.front(),
                [&](sw::TWritableDiskette& d) { d.deleteFile(names.front()); });
        attempt(*diskette, "FUZZNEW",
                [&](sw::TWritableDiskette& d) { d.renameFile(names.back(), "FUZZNEW"); });
        attempt(*diskette, "FUZZNEW",
                [&](sw::TWritableDiskette& d) { d.setProtected("FUZZNEW", true); });
    }
    attempt(*diskette, "", [](sw::TWritableDiskette& d) { d.setLabel("FUZZED"); });
    attempt(*diskette, "", [](sw::TWritableDiskette& d) { d.setDiskProtected(true); });
    // Directories, which hard disks and controller-formatted floppies have: one made, a file
    // added into it, moved out and back, deleted, and the directory removed once empty.
    attempt(*diskette, "FUZZDIR", [](sw::TWritableDiskette& d) { d.makeDirectory("FUZZDIR"); });
    attempt(*diskette, "FUZZIN",
            [&](sw::TWritableDiskette& d) { d.addFile("FUZZDIR.FUZZIN", added); });
    attempt(*diskette, "FUZZIN",
            [](sw::TWritableDiskette& d) { d.moveFile("FUZZDIR.FUZZIN", ""); });
    attempt(*diskette, "FUZZIN", [](sw::TWritableDiskette& d) { d.moveFile("FUZZIN", "FUZZDIR"); });
    attempt(*diskette, "FUZZIN", [](sw::TWritableDiskette& d) { d.deleteFile("FUZZDIR.FUZZIN"); });
    attempt(*diskette, "FUZZ",
            [](sw::TWritableDiskette& d) { d.renameFile("FUZZDIR", "FUZZREN"); });
    attempt(*diskette, "FUZZ", [](sw::TWritableDiskette& d) { d.removeDirectory("FUZZREN"); });
    attempt(*diskette, "FUZZDIR", [](sw::TWritableDiskette& d) { d.removeDirectory("FUZZDIR"); });
    return 0;
}
