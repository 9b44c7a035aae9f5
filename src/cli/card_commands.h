#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "card/card.h"

namespace sw::cli {

// What the card commands are given.
struct TCardArguments {
    std::string Card;
    std::string OutPath;
    std::string Image;
    std::string Target;
    std::int64_t Sector = 0;
    int Volume = 0;
    bool Raw = false;
    bool TrueCount = false;
    bool Yes = false;
    bool Pad = false;
};

// The volume list of the card at `card` (a device path or a card image file), as the window
// lists it.
std::vector<TVolumeRow> ListCardVolumes(const std::string& card, std::ostream& err);

// The "card" command and its subcommands, on a device path or a card image file. Messages
// the window would show in a box go to `err`.
void AddCardCommands(CLI::App& app, TCardArguments& a, std::function<int()>& command,
                     std::ostream& out, std::ostream& err);

}  // namespace sw::cli
