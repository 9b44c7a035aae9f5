#pragma once

#include <QString>
#include <vector>

class QCheckBox;
class QMenuBar;
class QTabWidget;

namespace sw::ui {

class TActionTable;
class TOpenController;

// One page of the window: its object name, its caption with the View menu's mnemonic, its
// hint. The tab shows the caption without the mnemonic.
struct TPageRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// The pages in the tabs' order.
const std::vector<TPageRow>& PageRows();
QString PageCaption(const TPageRow& page);

// The menu bar: the table's actions under File, Edit, View, Card and Help, with File > Open
// Recent (filled by `open`), a View entry a page (Alt+1 on) and the Directory Tree toggle
// beside its check box.
void BuildMenuBar(QMenuBar* bar, const TActionTable& actions, QTabWidget* pages,
                  QCheckBox* directoryTree, TOpenController& open);

}  // namespace sw::ui
