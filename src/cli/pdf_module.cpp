// The command line's PDF writer, opened on demand (see pdf_module.h).
#include "cli/pdf_module.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "files/safe_file_writer.h"
#include "report/report_printer.h"

namespace {

// Whether the PDF file at `path` is whole: a PDF file ends with its "%%EOF" line, which a
// file cut short by a full disk lacks.
bool wholePdf(const std::string& path) {
    // A file under 8 bytes is refused unread. Otherwise only the last 32 bytes are read, from
    // offset 968 of a 1000-byte file or from 0 when there are fewer than 32, and the final line
    // break is trimmed before the comparison.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8) {
        return false;
    }
    file.seek(file.size() - std::min<qint64>(file.size(), 32));
    return file.readAll().trimmed().endsWith("%%EOF");
}

bool drawPdf(const std::string& path,
             const std::function<bool(QPrinter&, const QString& family)>& draw,
             std::string& error) {
    // Drawing needs fonts, not a screen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        // Must be set before the application object is built, which reads it; a platform the user
        // chose is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // Qt keeps using argc and argv, so they are declared before the application and outlive it.
    int argc = 1;
    char name[] = "sectorwise-cli";
    char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> application;
    // An application that already runs in the process is used; otherwise one is made for this call
    // and destroyed on return.
    if (QCoreApplication::instance() == nullptr) {
        application.emplace(argc, argv);
    }
    try {
        sw::ReplaceFileBy(path, [&](const std::string& drawn) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(drawn));
            const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
            // Taken before drawing: a target that is not yet a regular file, such as a device, is
            // not read back for its end marker afterwards.
            const bool replacing = std::filesystem::is_regular_file(drawn);
            // Throwing tells ReplaceFileBy that the drawing failed; the catch below turns it into
            // false and a text in error.
            if (!draw(printer, family) || (replacing && !wholePdf(drawn))) {
                throw std::runtime_error(path +
                                         ": the PDF file could not be written whole; nothing "
                                         "was changed");
            }
        });
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace

// C linkage and default visibility give a plain, exported name that can be looked up in the opened
// module.
extern "C" __attribute__((visibility("default"))) bool SwDrawPagePdf(const sw::TReportPage& page,
                                                                     const std::string& path,
                                                                     std::string& error) {
    return drawPdf(
        path,
        [&page](QPrinter& printer, const QString& family) {
            return sw::report::PrintReportPage(printer, page, family);
        },
        error);
}

extern "C" __attribute__((visibility("default"))) bool SwDrawVolumeListPdf(
    const std::vector<sw::TVolumeRow>& rows, const std::string& path, std::string& error) {
    return drawPdf(
        path,
        [&rows](QPrinter& printer, const QString& family) {
            // The one fixed-width family serves for both font arguments.
            return sw::report::PrintVolumeList(printer, rows, family, family);
        },
        error);
}
