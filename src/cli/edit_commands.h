#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/card_session.h"
#include "edit/diskette_store.h"

namespace sw::cli {

// What the editing commands are given.
struct TEditArguments {
    std::string Image;
    std::vector<std::string> Files;
    std::vector<std::string> Names;
    std::string Name;
    std::string NewName;
    std::string Type;         // add --type
    std::string NameProfile;  // add --names
    std::string Density = "dd";
    int Sides = 2;
    int Tracks = 40;
    bool Force = false;
    bool Text = false;
    bool Basic = false;  // FILE is BASIC source to tokenise
    bool Long = false;
    bool Merge = false;
    bool ProtectProgram = false;
    bool Off = false;
    bool Yes = false;
};

// The diskette a command edits: an image file, or a card volume with the card kept open.
struct TEditTarget {
    std::unique_ptr<TCardSession> Session;
    std::unique_ptr<TDisketteStore> Store;
};

// Whether `location` names a card volume as CARD:VOL (split at the last colon, CARD an existing
// file or device but no IDE disk, and `location` itself no file); then `card` and `volume` are
// set.
bool ParseCardVolume(const std::string& location, std::string& card, int& volume);

// The diskette `location` names: an image file, a partition of an IDE disk (IMAGE:N), or
// CARD:VOL, which needs `yes` (the card is opened and the volume checked).
TEditTarget OpenEditTarget(const std::string& location, bool yes, std::ostream& err);

// Makes `change` on the diskette `location` names and writes it back; the lines `change`
// gives are said on `out` only once the change is written, then the free sectors. Yields the
// exit status.
int EditDisketteAt(
    const std::string& location, bool yes, std::ostream& out, std::ostream& err,
    const std::function<void(TWritableDiskette&, std::vector<std::string>&)>& change);

// The commands that change a diskette: new, add, delete, rename, protect, label. Each works on
// an image file or, given as CARD:VOL with --yes, on a card volume.
void AddEditCommands(CLI::App& app, TEditArguments& a, std::function<int()>& command,
                     std::ostream& out, std::ostream& err);

}  // namespace sw::cli
