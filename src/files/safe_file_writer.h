#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace sw {

// Writes `bytes` as the whole contents of `path`. The bytes go to a new temporary file
// beside it, flushed to the disk, which then replaces the file `path` names (the target of a
// symbolic link, the link itself kept) with that file's permissions and, where the system
// allows, its owner; the folder is flushed after. A failure never leaves a half-written file
// nor destroys the file the user had. A device or named pipe cannot be replaced: it is
// written to as it is (a pipe without a reader is refused at once). Throws TIoError naming
// `path` on failure; a folder that may not be written to is named plainly.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

// The same for a writer that puts the new contents into a file by its name itself (a PDF
// printer): `write` gets the temporary file's name, or the device's or pipe's own, and throws
// to give up, leaving `path` as it was.
void ReplaceFileBy(const std::string& path,
                   const std::function<void(const std::string& temporary)>& write);

// Whether the two paths name the same file (the same device and inode, links followed).
bool SameFile(const std::string& a, const std::string& b);

// Refuses, with TIoError naming `output`, to write a file that is the same file as `input`:
// checked before anything is read, so that an output never overwrites what it comes from.
void RefuseOutputOverInput(const std::string& output, const std::string& input);

}  // namespace sw
