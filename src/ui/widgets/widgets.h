#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

class QAction;
class QAbstractItemView;
class QMenu;
class QLayout;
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

// A whole number typed into a field; text that is none throws an error naming it.
int ReadNumber(const QString& text, int base = 10);

// An up and a down arrow button stacked, as beside a number field; each click runs its
// handler.
QLayout* upDownButtons(const char* upName, const char* downName, const QString& hint,
                       const std::function<void()>& up, const std::function<void()>& down);

// Sector bytes as a raw text view shows them: a byte 0 adds nothing, every other byte is the
// character of its code, a control byte its control picture (so that a line end in the
// sector does not break the run of text).
QString RawSectorText(std::span<const std::uint8_t> bytes);

// A tool bar of small icon buttons; a null action is a separator.
QToolBar* toolBar(const char* name, const QList<QAction*>& actions);
// Adds `action` to the end of the tool bar, its button reached by Tab as the others are.
void addToToolBar(QToolBar* bar, QAction* action);

// The menu a right click or the Menu key opens on the view's rows: `actions` in order, a null
// one a separator. The menu pops up without blocking, at the pointer or, from the keyboard,
// at the current row.
QMenu* rowMenu(QAbstractItemView* view, const char* name, const QList<QAction*>& actions);

// A list of text rows under a header, never sorted; `widths` are the least widths of its
// columns and `samples` the widest texts each column holds.
QTableView* columnList(const char* name, QAbstractItemModel* model, const QList<int>& widths,
                       const QStringList& samples);
// Widens the list's columns where its samples need more than they have in the list's font,
// and makes its rows as high as a line of that font. Yields the width the columns take.
int FitColumnList(QTableView* list);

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
