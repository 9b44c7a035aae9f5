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
    void actPrintAccept();
    void PrintDisketteImageCatalog();
    void PrintCFList();
    void PrintFORTH();
    void PrintRichEdit();

private:
    // Shows that the printer could not be started when `printed` is false.
    void reportPrinted(bool printed);

    // The printer chosen last; the print dialog starts from it.
    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace sw::ui
