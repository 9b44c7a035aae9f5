#pragma once

#include <memory>

#include "ui/controllers/controller.h"

class QPrinter;

namespace sw::ui {

// Printing: the print dialog, then the report of the active page.
class TPrintController : public TController {
public:
    explicit TPrintController(const TShellParts& shell);
    ~TPrintController() override;

    void updateActions() override;

    void actPrintExecute();
    // The active page's report in a preview, printed from there if the user chooses.
    void actPrintPreviewExecute();
    void actPrintAccept();
    void PrintDisketteImageCatalog();
    void PrintCFList();
    void PrintFORTH();
    void PrintRichEdit();

private:
    // The printer chosen last, made at first use; the print dialog starts from it.
    QPrinter& printer();
    // Draws the active page's report on `target`, each report as its own function draws it.
    void printActivePage(QPrinter& target);
    void printCatalog(QPrinter& target);
    void printCardList(QPrinter& target);
    void printForth(QPrinter& target);
    void printText(QPrinter& target);
    // Shows that the printer could not be started when `printed` is false.
    void reportPrinted(bool printed);

    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace sw::ui
