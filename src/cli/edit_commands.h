#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sw::cli {

// What the editing commands are given.
struct TEditArguments {
    std::string Image;
    std::vector<std::string> Files;
    std::vector<std::string> Names;
    std::string Name;
    std::string NewName;
    std::string Density = "dd";
    int Sides = 2;
    int Tracks = 40;
    bool Force = false;
    bool Text = false;
    bool Off = false;
    bool Yes = false;
};

// The commands that change a diskette: new, add, delete, rename, protect, label. Each works on
// an image file or, given as CARD:VOL with --yes, on a card volume.
void AddEditCommands(CLI::App& app, TEditArguments& a, std::function<int()>& command,
                     std::ostream& out, std::ostream& err);

}  // namespace sw::cli
