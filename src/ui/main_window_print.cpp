// The main window's printing: the print dialog and the report of the active page.
#include <QFontComboBox>
#include <QPrinter>
#include <QTabWidget>

#include "ui/card_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/sector_page.h"

namespace sw::ui {

void TfrmMain::actPrintExecute() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    if (m_options.Dialogs->print(this, *m_printer)) {
        actPrintAccept();
    }
}

// Exactly one report for the active page. The File page has nothing to print: the action is
// disabled there.
void TfrmMain::actPrintAccept() {
    QWidget* page = pagesTI->currentWidget();
    if (page == m_cardPage) {
        PrintCFList();
    } else if (page == m_sectorPage) {
        reportPrinted(m_sectorPage->PrintSector(*m_printer, cbFonts->currentFont().family()));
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

void TfrmMain::PrintDisketteImageCatalog() {
    reportPrinted(m_imagePage->PrintDisketteImageCatalog(*m_printer, CurrentDisk.Info));
}

void TfrmMain::PrintCFList() {
    reportPrinted(m_cardPage->PrintCFList(*m_printer, cbFonts->currentFont().family()));
}

void TfrmMain::PrintFORTH() {
    reportPrinted(m_formattedPage->PrintFORTH(*m_printer, m_imagePage->diskNameBytes()));
}

void TfrmMain::PrintRichEdit() {
    reportPrinted(m_formattedPage->PrintRichEdit(*m_printer));
}

void TfrmMain::reportPrinted(bool printed) {
    if (!printed) {
        m_options.Dialogs->error(
            this, kMessageTitle,
            QStringLiteral("The printer could not be started. Nothing was printed."));
    }
}

}  // namespace sw::ui
