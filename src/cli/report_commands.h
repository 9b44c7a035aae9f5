#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

namespace sw::cli {

// What the report commands are given.
struct TReportArguments {
    std::string Source;
    std::string PdfPath;
};

// The "report" command: the printed catalog of a diskette image or the printed volume list of
// a card, as text lines or (with --pdf) drawn into a PDF file as the printer gets them.
void AddReportCommands(CLI::App& app, TReportArguments& a, std::function<int()>& command,
                       std::ostream& out, std::ostream& err);

}  // namespace sw::cli
