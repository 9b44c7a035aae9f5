#pragma once

#include <QKeySequence>
#include <QList>
#include <QStyle>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace sw::ui {

// Every action of the window, by what it does.
enum class TActionId {
    NewImage,
    TIImageOpen,
    TIFileOpen,
    OpenCardImage,
    ImportBasic,
    AddFiles,
    DisplayFile,
    ExtractFile,
    ExtractAll,
    NewArchive,
    NewFolder,
    CloseArchive,
    SaveImageAs,
    CloseSource,
    SaveAs,
    ExportBasic,
    Print,
    PrintPreview,
    Exit,
    Undo,
    Redo,
    CopyFiles,
    CutFiles,
    PasteFiles,
    DeleteFiles,
    RenameFile,
    ProtectFile,
    LabelDiskette,
    ProtectDiskette,
    CheckDiskette,
    RepairDiskette,
    Find,
    FindNext,
    FormatFont,
    NextPage,
    PreviousPage,
    FormatBASIC,
    FormatDV80,
    FormatCompanion,
    FormatFORTH,
    NarrowList,
    GotoTISector,
    GotoForthScreen,
    WideSectorRows,
    DirectoryTree,
    GotoCFVolume,
    OpenCFVolume,
    CFtoPC,
    PCtoCF,
    FormatCFVol,
    FormatAllVols,
    CSVReport,
    HelpContents,
    About,
};
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(TActionId::About) + 1;

enum class TMenu { None, File, Edit, View, Card, Help };
enum class TToolBar { None, File, Format, Help };

// How an action's keys reach it: bound for the whole window; bound only where the widget
// holding it has the focus (the catalog's Delete and F2); or shown only (a key another action
// binds); none for an action without keys.
enum class TKeyScope { None, Window, Widget, Shown };

// One row of the action table: the object name (which the tests and the settings know), the
// caption, the hint ("Short|Long": the status line shows the long part), the keys, the image,
// its places in the menus (in the table's order, a separator before it where `MenuBreak`) and
// in a tool bar of the tool strip (by `BarPlace`, a separator before it where `BarBreak`).
struct TActionRow {
    TActionId Id;
    const char* Name;
    const char* Category;
    const char* Caption;
    const char* Hint;
    QList<QKeySequence> Keys;
    TKeyScope Scope;
    const char* ThemeIcon;  // nullptr: no image
    QStyle::StandardPixmap Fallback;
    const char* Badge;
    TMenu Menu;
    bool MenuBreak;
    TMenu AlsoIn;  // a second menu that lists it
    TToolBar Bar;
    int BarPlace;
    bool BarBreak;
    bool Checkable;
    bool StartsEnabled;
};

// The window's actions, made once from the table and reached by id; menus and tool bars are
// made from the same rows.
class TActionTable {
public:
    // The actions, children of `window`, which also holds the window-wide keys.
    explicit TActionTable(QWidget* window);

    static const std::vector<TActionRow>& rows();

    QAction* operator[](TActionId id) const { return m_actions[static_cast<std::size_t>(id)]; }
    // The action of that object name; null for none.
    QAction* named(const QString& name) const;

    // Adds the actions of `menu` in the table's order; `after` runs after each one added, so
    // that the shell can put its own entries (a submenu, a toggle) in their places.
    void fillMenu(QMenu* menu, TMenu which,
                  const std::function<void(TActionId)>& after = nullptr) const;
    // The tool strip's bar `which`, named `name`.
    QToolBar* toolBar(TToolBar which, const char* name) const;

private:
    std::array<QAction*, kActionCount> m_actions{};
};

// The part of a hint after its first "|", or the whole hint when it has none.
QString LongHint(const QString& hint);

}  // namespace sw::ui
