#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "edit/writable_diskette.h"

namespace sw {

// Changes to an archive's members, each refused with TEditRefusal (nothing changed) where it
// cannot be made: a name that is not there, a new name that is taken or is no TI file name.
void RemoveArchiveMember(std::vector<TArchiveMember>& members, const std::string& name);
void RenameArchiveMember(std::vector<TArchiveMember>& members, const std::string& from,
                         const std::string& to);
// Adds `member` after the others.
void AddArchiveMember(std::vector<TArchiveMember>& members, TArchiveMember member);

// The members of an archive to change and write anew: an archive that breaks anywhere is
// refused, since writing it again would lose what could not be read.
std::vector<TArchiveMember> ChangeableMembers(const TArchive& archive, const std::string& where);

// A member named on a diskette as ARCHIVE.NAME, when the diskette holds an archive ARCHIVE:
// its name as the index lists it, and the member's.
struct TMemberPath {
    std::string Archive;
    std::string Member;
};
std::optional<TMemberPath> MemberPathOn(const TWritableDiskette& diskette, const std::string& path);

// Reads the archive `name` on the diskette.
TArchive ArchiveOn(const TWritableDiskette& diskette, const std::string& name);

// Makes `change` on the members of the archive `name` on the diskette, and puts the archive
// back under its name, in its form and with its protection.
void ChangeArchiveOn(TWritableDiskette& diskette, const std::string& name,
                     const std::function<void(std::vector<TArchiveMember>&)>& change);

// An archive kept on the PC: a TIFILES or v9t9 file holding one, or the bare packed stream
// some tools keep (no header, the clear code first); read, with the file it is.
struct TPCArchive {
    TTIFile File;  // no header for a bare stream
    TArchive Contents;
    bool Bare = false;
};

// The archive the PC file `path` is, or nothing for any other file; a file that cannot be
// read raises TIoError.
std::optional<TPCArchive> ReadPCArchive(const std::string& path);

// Makes `change` on the members of the archive kept on the PC at `path` and writes it anew
// through the safe replace, in its form and with its header (a bare stream as a bare stream).
// A damaged archive, or one in a v9t9 file (edits write TIFILES files), is refused with
// TEditRefusal and left as it is. Yields the members written.
std::size_t ChangePCArchive(const std::string& path,
                            const std::function<void(std::vector<TArchiveMember>&)>& change);

}  // namespace sw
