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

// Draws `pages` one after the other as one document, each as PrintReportPage draws a page.
bool PrintReportPages(QPrinter& printer, const std::vector<TReportPage>& pages,
                      const QString& family);

// How many lines of entries fit on a page of `printer` below the title and headings of
// `page`, drawn as PrintReportPage draws them.
std::size_t EntryLinesPerPage(QPrinter& printer, const TReportPage& page, const QString& family);

// Prints the volume list of a card page after page, each page with the title and headings:
// in `oneColumnFamily` when the list has one column, else in `columnsFamily`.
bool PrintVolumeList(QPrinter& printer, const std::vector<TVolumeRow>& rows,
                     const QString& oneColumnFamily, const QString& columnsFamily);

// Prints `lines` as a line printer would: each at the left edge of the printable area, one
// under the other, a new page when one is full.
bool PrintTextLines(QPrinter& printer, const QString& documentName,
                    const std::vector<TReportLine>& lines, const QString& family);

// Prints the whole of `document` page after page, one inch from each edge of the paper, as
// one document named `title`: each page headed by the title and ended by "Page N of M".
bool PrintTextDocument(QPrinter& printer, const QTextDocument& document, const QString& title);

}  // namespace sw::report
