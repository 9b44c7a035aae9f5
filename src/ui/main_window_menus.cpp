// The menu bar: every action of the tool strip and of the pages under File, Edit, View, Card
// and Help, with their shortcuts; page switching; finding text; recently opened files.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "app/app_info.h"
#include "model/io_error.h"
#include "ui/card_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"

namespace sw::ui {

namespace {

// With ten entries at most, the digits 1 to 9 and 0 are enough to give each one its own key in the
// menu.
constexpr int kMostRecentFiles = 10;
// Both keys are written and read inside the settings section that readRecentFiles() opens.
const QString kRecentFilesKey = QStringLiteral("frmMain.RecentFiles");
const QString kLastCardImageKey = QStringLiteral("frmMain.LastCardImage");

// A recent file is kept as its kind, a bar and its path.
QString recentEntry(TRecentKind kind, const QString& path) {
    // The kind is stored as its number, so changing the values of TRecentKind would give entries
    // already saved another meaning.
    return QString::number(static_cast<int>(kind)) + QLatin1Char('|') + path;
}

}  // namespace

// Makes the four actions that belong to the menus alone, then fills the menus, taking the other
// actions by name. The tabs and the directory tree check box must exist by now: the View menu
// counts the former and copies the state of the latter.
void TfrmMain::createMenus() {
    auto* findAction = new QAction(QStringLiteral("&Find..."), this);
    findAction->setObjectName(QStringLiteral("actFind"));
    findAction->setShortcut(QKeySequence::Find);
    auto* findNext = new QAction(QStringLiteral("Find &Next"), this);
    findNext->setObjectName(QStringLiteral("actFindNext"));
    findNext->setShortcut(QKeySequence::FindNext);
    auto* nextPage = new QAction(QStringLiteral("&Next Page"), this);
    nextPage->setObjectName(QStringLiteral("actNextPage"));
    nextPage->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    auto* previousPage = new QAction(QStringLiteral("&Previous Page"), this);
    previousPage->setObjectName(QStringLiteral("actPreviousPage"));
    // Qt reports Tab pressed with Shift as Backtab, so the second shortcut has to name that key;
    // Ctrl+Shift+Tab would not match as plain Tab.
    previousPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    for (QAction* act : {findAction, findNext, nextPage, previousPage}) {
        act->setShortcutContext(Qt::WindowShortcut);
        // The object name is the key, so it has to be set before this loop.
        m_actions.insert(act->objectName(), act);
    }
    connect(findAction, &QAction::triggered, this, [this] { runGuarded([this] { find(true); }); });
    connect(findNext, &QAction::triggered, this, [this] { runGuarded([this] { find(false); }); });
    connect(nextPage, &QAction::triggered, this, [this] { stepPage(+1); });
    connect(previousPage, &QAction::triggered, this, [this] { stepPage(-1); });

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuMain"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    file->addAction(action("actNewImage"));
    file->addAction(action("actTIImageOpen"));
    file->addAction(action("actTIFileOpen"));
    m_recentMenu = file->addMenu(QStringLiteral("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("menuRecent"));
    file->addAction(action("actOpenCardImage"));
    file->addSeparator();
    file->addAction(action("actDisplayFile"));
    file->addAction(action("actExtractFile"));
    file->addAction(action("actExtractAll"));
    file->addAction(action("actSaveImageAs"));
    file->addAction(action("actSaveAs"));
    file->addSeparator();
    file->addAction(action("actPrint"));
    file->addSeparator();
    file->addAction(action("actExit"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    edit->addAction(action("actUndo"));
    edit->addAction(action("actRedo"));
    edit->addSeparator();
    edit->addAction(action("actDeleteFiles"));
    edit->addAction(action("actRenameFile"));
    edit->addAction(action("actProtectFile"));
    edit->addSeparator();
    edit->addAction(action("actCheckDiskette"));
    edit->addAction(action("actRepairDiskette"));
    edit->addSeparator();
    edit->addAction(findAction);
    edit->addAction(findNext);
    edit->addSeparator();
    edit->addAction(action("actFormatFont"));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("menuView"));
    // The captions stand in the order in which createPages() adds the tabs. The loop stops at the
    // shorter of the two, so a page without a caption here gets no menu entry and no shortcut.
    static const char* const kPageCaptions[] = {"&Image", "&Sector",      "F&ormatted",
                                                "Fi&le",  "C&F7 volumes", "Colle&ction"};
    for (int page = 0; page < pagesTI->count() && page < static_cast<int>(std::size(kPageCaptions));
         ++page) {
        QAction* show = view->addAction(QString::fromLatin1(kPageCaptions[page]));
        // The digit keys follow each other in Qt's key codes, so page 3, the File page, gets Key_1
        // + 3, which is Alt+4. This holds for nine pages at most, as the code after Key_9 is no
        // digit.
        show->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + page)));
        connect(show, &QAction::triggered, this, [this, page] { pagesTI->setCurrentIndex(page); });
    }
    view->addAction(nextPage);
    view->addAction(previousPage);
    view->addSeparator();
    for (const char* name : {"actFormatBASIC", "actFormatDV80", "actFormatCompanion",
                             "actFormatFORTH", "actNarrowList"}) {
        view->addAction(action(name));
    }
    view->addSeparator();
    view->addAction(action("actGotoTISector"));
    QAction* tree = view->addAction(QStringLiteral("Directory &Tree"));
    tree->setCheckable(true);
    // The state is copied before the two are connected. After that each one sets the other, and
    // this ends by itself because toggled is sent only when the state really changes.
    tree->setChecked(ckShowDirTree->isChecked());
    connect(tree, &QAction::toggled, ckShowDirTree, &QCheckBox::setChecked);
    connect(ckShowDirTree, &QCheckBox::toggled, tree, &QAction::setChecked);

    QMenu* card = bar->addMenu(QStringLiteral("&Card"));
    card->setObjectName(QStringLiteral("menuCard"));
    // The type is spelled out because it cannot be deduced from a list that mixes strings with
    // nullptr. A nullptr stands for a separator.
    for (const char* name : std::initializer_list<const char*>{
             "actOpenCardImage", "actGotoCFVolume", nullptr, "actCFtoPC", "actPCtoCF",
             "actFormatCFVol", "actFormatAllVols", nullptr, "actCSVReport"}) {
        if (name == nullptr) {
            card->addSeparator();
        } else {
            card->addAction(action(name));
        }
    }

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    help->addAction(action("HelpContents"));
    help->addAction(action("actAbout"));
    // The list has to be read before the menu is built from it, and m_recentMenu was made above.
    readRecentFiles();
    rebuildRecentMenu();
}

// Goes one page on or back, round the ends. Adding count keeps the sum from going negative: with
// six pages, back from page 0 gives (0 - 1 + 6) % 6 = 5, and on from page 5 gives 12 % 6 = 0.
// There must be at least one page, or the remainder would divide by zero.
void TfrmMain::stepPage(int direction) {
    const int count = pagesTI->count();
    pagesTI->setCurrentIndex((pagesTI->currentIndex() + direction + count) % count);
    pagesTI->currentWidget()->setFocus();
    // Focus then moves on to the first widget inside the page. The ancestor check keeps it from
    // leaving a page that has no widgets of its own in the chain.
    if (QWidget* first = pagesTI->currentWidget()->nextInFocusChain();
        first != nullptr && pagesTI->currentWidget()->isAncestorOf(first)) {
        first->setFocus(Qt::TabFocusReason);
    }
}

// Finds text where the active page has some: the formatted text or FORTH screen, or a file
// name in the catalog. `ask` asks for the text; otherwise the last one is found again, from
// after the place found last.
void TfrmMain::find(bool ask) {
    // Find Next also asks when nothing has been looked for yet.
    if (ask || m_findText.isEmpty()) {
        const QString text = m_options.Dialogs->inputText(this, QStringLiteral("Find"),
                                                          QStringLiteral("Find: "), m_findText);
        // An empty answer ends the search and leaves the last text as it was.
        if (text.isEmpty()) {
            return;
        }
        m_findText = text;
    }
    // The image page looks through its catalog for the text as TI bytes; with any other page
    // active the search goes to the formatted page.
    const bool found = pagesTI->currentWidget() == m_imagePage
                           ? m_imagePage->findFile(TIBytes(m_findText))
                           : m_formattedPage->findText(m_findText);
    if (!found) {
        Tellem(true, QStringLiteral("Not found: ") + m_findText);
    }
}

// The list lives in the window and goes to the settings file with the rest of the settings,
// when the window closes: opening a file writes nothing.
void TfrmMain::rememberFile(TRecentKind kind, const QString& path) {
    // An absolute path makes the same file give the same entry however it was named, and keeps the
    // entry valid when the working directory changes.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString entry = recentEntry(kind, absolute);
    // Removing before adding moves a file opened again to the front instead of listing it twice.
    // The kind is part of the entry, so one path opened as two kinds counts as two. A new file in
    // a full list makes eleven entries, and the loop drops the oldest.
    m_recentFiles.removeAll(entry);
    m_recentFiles.prepend(entry);
    while (m_recentFiles.size() > kMostRecentFiles) {
        m_recentFiles.removeLast();
    }
    // Kept apart from the list, so the last card image is still known after ten other files have
    // pushed it out.
    if (kind == TRecentKind::CardImage) {
        m_lastCardImage = absolute;
    }
    // The menu is made anew once the work at hand is done: the entry that opened this file
    // may be the one running now.
    QTimer::singleShot(0, this, &TfrmMain::rebuildRecentMenu);
}

// Keys not yet in the file give an empty list and an empty path.
void TfrmMain::readRecentFiles() {
    QSettings ini(m_options.SettingsFile, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    m_recentFiles = ini.value(kRecentFilesKey).toStringList();
    m_lastCardImage = ini.value(kLastCardImageKey).toString();
}

// Opens no group itself: the caller must have the section of readRecentFiles() open, or the values
// will not be found at the next start.
void TfrmMain::writeRecentFiles(QSettings& ini) const {
    ini.setValue(kRecentFilesKey, m_recentFiles);
    ini.setValue(kLastCardImageKey, m_lastCardImage);
}

void TfrmMain::rebuildRecentMenu() {
    // This deletes the actions the menu owns, which is why rememberFile() puts off the call.
    m_recentMenu->clear();
    int number = 0;
    for (const QString& entry : m_recentFiles) {
        // Only the first bar divides the entry, so a path may hold bars: "1|/a|b" gives kind 1 and
        // path "/a|b". An entry without a bar is skipped and takes no number.
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            continue;
        }
        const auto kind = static_cast<TRecentKind>(entry.left(bar).toInt());
        const QString path = entry.mid(bar + 1);
        ++number;
        // The tenth entry gets the digit 0, as 10 % 10 is 0. The file name is put in last, so a
        // "%1" within it is left alone.
        QAction* open = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(number % 10).arg(QFileInfo(path).fileName()));
        open->setStatusTip(path);
        open->setProperty("path", path);
        // The kind and path are copied into the handler, because opening the file can reorder
        // m_recentFiles while it runs.
        connect(open, &QAction::triggered, this,
                [this, kind, path] { runGuarded([this, kind, path] { openRecent(kind, path); }); });
    }
    m_recentMenu->setEnabled(number > 0);
}

void TfrmMain::openRecent(TRecentKind kind, const QString& path) {
    // A file that has gone is reported, and its entry stays in the list, so it works again if the
    // file comes back.
    if (!QFileInfo::exists(path)) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("%1 is no longer there.").arg(path));
        return;
    }
    // A number from the settings file that matches none of the three kinds opens nothing.
    switch (kind) {
        case TRecentKind::Diskette:
            DisplayTIDisketteImageFile(path);
            break;
        case TRecentKind::TIFile:
            actTIFileOpenAccept(path);
            break;
        case TRecentKind::CardImage:
            pagesTI->setCurrentWidget(m_cardPage);
            m_cardPage->openCardImage(path);
            break;
    }
}

// The card image opened last is listed again the first time the card page shows, unless a
// card was chosen by then.
void TfrmMain::reopenLastCardImage() {
    if (m_cardPage->cardSelected()) {
        return;
    }
    // A copy, because opening a card image can lead to rememberFile(), which assigns
    // m_lastCardImage. A missing file is passed over without a message here, unlike in
    // openRecent().
    const QString last = m_lastCardImage;
    if (!last.isEmpty() && QFileInfo(last).isFile()) {
        runGuarded([this, last] { m_cardPage->openCardImage(last); });
    }
}

}  // namespace sw::ui
