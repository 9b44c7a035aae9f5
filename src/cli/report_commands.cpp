#include "cli/report_commands.h"

#include <filesystem>
#include <functional>

#include "cli/card_commands.h"
#include "cli/command_error.h"
#include "cli/text_edge.h"
#include "files/safe_file_writer.h"
#include "model/catalog.h"
#include "report/report_page.h"

#ifdef SW_PRINT
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>
#include <cstdlib>
#include <optional>

#include "report/report_printer.h"
#endif

namespace sw::cli {

namespace {

#ifdef SW_PRINT
// Whether the PDF file at `path` is whole: a PDF file ends with its "%%EOF" line, which a
// file cut short by a full disk lacks.
bool wholePdf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8) {
        return false;
    }
    file.seek(file.size() - std::min<qint64>(file.size(), 32));
    return file.readAll().trimmed().endsWith("%%EOF");
}

// Draws into a PDF file as the window's print does, in the desktop's fixed font. The file is
// drawn beside its place and moved there only when whole.
void drawPdf(const std::string& path,
             const std::function<bool(QPrinter&, const QString& family)>& draw) {
    // Drawing needs fonts, not a screen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    int argc = 1;
    char name[] = "sectorwise-cli";
    char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        application.emplace(argc, argv);
    }
    ReplaceFileBy(path, [&](const std::string& drawn) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(drawn));
        const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        const bool replacing = std::filesystem::is_regular_file(drawn);
        if (!draw(printer, family) || (replacing && !wholePdf(drawn))) {
            throw CommandError(path +
                               ": the PDF file could not be written whole; nothing was "
                               "changed");
        }
    });
}

void drawPagePdf(const TReportPage& page, const std::string& path) {
    drawPdf(path, [&page](QPrinter& printer, const QString& family) {
        return report::PrintReportPage(printer, page, family);
    });
}

void drawVolumeListPdf(const std::vector<TVolumeRow>& rows, const std::string& path) {
    drawPdf(path, [&rows](QPrinter& printer, const QString& family) {
        return report::PrintVolumeList(printer, rows, family, family);
    });
}
#else
[[noreturn]] void noPdf() {
    throw CommandError("this build of sectorwise-cli draws no PDF files (built without Qt)");
}
void drawPagePdf(const TReportPage&, const std::string&) {
    noPdf();
}
void drawVolumeListPdf(const std::vector<TVolumeRow>&, const std::string&) {
    noPdf();
}
#endif

// The report's lines, or with `pdfPath` the report drawn into that PDF file by `drawPdf`.
int showReport(const TReportPage& page, const std::string& pdfPath,
               const std::function<void()>& drawPdf, std::ostream& out) {
    if (!pdfPath.empty()) {
        drawPdf();
        out << "report drawn into " << pdfPath << "\n";
        return 0;
    }
    for (const TReportLine& line : page.Lines) {
        out << VisibleUtf8(line.Text) << "\n";
    }
    return 0;
}

}  // namespace

void AddReportCommands(CLI::App& app, TReportArguments& a, std::function<int()>& command,
                       std::ostream& out, std::ostream& err) {
    CLI::App* report = app.add_subcommand("report", "Show or draw a printed report");
    report->require_subcommand(1);

    CLI::App* catalog = report->add_subcommand("catalog", "The printed catalog of a diskette");
    catalog->add_option("IMAGE", a.Source, "Diskette image file")->required();
    catalog->add_option("--pdf", a.PdfPath, "Draw the page into this PDF file");
    catalog->callback([&] {
        command = [&] {
            if (!a.PdfPath.empty()) {
                RefuseOutputOverInput(a.PdfPath, a.Source);
            }
            const TTIDisk disk = LoadDiskette(a.Source);
            const TReportPage page = DisketteCatalogReport(disk.Info, MakeCatalogRows(disk));
            return showReport(
                page, a.PdfPath, [&] { drawPagePdf(page, a.PdfPath); }, out);
        };
    });

    CLI::App* volumes = report->add_subcommand("volumes", "The printed volume list of a card");
    volumes->add_option("CARD", a.Source, "Card device or card image file")->required();
    volumes->add_option("--pdf", a.PdfPath, "Draw the page into this PDF file");
    volumes->callback([&] {
        command = [&] {
            if (!a.PdfPath.empty()) {
                RefuseOutputOverInput(a.PdfPath, a.Source);
            }
            const std::vector<TVolumeRow> rows = ListCardVolumes(a.Source, err);
            return showReport(
                VolumeListReport(rows), a.PdfPath, [&] { drawVolumeListPdf(rows, a.PdfPath); },
                out);
        };
    });
}

}  // namespace sw::cli
