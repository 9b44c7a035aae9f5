#pragma once

#include <QList>
#include <QString>
#include <vector>

class QAction;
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

// What a right click or the Menu key offers on the catalog's rows and on the card's volume
// rows, a null action a separator: the same actions as the menu bar's, enabled as there.
QList<QAction*> CatalogRowActions(const TActionTable& actions);
QList<QAction*> VolumeRowActions(const TActionTable& actions);

}  // namespace sw::ui
