#include "cli/sources.h"

#include <filesystem>

#include "archive/archive_edit.h"
#include "cli/command_error.h"
#include "cli/text_edge.h"
#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/tifiles_reader.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "packed/packed_source.h"

namespace sw::cli {

namespace {

// The file the user typed (as the catalog shows names, else byte for byte), or -1.
int findTyped(const TTIDisk& disk, const std::string& name) {
    const int index = FindFile(disk, TypedNameBytes(name));
    return index >= 0 ? index : FindFile(disk, name);
}

TTIFile fileAt(const TTIDisk& disk, int index) {
    TTIFile file;
    TSectorViewState view;
    ExtractDisketteFile(disk, index, file, view, {});
    return file;
}

TTIFile disketteFile(const std::string& image, const std::string& name) {
    const TTIDisk disk = LoadDiskette(image);
    return fileAt(disk, FindTypedFile(disk, image, name));
}

std::optional<TArchiveAt> archiveOf(TTIFile file, std::string where) {
    if (!ArchiveFormOf(file)) {
        return std::nullopt;
    }
    TArchiveAt at;
    at.Archive = ReadArchiveFile(file);
    at.File = std::move(file);
    at.Where = std::move(where);
    return at;
}

// A source split into the diskette (or PC file) and the name after it: IMAGE:NAME, for an
// image inside a packed file X.zip:A.dsk:NAME, for a partition of an IDE disk IMAGE:N:NAME.
struct TSplitSource {
    std::string Image;
    std::string Name;
    bool Packed = false;
};

TSplitSource splitSource(const std::string& source) {
    if (const std::optional<TPackedLocation> packed = ParsePackedLocation(source)) {
        // X.zip or X.zip:A.dsk alone names an image, and no file of it.
        return packed->Rest.empty()
                   ? TSplitSource{source, {}, true}
                   : TSplitSource{packed->Path + ":" + packed->Entry, packed->Rest, true};
    }
    const std::string path = SourceFile(source);
    std::string name = source.substr(std::min(source.size(), path.size() + 1));
    // IMAGE:N names partition N of an IDE disk, and IMAGE:N:NAME a file of it.
    const std::size_t colon = name.find(':');
    if (const std::string partition = path + ":" + name.substr(0, colon);
        ParsePartitionLocation(partition)) {
        return {partition, colon == std::string::npos ? std::string() : name.substr(colon + 1),
                false};
    }
    return {path, std::move(name), false};
}

// The TI file a packed file holds (X.zip:LETTER.tfi, or LETTER.tfi.gz); an image there is
// named with a file of it.
TTIFile packedTIFile(const TPackedLocation& location) {
    const std::string entry = ChosenEntry(location);
    const std::string where = location.Path + ":" + entry;
    TTIFile file;
    if (!ReadTIFileBytes(UnpackEntry(location.Path, entry), where, file)) {
        throw CommandError(where +
                           " is no TIFILES or v9t9 file; a file of a diskette image in it "
                           "is named as " +
                           where + ":NAME");
    }
    return file;
}

}  // namespace

void WarnIfCutShort(const std::string& where, const TTIFile& file, std::ostream& err) {
    if (file.SectorsHeld < file.Header.Sectors) {
        err << "sectorwise-cli: warning: " << VisibleUtf8(TrimTI(file.Name))
            << " reaches past the end of " << where << ": " << file.SectorsHeld << " of its "
            << file.Header.Sectors << " sectors are present, the rest are saved as zeros\n";
    }
}

TTIFile OpenPCTIFile(const std::string& path) {
    TTIDisk disk;
    TTIFile file;
    TSectorViewState view;
    OpenTIFilesFile(path, disk, file, view, {});
    return file;
}

int FindTypedFile(const TTIDisk& disk, const std::string& image, const std::string& name) {
    const int index = findTyped(disk, name);
    if (index < 0) {
        throw CommandError(image + ": no file named " + name + " on this diskette");
    }
    return index;
}

std::string SourceFile(const std::string& source) {
    if (std::filesystem::is_regular_file(source)) {
        return source;
    }
    for (std::size_t colon = source.find(':'); colon != std::string::npos;
         colon = source.find(':', colon + 1)) {
        if (std::filesystem::is_regular_file(source.substr(0, colon))) {
            return source.substr(0, colon);
        }
    }
    throw CommandError(source + ": no such file (give a TIFILES file or IMAGE:NAME)");
}

TTIFile LoadSource(const std::string& source, std::ostream& err) {
    if (const std::optional<TPackedLocation> packed = ParsePackedLocation(source);
        packed && packed->Rest.empty()) {
        return packedTIFile(*packed);
    }
    if (std::filesystem::is_regular_file(source)) {
        TTIFile file = OpenPCTIFile(source);
        if (!file.SectorsRead) {
            throw CommandError(source + ": " + NotATIFileText(source));
        }
        return file;
    }
    const TSplitSource split = splitSource(source);
    const std::string& path = split.Image;
    const std::string& name = split.Name;
    // An archive kept on the PC: a TI file, or the bare packed stream.
    if (!split.Packed && std::filesystem::is_regular_file(path)) {
        if (const std::optional<TArchiveAt> archive = ArchiveAt(path)) {
            return MemberOf(*archive, name, err);
        }
        if (IsPCTIFile(path)) {
            throw CommandError(path + ": not an archive, so it has no member " + name);
        }
    }
    // ARCHIVE.NAME: a member, when the diskette has an archive of that name (a name with a
    // period may also be a file in a subdirectory).
    const TTIDisk disk = LoadDiskette(path);
    if (const std::size_t period = name.find('.'); period != std::string::npos) {
        const std::string archiveName = name.substr(0, period);
        if (const int index = findTyped(disk, archiveName); index >= 0) {
            if (const std::optional<TArchiveAt> archive =
                    archiveOf(fileAt(disk, index), path + ":" + archiveName)) {
                return MemberOf(*archive, name.substr(period + 1), err);
            }
        }
    }
    TTIFile file = fileAt(disk, FindTypedFile(disk, path, name));
    WarnIfCutShort(path, file, err);
    return file;
}

std::optional<TArchiveAt> ArchiveAt(const std::string& location) {
    if (std::filesystem::is_regular_file(location)) {
        std::optional<TPCArchive> archive = ReadPCArchive(location);
        if (!archive) {
            return std::nullopt;
        }
        return TArchiveAt{std::move(archive->File), std::move(archive->Contents), location};
    }
    TSplitSource split;
    try {
        split = splitSource(location);
    } catch (const CommandError&) {
        return std::nullopt;  // no PC file; the command says so as it says it for anything else
    }
    if (split.Name.empty() || (!split.Packed && IsPCTIFile(split.Image))) {
        return std::nullopt;
    }
    // X.chd:N is partition N of an IDE disk in a compressed CHD, no file of it.
    if (const std::optional<TPackedLocation> packed = ParsePackedLocation(location);
        packed && NamesChdPartition(*packed)) {
        return std::nullopt;
    }
    return archiveOf(disketteFile(split.Image, split.Name), location);
}

TTIFile MemberOf(const TArchiveAt& archive, const std::string& name, std::ostream& err) {
    int index = FindArchiveMember(archive.Archive, TypedNameBytes(name));
    if (index < 0) {
        index = FindArchiveMember(archive.Archive, name);
    }
    // As the collection lists members: ARCHIVE.NAME.
    if (const std::size_t period = name.find('.'); index < 0 && period != std::string::npos) {
        index = FindArchiveMember(archive.Archive, TypedNameBytes(name.substr(period + 1)));
    }
    if (index < 0) {
        throw CommandError(archive.Where + ": no member named " + name + " in this archive");
    }
    TTIFile file = ArchiveMemberFile(archive.Archive, static_cast<std::size_t>(index));
    WarnIfCutShort(archive.Where, file, err);
    return file;
}

TTIFile LoadNamed(const std::string& location, const std::string& name, std::ostream& err) {
    if (const std::optional<TArchiveAt> archive = ArchiveAt(location)) {
        return MemberOf(*archive, name, err);
    }
    return LoadSource(location + ":" + name, err);
}

void WarnOfArchiveProblems(const TArchiveAt& archive, std::ostream& err) {
    for (const std::string& problem : archive.Archive.Problems) {
        err << "sectorwise-cli: warning: " << archive.Where << ": " << VisibleUtf8(problem) << "\n";
    }
}

}  // namespace sw::cli
