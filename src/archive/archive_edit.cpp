#include "archive/archive_edit.h"

#include <algorithm>

#include "files/file_gathering.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/sector_source.h"

namespace sw {

namespace {

std::vector<TArchiveMember>::iterator memberNamed(std::vector<TArchiveMember>& members,
                                                  const std::string& name) {
    return std::find_if(members.begin(), members.end(), [&](const TArchiveMember& member) {
        return TrimTI(member.Record.Filename) == TrimTI(name);
    });
}

void requireFreeName(std::vector<TArchiveMember>& members, const std::string& name) {
    if (const std::string reason = BadFileNameReason(TrimTI(name)); !reason.empty()) {
        throw TEditRefusal(reason);
    }
    if (memberNamed(members, name) != members.end()) {
        throw TEditRefusal("the archive already holds a member named " + TrimTI(name));
    }
}

TTIDisk loaded(const TWritableDiskette& diskette) {
    TMemoryImageSource source(diskette.image());
    TTIDisk disk;
    LoadDiskette(source, disk, {});
    return disk;
}

TTIFile fileOn(const TTIDisk& disk, int index) {
    TTIFile file;
    TSectorViewState view;
    ExtractDisketteFile(disk, index, file, view, {});
    return file;
}

}  // namespace

void RemoveArchiveMember(std::vector<TArchiveMember>& members, const std::string& name) {
    const auto member = memberNamed(members, name);
    if (member == members.end()) {
        throw TEditRefusal("no member named " + TrimTI(name) + " in the archive");
    }
    members.erase(member);
}

void RenameArchiveMember(std::vector<TArchiveMember>& members, const std::string& from,
                         const std::string& to) {
    const auto member = memberNamed(members, from);
    if (member == members.end()) {
        throw TEditRefusal("no member named " + TrimTI(from) + " in the archive");
    }
    if (TrimTI(from) != TrimTI(to)) {
        requireFreeName(members, to);
    }
    member->Record.Filename = TrimTI(to);
    member->Record.Filename.resize(fdr::kNameLength, ' ');
}

void AddArchiveMember(std::vector<TArchiveMember>& members, TArchiveMember member) {
    requireFreeName(members, member.Record.Filename);
    members.push_back(std::move(member));
}

std::vector<TArchiveMember> ChangeableMembers(const TArchive& archive, const std::string& where) {
    if (!archive.Problems.empty()) {
        throw TEditRefusal(where + " is damaged (" + archive.Problems.front() +
                           "); writing it again would lose what cannot be read, so it is left "
                           "as it is");
    }
    return archive.Members;
}

std::optional<TMemberPath> MemberPathOn(const TWritableDiskette& diskette,
                                        const std::string& path) {
    const std::size_t period = path.find('.');
    if (period == std::string::npos) {
        return std::nullopt;
    }
    const TTIDisk disk = loaded(diskette);
    const int index = FindFile(disk, path.substr(0, period));
    if (index < 0 || !ArchiveFormOf(fileOn(disk, index))) {
        return std::nullopt;
    }
    return TMemberPath{TrimTI(disk.Directory[static_cast<std::size_t>(index)].Filename),
                       path.substr(period + 1)};
}

TArchive ArchiveOn(const TWritableDiskette& diskette, const std::string& name) {
    const TTIDisk disk = loaded(diskette);
    const int index = FindFile(disk, name);
    if (index < 0) {
        throw TEditRefusal("no file named " + name + " on this diskette");
    }
    return ReadArchiveFile(fileOn(disk, index));
}

void ChangeArchiveOn(TWritableDiskette& diskette, const std::string& name,
                     const std::function<void(std::vector<TArchiveMember>&)>& change) {
    const TTIDisk disk = loaded(diskette);
    const int index = FindFile(disk, name);
    if (index < 0) {
        throw TEditRefusal("no file named " + name + " on this diskette");
    }
    const TTIFile file = fileOn(disk, index);
    const std::optional<TArchiveForm> form = ArchiveFormOf(file);
    if (!form) {
        throw TEditRefusal(name + " is no archive");
    }
    std::vector<TArchiveMember> members = ChangeableMembers(ReadArchiveFile(file), name);
    change(members);
    const TFileToAdd archive = ProtectedFile(ArchiveFile(members, *form), file.Header.ProtectBit);
    // Both steps change the copy in memory; the caller writes it only when both are made.
    TWritableDiskette changed = diskette;
    changed.deleteFile(name);
    changed.addFile(name, archive);
    diskette = std::move(changed);
}

}  // namespace sw
