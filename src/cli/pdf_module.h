#pragma once

#include <string>
#include <vector>

#include "card/card.h"
#include "report/report_page.h"

// The PDF writer of the command line: a module of its own, opened only when a report is drawn
// into a PDF file, so that no other command loads Qt. Both functions draw the report as the
// window's print does, in the desktop's fixed font, into a temporary file beside `path`, and
// put it in place only when whole; they yield false with the reason in `error` otherwise.
extern "C" {
using TDrawPagePdf = bool(const sw::TReportPage& page, const std::string& path, std::string& error);
using TDrawVolumeListPdf = bool(const std::vector<sw::TVolumeRow>& rows, const std::string& path,
                                std::string& error);
}

namespace sw::cli {
inline constexpr char kDrawPagePdf[] = "SwDrawPagePdf";
inline constexpr char kDrawVolumeListPdf[] = "SwDrawVolumeListPdf";
}  // namespace sw::cli
