#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>

namespace sw {

// Gathers the folders that files were replaced in and flushes each once, at flush() or at its
// end, rather than once a file: for many files written into one folder. Each file is flushed
// before its name moves to it all the same, so any file is its old or its new contents; the
// names last through a power failure once the folder is flushed.
class TFolderFlushes {
public:
    TFolderFlushes() = default;
    TFolderFlushes(const TFolderFlushes&) = delete;
    TFolderFlushes& operator=(const TFolderFlushes&) = delete;
    ~TFolderFlushes() { flush(); }

    void add(const std::filesystem::path& folder) { m_folders.insert(folder); }
    void flush();

private:
    std::set<std::filesystem::path> m_folders;
};

// Writes `bytes` as the whole contents of `path`. The bytes go to a new temporary file
// beside it, flushed to the disk, which then replaces the file `path` names (the target of a
// symbolic link, the link itself kept) with that file's permissions and, where the system
// allows, its owner; the folder is flushed after. A failure never leaves a half-written file
// nor destroys the file the user had. A device or named pipe cannot be replaced: it is
// written to as it is (a pipe without a reader is refused at once). A file with other hard
// links is written in place through a journal, so that every name keeps seeing it
// (CompleteInterruptedWrite finishes one cut off). Throws TIoError naming
// `path` on failure; a folder that may not be written to is named plainly. With `flushes`,
// the folder is flushed by it instead.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes,
                        TFolderFlushes* flushes = nullptr);

// The same for a writer that puts the new contents into a file by its name itself (a PDF
// printer): `write` gets the temporary file's name, or the device's or pipe's own, and throws
// to give up, leaving `path` as it was.
void ReplaceFileBy(const std::string& path,
                   const std::function<void(const std::string& temporary)>& write,
                   TFolderFlushes* flushes = nullptr);

// Whether `name` (a file name, no folder) is one of the files WriteFileReplacing writes beside
// the file it replaces: "NAME.sw-123456789.tmp", or a journal "NAME.sw-123456789.journal".
bool IsReplacingTemporaryName(const std::string& name);

// Puts in place the write of `path` a writer was cut off in: a file with other hard links is
// written in place through a journal beside it, and a journal no writer holds is the whole
// new file, copied over `path` and then removed, unless `path` was written since (by another
// program: that change stays, and so does the journal). Never throws; called before an edit
// reads.
void CompleteInterruptedWrite(const std::string& path);

// Removes the temporary files a writer of `path` left when it was killed before it renamed
// them: those beside it named for it that no writer holds (each writer holds its own locked
// until it is renamed or removed). Never throws; a file that cannot be removed stays.
void RemoveStaleTemporaries(const std::string& path);

// Whether the two paths name the same file (the same device and inode, links followed).
bool SameFile(const std::string& a, const std::string& b);

// Refuses, with TIoError naming `output`, to write a file that is the same file as `input`:
// checked before anything is read, so that an output never overwrites what it comes from.
void RefuseOutputOverInput(const std::string& output, const std::string& input);

}  // namespace sw
