#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

namespace sw::cli {

struct TCheckArguments {
    std::string Image;
    std::string Out;
    bool InPlace = false;
    bool Yes = false;
};

// check IMAGE and repair IMAGE OUT [--in-place]; IMAGE may be CARD:VOL.
void AddCheckCommands(CLI::App& app, TCheckArguments& a, std::function<int()>& command,
                      std::ostream& out, std::ostream& err);

}  // namespace sw::cli
