#pragma once

#include <ostream>
#include <string>

#include "format/hex_dump.h"
#include "format/visible_text.h"
#include "model/ti_disk.h"

namespace sw::cli {

// "True" or "False", as the tool prints a flag.
inline const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The TI bytes of a name typed as the command line shows names: UTF-8 whose characters are
// Latin-1 letters or control pictures, each standing for its byte. Bytes that are no UTF-8
// (a terminal set to Latin-1) stand for themselves.
std::string TypedNameBytes(const std::string& typed);

// Loads a diskette image as the window displays it; one that is none ends the command.
TTIDisk LoadDiskette(const std::string& image);

// The volume information of a loaded diskette, one "field: value" line each; a short image
// says how many of its sectors are present; then, for a
// diskette decoded from a container, the container and what went wrong decoding it.
void PrintInfo(const TTIDisk& disk, std::ostream& out);
// The catalog rows of a loaded diskette, cells TAB-separated; a file reaching past the end
// of a short image has a sixth cell saying so.
// With `dates`, each file's creation and update dates follow ("2026-12-15 04:24", empty where
// the descriptor holds none).
void PrintCatalog(const TTIDisk& disk, std::ostream& out, bool dates = false);

// UTF-8 text (a PC path, a name the index keeps) with its control characters as their
// pictures, so that a name holding a line end stays on its line of the output.
std::string ControlsPictured(const std::string& utf8);

}  // namespace sw::cli
