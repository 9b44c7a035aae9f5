#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sw {
struct TArchiveMember;
}

namespace sw::cli {

struct TArchiveArguments {
    std::string Target;
    std::vector<std::string> Items;
    std::string Name;
    bool Plain = false;
    bool Yes = false;
    bool Force = false;
};

// Whether `path` is an archive kept on the PC (a TIFILES or v9t9 file holding one, or the bare
// packed stream).
bool IsPCArchive(const std::string& path);

// Makes `change` on the members of the archive kept on the PC at `path` and writes it anew
// through the safe replace, in its form, its header kept; the lines `change` gives are said
// once it is written. A damaged archive is refused. Yields the exit status.
int ChangePCArchive(
    const std::string& path, std::ostream& out,
    const std::function<void(std::vector<TArchiveMember>&, std::vector<std::string>&)>& change);

// archive IMAGE NAME FILE... puts an archive of the files on a diskette (or CARD:VOL with
// --yes); archive OUT FILE... writes it as a TIFILES file. Each FILE is a TIFILES or v9t9
// file, or a diskette's file or an archive's member as render names them.
void AddArchiveCommands(CLI::App& app, TArchiveArguments& a, std::function<int()>& command,
                        std::ostream& out, std::ostream& err);

}  // namespace sw::cli
