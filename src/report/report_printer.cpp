#include "report/report_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>

#include "format/visible_text.h"

namespace sw::report {

namespace {

QFont lineFont(const QString& family, int points, bool bold) {
    // The style hint and fixed pitch guide Qt's choice of a substitute when the family is not
    // installed.
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Takes red from the high byte and blue from the low one: 0x000080 gives (0, 0, 128).
QColor lineColour(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// The height of the step below `line`.
int lineStep(QPrinter& printer, const TReportLine& line, const QString& family) {
    return QFontMetrics(lineFont(family, line.AdvancePoints, line.Bold), &printer).height();
}

// Draws `line` with its top at `y` and gives the height of the step to the next line.
int drawLine(QPainter& painter, QPrinter& printer, const TReportLine& line, const QString& family,
             int x, int y) {
    const QFont font = lineFont(family, line.Points, line.Bold);
    painter.setFont(font);
    painter.setPen(lineColour(line.Colour));
    // drawText places the baseline, not the top, so the ascent is added to bring the top of the
    // text to `y`.
    painter.drawText(x, y + QFontMetrics(font, &printer).ascent(),
                     QString::fromStdU16String(VisibleUtf16(line.Text)));
    return QFontMetrics(lineFont(family, line.AdvancePoints, line.Bold), &printer).height();
}

// Where each page of a laid-out document starts: a line that would cross the bottom of a
// page starts the next one, so no line is cut in two or printed twice.
std::vector<qreal> pageStarts(const QTextDocument& document, qreal pageHeight) {
    std::vector<qreal> starts{0};
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Line positions are relative to their block, so the block's top is added to get a
        // position in the document.
        const qreal blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal top = blockTop + line.y();
            // With a page height of 100, a line at 90 that is 20 high ends at 110, so the next
            // page starts at 90 and later lines are measured from there. The second condition
            // covers a line taller than a page: it already stands at the start, and adding that
            // start again would give an empty page.
            if (top + line.height() - starts.back() > pageHeight && top > starts.back()) {
                starts.push_back(top);
            }
        }
    }
    return starts;
}

}  // namespace

bool PrintReportPage(QPrinter& printer, const TReportPage& page, const QString& family) {
    return PrintReportPages(printer, {page}, family);
}

bool PrintReportPages(QPrinter& printer, const std::vector<TReportPage>& pages,
                      const QString& family) {
    if (pages.empty()) {
        // Nothing to print counts as success, and no print job is started.
        return true;
    }
    printer.setDocName(QString::fromLatin1(pages.front().DocumentName));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (std::size_t n = 0; n < pages.size(); ++n) {
        // A new page is asked for only between pages, so the job does not end with a blank sheet.
        if (n > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const TReportPage& page = pages[n];
        const int x = printer.width() / page.MarginDivisor;
        int y = printer.height() / page.TopDivisor;
        for (const TReportLine& line : page.Lines) {
            y += drawLine(painter, printer, line, family, x, y);
        }
    }
    return painter.end();
}

std::size_t EntryLinesPerPage(QPrinter& printer, const TReportPage& page, const QString& family) {
    // Follows the same path down the page as PrintReportPages: the top margin, then one step for
    // each heading. A change to one must be made in the other.
    int y = printer.height() / page.TopDivisor;
    const std::size_t header = std::min(page.HeaderLines, page.Lines.size());
    for (std::size_t n = 0; n < header; ++n) {
        y += lineStep(printer, page.Lines[n], family);
    }
    // Entries are drawn like the last heading when the page has none yet.
    const TReportLine& entry = page.Lines.size() > header ? page.Lines[header]
                               : header > 0               ? page.Lines[header - 1]
                                                          : TReportLine{};
    // At least 1, because the step is the divisor below.
    const int step = std::max(1, lineStep(printer, entry, family));
    // Rounded down, so a partly fitting line is not counted: 1000 pixels with headings down to 200
    // and a step of 30 give 26. Headings that pass the bottom give 0, which VolumeListReportPages
    // treats as one line.
    return static_cast<std::size_t>(std::max(0, printer.height() - y) / step);
}

bool PrintVolumeList(QPrinter& printer, const std::vector<TVolumeRow>& rows,
                     const QString& oneColumnFamily, const QString& columnsFamily) {
    const TReportPage whole = VolumeListReport(rows);
    const QString& family = whole.Columns == 1 ? oneColumnFamily : columnsFamily;
    return PrintReportPages(
        printer, VolumeListReportPages(rows, EntryLinesPerPage(printer, whole, family)), family);
}

bool PrintTextLines(QPrinter& printer, const QString& documentName,
                    const std::vector<TReportLine>& lines, const QString& family) {
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    int y = 0;
    for (const TReportLine& line : lines) {
        const int height =
            QFontMetrics(lineFont(family, line.AdvancePoints, line.Bold), &printer).height();
        // `y > 0` lets a line taller than the page print at the top instead of leaving an empty
        // page before it.
        if (y > 0 && y + height > printer.height()) {
            printer.newPage();
            y = 0;
        }
        y += drawLine(painter, printer, line, family, 0, y);
    }
    return painter.end();
}

bool PrintTextDocument(QPrinter& printer, const QTextDocument& document, const QString& title) {
    printer.setDocName(title);
    // The margins of one inch measured from the paper's edge, whatever part of it the printer
    // cannot reach.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    const int offsetX = printable.left() - paper.left();
    const int offsetY = printable.top() - paper.top();
    const int inchX = printer.logicalDpiX();
    const int inchY = printer.logicalDpiY();
    const QRect margins(
        QPoint(inchX - offsetX, inchY - offsetY),
        QPoint(printable.width() - inchX + offsetX - 1, printable.height() - inchY + offsetY - 1));
    // The title heads each page and "Page N of M" ends it, a blank line's room between them
    // and the text.
    QFont labels = document.defaultFont();
    const QFontMetrics labelMetrics(labels, &printer);
    const int labelRoom = 2 * labelMetrics.height();
    const QRect area = margins.adjusted(0, labelRoom, 0, -labelRoom);
    if (area.width() <= 0 || area.height() <= 0) {
        return false;
    }
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setDocumentMargin(0);
    copy->setTextWidth(area.width());
    const std::vector<qreal> starts = pageStarts(*copy, area.height());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const qreal end = copy->documentLayout()->documentSize().height();
    for (std::size_t page = 0; page < starts.size(); ++page) {
        if (page > 0) {
            printer.newPage();
        }
        const qreal top = starts[page];
        const qreal bottom = page + 1 < starts.size() ? starts[page + 1] : end;
        painter.save();
        painter.translate(area.left(), area.top() - top);
        // Lines touching the page's edges belong to the pages before and after; a clip one
        // pixel inside keeps them out (clipped text would still be in a PDF file).
        copy->drawContents(&painter, QRectF(0, top + 1, area.width(), bottom - top - 2));
        painter.restore();
        painter.setFont(labels);
        painter.drawText(
            QRect(margins.left(), margins.top(), margins.width(), labelMetrics.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            labelMetrics.elidedText(title, Qt::ElideMiddle, margins.width()));
        painter.drawText(QRect(margins.left(), margins.bottom() - labelMetrics.height() + 1,
                               margins.width(), labelMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(starts.size()));
    }
    return painter.end();
}

}  // namespace sw::report
