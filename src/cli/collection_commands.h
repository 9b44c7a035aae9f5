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
    bool Query = false;  // Words are the full-text query language, not plain words
    std::string Database;
};

// After a diskette was saved to `path` (volume `volume` of a card, or 0): refreshes its entry
// in the user's collection when it lies in one; a failure is a warning on `err`.
void RefreshIndexOf(const std::string& path, int volume, std::ostream& err);

// index DIR... and find [PATTERN] [--text WORDS], both on the collection's database.
void AddCollectionCommands(CLI::App& app, TCollectionArguments& a, std::function<int()>& command,
                           std::ostream& out, std::ostream& err);

}  // namespace sw::cli
