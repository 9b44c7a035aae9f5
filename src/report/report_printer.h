#pragma once

#include <QString>
#include <vector>

#include "report/report_page.h"

class QPrinter;
class QTextDocument;

namespace sw::report {

// Draws `page` on `printer` as one document named after the report, in `family` (a fixed-pitch
// font keeps the columns in line; where the printer lacks it, another fixed-pitch font stands
// in). False when the printer could not be started.
bool PrintReportPage(QPrinter& printer, const TReportPage& page, const QString& family);

// Prints `lines` as a line printer would: each at the left edge of the printable area, one
// under the other, a new page when one is full.
bool PrintTextLines(QPrinter& printer, const QString& documentName,
                    const std::vector<TReportLine>& lines, const QString& family);

// Prints the whole of `document` page after page, one inch from each edge of the paper, as
// one document named `title`.
bool PrintTextDocument(QPrinter& printer, const QTextDocument& document, const QString& title);

}  // namespace sw::report
