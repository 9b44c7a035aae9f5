// Printing: the print dialog and the report of the active page.
#include "ui/controllers/print_controller.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>

#include "ui/pages/card_page.h"
#include "ui/pages/file_page.h"
#include "ui/pages/formatted_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"

namespace sw::ui {

TPrintController::TPrintController(const TShellParts& shell) : TController(shell) {
    onTriggered(TActionId::Print, &TPrintController::actPrintExecute);
    onTriggered(TActionId::PrintPreview, &TPrintController::actPrintPreviewExecute);
}

TPrintController::~TPrintController() = default;

// The File page has nothing to print, nor the Sector page before a sector is shown.
void TPrintController::updateActions() {
    QWidget* page = pagesTI->currentWidget();
    const bool printable =
        page != m_filePage && (page != m_sectorPage || m_sectorPage->sectorShown());
    action(TActionId::Print)->setEnabled(printable);
    action(TActionId::PrintPreview)->setEnabled(printable);
}

QPrinter& TPrintController::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void TPrintController::actPrintExecute() {
    if (dialogs().print(window(), printer())) {
        actPrintAccept();
    }
}

// The pages as they would print, drawn again whenever the preview asks (a zoom, another
// paper size); Print in the preview prints them.
void TPrintController::actPrintPreviewExecute() {
    QPrintPreviewDialog preview(&printer(), window());
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    // Qt's own size folds the preview's tool bar and shows the page small: it takes the
    // window's size instead.
    preview.resize(window()->size());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { printActivePage(*target); });
    dialogs().runModal(preview);
}

void TPrintController::actPrintAccept() {
    printActivePage(printer());
}

// Exactly one report for the active page. The File page has nothing to print: the action is
// disabled there.
void TPrintController::printActivePage(QPrinter& target) {
    QWidget* page = pagesTI->currentWidget();
    if (page == m_cardPage) {
        printCardList(target);
    } else if (page == m_sectorPage) {
        reportPrinted(m_sectorPage->PrintSector(target, m_shell.FixedFontFamily()));
    } else if (page == m_imagePage) {
        printCatalog(target);
    } else if (page == m_formattedPage) {
        if (m_formattedPage->forthShown()) {
            printForth(target);
        } else {
            printText(target);
        }
    }
}

void TPrintController::printCatalog(QPrinter& target) {
    reportPrinted(m_imagePage->PrintDisketteImageCatalog(target, CurrentDisk.Info));
}

void TPrintController::printCardList(QPrinter& target) {
    reportPrinted(m_cardPage->PrintCFList(target, m_shell.FixedFontFamily()));
}

void TPrintController::printForth(QPrinter& target) {
    reportPrinted(m_formattedPage->PrintFORTH(target, m_imagePage->diskNameBytes()));
}

void TPrintController::printText(QPrinter& target) {
    reportPrinted(m_formattedPage->PrintRichEdit(target));
}

void TPrintController::PrintDisketteImageCatalog() {
    printCatalog(printer());
}

void TPrintController::PrintCFList() {
    printCardList(printer());
}

void TPrintController::PrintFORTH() {
    printForth(printer());
}

void TPrintController::PrintRichEdit() {
    printText(printer());
}

void TPrintController::reportPrinted(bool printed) {
    if (!printed) {
        dialogs().error(window(), kMessageTitle,
                        QStringLiteral("The printer could not be started. Nothing was printed."));
    }
}

}  // namespace sw::ui
