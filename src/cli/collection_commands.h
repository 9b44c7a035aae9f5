#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sw::cli {

struct TCollectionArguments {
    std::vector<std::string> Folders;
    std::string Pattern;
    std::string Words;
    std::string Database;
};

// index DIR... and find [PATTERN] [--text WORDS], both on the collection's database.
void AddCollectionCommands(CLI::App& app, TCollectionArguments& a, std::function<int()>& command,
                           std::ostream& out, std::ostream& err);

}  // namespace sw::cli
