#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sw::cli {

struct TArchiveArguments {
    std::string Target;
    std::vector<std::string> Items;
    std::string Name;
    bool Plain = false;
    bool Yes = false;
    bool Force = false;
};

// archive IMAGE NAME FILE... puts an archive of the files on a diskette (or CARD:VOL with
// --yes); archive OUT FILE... writes it as a TIFILES file. Each FILE is a TIFILES or v9t9
// file, or a diskette's file or an archive's member as render names them.
void AddArchiveCommands(CLI::App& app, TArchiveArguments& a, std::function<int()>& command,
                        std::ostream& out, std::ostream& err);

}  // namespace sw::cli
