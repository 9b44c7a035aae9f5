/*
 * Registers the "report" command and its two subcommands, and prints a report's lines or has it
 * drawn into a PDF file. Parsing only stores the chosen work in `command`; the report is built
 * when the caller runs that function. Without a PDF path the lines go to `out` and the PDF module
 * is never opened. With one, the module is loaded at run time, its entry point looked up by name,
 * and any failure thrown as a CommandError.
 */
#include "cli/report_commands.h"

#include <filesystem>
#include <functional>

#include "cli/card_commands.h"
#include "cli/command_error.h"
#include "cli/text_edge.h"
#include "files/safe_file_writer.h"
#include "model/catalog.h"
#include "report/report_page.h"

#include <dlfcn.h>
#include <unistd.h>

#include "cli/pdf_module.h"

namespace sw::cli {

namespace {

// The PDF writer module: beside the program in the build tree, in the library folder once
// installed. Opened once, kept open.
void* pdfModule() {
    // The initializer runs once and does not throw, so a failed search is remembered as null and
    // not tried again. The handle is never closed, which keeps the function pointers taken from it
    // valid.
    static void* module = [] {
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe", error);
        const std::filesystem::path folder = program.parent_path();
        for (const std::filesystem::path& candidate :
             {folder / SW_PDF_MODULE, folder / SW_PDF_MODULE_INSTALLED / SW_PDF_MODULE}) {
            // RTLD_NOW resolves the module's functions here, so one with a missing dependency
            // fails at this point and the next candidate is tried.
            if (void* opened = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return opened;
            }
        }
        return static_cast<void*>(nullptr);
    }();
    // Tested outside the initializer, so every call after a failed search throws, not just the
    // first.
    if (module == nullptr) {
        throw CommandError(std::string("drawing PDF files needs ") + SW_PDF_MODULE +
                           ", which is not installed beside sectorwise-cli (it comes with the "
                           "window program's build); the report's text lines need nothing more");
    }
    return module;
}

template <typename Function>
Function* pdfFunction(const char* name) {
    void* found = ::dlsym(pdfModule(), name);
    if (found == nullptr) {
        throw CommandError(std::string(SW_PDF_MODULE) + " lacks " + name);
    }
    // The lookup checks only the name: `Function` must be the type declared for that name in
    // pdf_module.h, or the call is undefined.
    return reinterpret_cast<Function*>(found);
}

void drawPagePdf(const TReportPage& page, const std::string& path) {
    std::string error;
    if (!pdfFunction<TDrawPagePdf>(kDrawPagePdf)(page, path, error)) {
        throw CommandError(error);
    }
}

void drawVolumeListPdf(const std::vector<TVolumeRow>& rows, const std::string& path) {
    std::string error;
    if (!pdfFunction<TDrawVolumeListPdf>(kDrawVolumeListPdf)(rows, path, error)) {
        throw CommandError(error);
    }
}

// The report's lines, or with `pdfPath` the report drawn into that PDF file by `drawPdf`.
int showReport(const TReportPage& page, const std::string& pdfPath,
               const std::function<void()>& drawPdf, std::ostream& out) {
    if (!pdfPath.empty()) {
        // A failed drawing throws, so the line below is printed only once the file is in place.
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
    // Exactly one subcommand must be given, which lets both bind the same fields of `a`.
    report->require_subcommand(1);

    CLI::App* catalog = report->add_subcommand("catalog", "The printed catalog of a diskette");
    catalog->add_option("IMAGE", a.Source, "Diskette image file")->required();
    catalog->add_option("--pdf", a.PdfPath, "Draw the page into this PDF file");
    catalog->callback([&] {
        // Holds references to `a`, `out` and `err`, which must outlive the stored function.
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
            // The PDF is drawn from the rows themselves; the page made here serves only the text
            // lines.
            return showReport(
                VolumeListReport(rows), a.PdfPath, [&] { drawVolumeListPdf(rows, a.PdfPath); },
                out);
        };
    });
}

}  // namespace sw::cli
