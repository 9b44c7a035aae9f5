#include "archive/archive_edit.h"

#include <algorithm>
#include <array>

#include "archive/ark_lzw.h"
#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/pc_file.h"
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

std::optional<TPCArchive> ReadPCArchive(const std::string& path) {
    TPCArchive archive;
    if (IsPCTIFile(path)) {
        TTIDisk disk;
        TSectorViewState view;
        OpenTIFilesFile(path, disk, archive.File, view, {});
        if (!archive.File.SectorsRead || !ArchiveFormOf(archive.File)) {
            return std::nullopt;
        }
        archive.Contents = ReadArchiveFile(archive.File);
        return archive;
    }
    std::array<std::uint8_t, 2> head{};
    if (PcFileReader(path).readAt(0, head) < head.size() || !StartsWithClearCode(head)) {
        return std::nullopt;
    }
    const std::string bytes = ReadWholeFile(path);
    archive.Contents = ReadArchive(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, TArchiveForm::Packed);
    if (archive.Contents.Members.empty() && !archive.Contents.Problems.empty()) {
        return std::nullopt;
    }
    archive.Bare = true;
    return archive;
}

std::size_t ChangePCArchive(const std::string& path,
                            const std::function<void(std::vector<TArchiveMember>&)>& change) {
    const std::optional<TPCArchive> archive = ReadPCArchive(path);
    if (!archive) {
        throw TEditRefusal(path + " is no archive");
    }
    if (archive->File.Header.V9t9) {
        throw TEditRefusal(path +
                           " is a v9t9 file, and edits write TIFILES files; convert it to one "
                           "first");
    }
    std::vector<TArchiveMember> members = ChangeableMembers(archive->Contents, path);
    change(members);
    if (archive->Bare) {
        WriteFileReplacing(path, LzwPack(ArchiveBytes(members)));
        return members.size();
    }
    // The header it had, with the new size.
    TTIFile file = TIFileFrom(ProtectedFile(ArchiveFile(members, archive->Contents.Form),
                                            archive->File.Header.ProtectBit));
    const TTIFilesHeader written = file.Header;
    file.Header = archive->File.Header;
    file.Header.Sectors = written.Sectors;
    file.Header.RecCount = written.RecCount;
    file.Header.EOFOffset = written.EOFOffset;
    WriteTIFilesFile(path, BuildConvertedHeader(file.Header), file);
    return members.size();
}

}  // namespace sw
