#pragma once

#include <QString>

#include "ui/controllers/controller.h"

namespace sw::ui {

// How the current file and diskette are viewed: the formatters and their font, saving the
// formatted text, going to a sector or a FORTH screen, finding text, stepping through the pages.
class TViewController : public TController {
public:
    explicit TViewController(const TShellParts& shell);

    void updateActions() override;

    // The next or previous page, the focus on its first control.
    void stepPage(int direction);
    // Finds text where the active page has some: the formatted text or FORTH screen, or a file
    // name in the catalog. `ask` asks for the text; otherwise the last one is found again, from
    // after the place found last.
    void find(bool ask);
    // Saves the BASIC program shown as text that tokenises back to the same program.
    void actExportBasicExecute();
    // Asks a FORTH screen's number and lists it: of the FORTH diskette, or of the block file
    // whose sectors are shown.
    void actGotoForthScreenExecute();

private:
    QString m_findText;
};

}  // namespace sw::ui
