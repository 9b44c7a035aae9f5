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

// Writes the diskette `location` names (an image in any container, or CARD:VOL) to `outPath` in
// the container `format` names ("dsk", "pc99", "hfe"; empty: the one OUT's extension names).
// A container whose sectors could not all be read, or an image cut short, is written only
// with `force`.
// With `order` ("sequential", "interleaved", "double-step") the file is a sector dump in that
// track order, put in the TI's first. With `sides` or `tracks` (0: as it is) the diskette's
// files are then moved onto that geometry (ResizedDiskette).
int ConvertImage(const std::string& location, const std::string& outPath, const std::string& format,
                 bool force, int sides, int tracks, const std::string& order, std::ostream& out,
                 std::ostream& err);

// check IMAGE and repair IMAGE OUT [--in-place]; IMAGE may be CARD:VOL.
void AddCheckCommands(CLI::App& app, TCheckArguments& a, std::function<int()>& command,
                      std::ostream& out, std::ostream& err);

}  // namespace sw::cli
