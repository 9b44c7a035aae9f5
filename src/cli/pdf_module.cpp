// The command line's PDF writer, opened on demand (see pdf_module.h).
#include "cli/pdf_module.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryFile>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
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
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    int argc = 1;
    char name[] = "sectorwise-cli";
    char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        application.emplace(argc, argv);
    }
    const auto drawInto = [&](const std::string& drawn) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(drawn));
        const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        if (!draw(printer, family) || !wholePdf(drawn)) {
            throw std::runtime_error(path +
                                     ": the PDF file could not be written whole; nothing "
                                     "was changed");
        }
    };
    try {
        std::error_code ignored;
        const auto kind = std::filesystem::status(path, ignored).type();
        if (kind != std::filesystem::file_type::not_found &&
            kind != std::filesystem::file_type::regular &&
            kind != std::filesystem::file_type::directory) {
            // A device or pipe takes the PDF only once it is whole, through a writer that
            // reports every failed write (the printer's own writes report none).
            QTemporaryFile drawn;
            if (!drawn.open()) {
                throw std::runtime_error(path + ": no temporary file to draw the PDF into");
            }
            drawn.close();
            drawInto(drawn.fileName().toStdString());
            drawn.open();
            const QByteArray bytes = drawn.readAll();
            sw::WriteFileReplacing(
                path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
            return true;
        }
        sw::ReplaceFileBy(path, drawInto);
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
