#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

class QAction;
class QLineEdit;
class QTableView;
class QToolBar;
class QAbstractItemModel;
class QObject;

namespace sw::ui {

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The control hint: "short|long"; only the long part reaches the status line.
void SetHint(QObject* control, const QString& hint);

// Read-only fields of the layout: information (left-aligned) and number fields.
QLineEdit* infoField(const char* name, int width);
// A number field: digits only when typed, right-aligned, navy on silver.
QLineEdit* numberField(const char* name, int width);
QLineEdit* textField(const char* name, int width);

// A tool bar of small icon buttons; a null action is a separator.
QToolBar* toolBar(const char* name, std::initializer_list<QAction*> actions);

// A list of text rows under a header, never sorted; `widths` are the least widths of its
// columns and `samples` the widest texts each column holds.
QTableView* columnList(const char* name, QAbstractItemModel* model, const QList<int>& widths,
                       const QStringList& samples);
// Widens the list's columns where its samples need more than they have in the list's font,
// and makes its rows as high as a line of that font.
void FitColumnList(QTableView* list);

// A 17 x 65 sector grid: labels in row 0 and column 0, bytes in hexadecimal and as
// characters. At least `leastWidth` pixels wide.
QTableView* sectorGridView(const char* name, QAbstractItemModel* model, int leastWidth);
// Sizes a sector grid for its font: every cell wide and high enough for its text, and the
// grid wide enough to show all 17 columns without scrolling sideways.
void FitSectorGrid(QTableView* grid);

// The room an item view leaves around a cell's text on each side.
int CellTextMargin(const QTableView* view);

// The busy cursor for the length of a long operation; restored also when it fails.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Setting a field or emptying a view costs layout work; these skip it when nothing changes.
void SetFieldText(QLineEdit* field, const QString& text);
template <typename TextView>
void ClearView(TextView* view) {
    if (!view->document()->isEmpty()) {
        view->clear();
    }
}

}  // namespace sw::ui
