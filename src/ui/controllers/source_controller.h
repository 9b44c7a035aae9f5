#pragma once

#include "ui/controllers/controller.h"
#include "ui/widgets/source_tabs.h"

namespace sw::ui {

class TEditController;
class TOpenController;

// Several sources open at once, a tab each: choosing a tab shows its source again (the
// diskette read anew, its edit history kept), closing one forgets it and shows a neighbour.
class TSourceController : public TController {
public:
    TSourceController(const TShellParts& shell, TOpenController& open, TEditController& edit);

    void updateActions() override;

    // Shows `source` as it was opened.
    void open(const TSource& source);
    // Closes the tab at `index` and its edit history; the pages show the tab now current, or
    // nothing when none is left.
    void close(int index);

private:
    TOpenController& m_open;
    TEditController& m_edit;
};

}  // namespace sw::ui
