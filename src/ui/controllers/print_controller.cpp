// Printing: the print dialog and the report of the active page.
#include "ui/controllers/print_controller.h"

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
}

TPrintController::~TPrintController() = default;

// The File page has nothing to print, nor the Sector page before a sector is shown.
void TPrintController::updateActions() {
    QWidget* page = pagesTI->currentWidget();
    action(TActionId::Print)
        ->setEnabled(page != m_filePage && (page != m_sectorPage || m_sectorPage->sectorShown()));
}

void TPrintController::actPrintExecute() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    if (dialogs().print(window(), *m_printer)) {
        actPrintAccept();
    }
}

// Exactly one report for the active page. The File page has nothing to print: the action is
// disabled there.
void TPrintController::actPrintAccept() {
    QWidget* page = pagesTI->currentWidget();
    if (page == m_cardPage) {
        PrintCFList();
    } else if (page == m_sectorPage) {
        reportPrinted(m_sectorPage->PrintSector(*m_printer, m_shell.FixedFontFamily()));
    } else if (page == m_imagePage) {
        PrintDisketteImageCatalog();
    } else if (page == m_formattedPage) {
        if (m_formattedPage->forthShown()) {
            PrintFORTH();
        } else {
            PrintRichEdit();
        }
    }
}

void TPrintController::PrintDisketteImageCatalog() {
    reportPrinted(m_imagePage->PrintDisketteImageCatalog(*m_printer, CurrentDisk.Info));
}

void TPrintController::PrintCFList() {
    reportPrinted(m_cardPage->PrintCFList(*m_printer, m_shell.FixedFontFamily()));
}

void TPrintController::PrintFORTH() {
    reportPrinted(m_formattedPage->PrintFORTH(*m_printer, m_imagePage->diskNameBytes()));
}

void TPrintController::PrintRichEdit() {
    reportPrinted(m_formattedPage->PrintRichEdit(*m_printer));
}

void TPrintController::reportPrinted(bool printed) {
    if (!printed) {
        dialogs().error(window(), kMessageTitle,
                        QStringLiteral("The printer could not be started. Nothing was printed."));
    }
}

}  // namespace sw::ui
