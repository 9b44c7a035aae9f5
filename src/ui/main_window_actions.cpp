// The action list: captions, hints, shortcuts and images, and the enabling rules.
#include <QAction>
#include <QCheckBox>
#include <QFontComboBox>
#include <QSpinBox>
#include <QTabWidget>

#include "format/format_choice.h"
#include "model/forth_diskette.h"
#include "ui/action_icons.h"
#include "ui/browser_pane.h"
#include "ui/card_page.h"
#include "ui/file_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/sector_page.h"
#include "ui/text_table_model.h"

namespace sw::ui {

// Turns one static table into the window's actions, connects them to the window's slots and
// decides which of them can be used at the moment. The actions are created first and stored by
// name in a shared map; wiring and enabling then find them there by the same strings, so a name
// must be registered before either step runs. A trigger reaches its slot through a guard that
// shows errors. The enabling pass recomputes everything from the current disk, file, page and
// selection, so it can run again after a change of state.
struct TActionSpec {
    const char* Name;
    const char* Category;
    const char* Caption;
    const char* Hint;
    const char* Shortcut;
    const char* ThemeIcon;
    QStyle::StandardPixmap Fallback;
    const char* Badge;  // letters drawn when no theme icon fits
};

namespace {

// Both open actions carry Ctrl+O; the key belongs to the first, so the second keeps the
// shortcut as its documented key but does not bind it (two bindings would cancel out).
const TActionSpec kActions[] = {
    {"actTIImageOpen", "File", "&Open...", "Open|Opens an existing diskette image file", "Ctrl+O",
     "document-open", QStyle::SP_DialogOpenButton, ""},
    {"actSaveAs", "File", "Save &As...", "Save As|Saves the active file with a new name", "",
     "document-save-as", QStyle::SP_DialogSaveButton, ""},
    {"actExit", "File", "E&xit", "Exit|Quits the application", "Ctrl+Q", "application-exit",
     QStyle::SP_DialogCloseButton, ""},
    {"actPrint", "Dialog", "&Print...", "Print|Print catalog, sector or formatted file", "Ctrl+P",
     "document-print", QStyle::SP_FileIcon, "P"},
    {"actAbout", "Help", "&About", "About|Display about box", "", "help-about",
     QStyle::SP_MessageBoxInformation, ""},
    {"actTIFileOpen", "File", "&File Open...", "Open|Opens a TIFILES FOAD PC file", "",
     "document-import", QStyle::SP_FileIcon, "TI"},
    {"actFormatCompanion", "File", "Format Co&mpanion File",
     "Format Companion|Format companion word-processing file", "", "", QStyle::SP_FileIcon, "C"},
    {"actFormatDV80", "File", "Format &DV80", "Format Text|Format DV80 - text file", "", "",
     QStyle::SP_FileIcon, "DV"},
    {"actFormatBASIC", "File", "Format &BASIC", "Format BASIC|Format BASIC source code", "", "",
     QStyle::SP_FileIcon, "B"},
    {"actFormatFORTH", "File", "Format FO&RTH", "FORTH Screen|Format FORTH Screens", "", "",
     QStyle::SP_FileIcon, "F"},
    {"actNarrowList", "File", "Narro&w List", "28-Char list|Relist with 28-char width", "", "",
     QStyle::SP_FileIcon, "28"},
    {"actExtractFile", "", "&Extract File", "Extract|Extract and save TI file with TIFiles header",
     "", "document-save", QStyle::SP_DialogSaveButton, ""},
    {"actDisplayFile", "", "&Display File", "Display|Extract and display TIFile", "",
     "document-preview", QStyle::SP_FileDialogContentsView, ""},
    {"actFormatFont", "", "Selection &Font...",
     "Format Selection|Format font for current selection", "", "preferences-desktop-font",
     QStyle::SP_FileIcon, "A"},
    {"actGotoCFVolume", "", "&Goto CF Volume", "", "", "go-jump", QStyle::SP_ArrowForward, ""},
    {"actGotoTISector", "", "&Goto Image Sector",
     "Goto Sector|Goto specific sector of TI diskette image", "Ctrl+G", "go-jump",
     QStyle::SP_ArrowForward, ""},
    {"HelpContents", "Help", "&Contents", "Help|Display Help File", "F1", "help-contents",
     QStyle::SP_DialogHelpButton, "?"},
    {"actCFtoPC", "", "&Save CF Volume to PC", "Save CF Vol|Save CF Volume to PC image file", "",
     "", QStyle::SP_DriveHDIcon, "\u2192PC"},
    {"actPCtoCF", "", "&Write PC Image to CF", "Image to CF|Write a PC image file to a CF volume",
     "", "", QStyle::SP_DriveFDIcon, "\u2192CF"},
    {"actFormatCFVol", "", "&Format CF Volume", "Format Vol|Format a CF Volume", "", "",
     QStyle::SP_TrashIcon, "FV"},
    {"actFormatAllVols", "", "Format &All CF Volumes",
     "Format All|Format all volumes of a CF card (initialize card)", "", "", QStyle::SP_TrashIcon,
     "FA"},
    {"actOpenCardImage", "", "Open Card &Image...",
     "Card Image|Opens a PC file that holds a whole CF card and lists it with the drives", "",
     "drive-removable-media", QStyle::SP_DriveCDIcon, "CF"},
    {"actCSVReport", "", "&CSV Volume Report", "CSV Report|All volumes with contents in a CSV file",
     "", "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView, "CSV"},
};

}  // namespace

// Builds one action and files it under its name. The window is the parent, so Qt deletes the
// action with it. Hint, category and shortcut text are also kept as dynamic properties, which lets
// other code read them back from the action alone.
QAction* TfrmMain::addAction(const TActionSpec& entry) {
    auto* act = new QAction(QString::fromUtf8(entry.Caption), this);
    const QString name = QString::fromLatin1(entry.Name);
    act->setObjectName(name);
    act->setProperty("hint", QString::fromUtf8(entry.Hint));
    act->setProperty("category", QString::fromLatin1(entry.Category));
    act->setProperty("shortcutText", QString::fromLatin1(entry.Shortcut));
    // The hint has the form short|long and the status bar gets the long part: "Print|Print
    // catalog, sector or formatted file" gives "Print catalog, sector or formatted file".
    act->setStatusTip(LongHint(QString::fromUtf8(entry.Hint)));
    // The badge is read as UTF-8 because some of the table's badges hold an arrow, which Latin-1
    // cannot represent.
    act->setIcon(ActionIcon(QString::fromLatin1(entry.ThemeIcon), entry.Fallback,
                            QString::fromUtf8(entry.Badge)));
    // An entry with an empty shortcut skips this block and is reached through menus and buttons
    // only.
    if (name != QLatin1String("actTIFileOpen") && *entry.Shortcut != '\0') {
        act->setShortcut(QKeySequence(QString::fromLatin1(entry.Shortcut)));
        act->setShortcutContext(Qt::WindowShortcut);
        // The base class must be named here because this class's own addAction hides it. Adding
        // the action to the window lets its key work even when no visible menu or button carries
        // it.
        QMainWindow::addAction(act);
    }
    // This map is what action() searches. A second entry with the same name would replace the
    // first here, though both objects would live on under the window.
    m_actions.insert(name, act);
    return act;
}

// Must run before anything calls action() for one of these names, since a lookup that fails
// returns null.
void TfrmMain::createActions() {
    for (const TActionSpec& entry : kActions) {
        addAction(entry);
    }
    // Start disabled; the enabling rules and start-up enable them.
    action("HelpContents")->setEnabled(false);
    // For the two format actions this holds only until the first enabling pass, which sets them
    // again from the focus of the card volume list. The help action is not touched by that pass.
    action("actFormatCFVol")->setEnabled(false);
    action("actFormatAllVols")->setEnabled(false);
}

// The name must already be registered: with a null sender, connect only prints a warning and the
// action does nothing. The handler is captured by value because the lambda outlives this call, and
// it is called through runGuarded so that an exception does not escape into Qt's event loop.
void TfrmMain::onTriggered(const char* name, void (TfrmMain::*handler)()) {
    connect(action(name), &QAction::triggered, this,
            [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
}

void TfrmMain::wireActions() {
    onTriggered("actTIImageOpen", &TfrmMain::actTIImageOpenExecute);
    onTriggered("actTIFileOpen", &TfrmMain::actTIFileOpenExecute);
    onTriggered("actGotoTISector", &TfrmMain::actGotoTISectorExecute);
    onTriggered("HelpContents", &TfrmMain::HelpContentsExecute);
    onTriggered("actDisplayFile", &TfrmMain::actDisplayFileExecute);
    onTriggered("actExtractFile", &TfrmMain::actExtractFileExecute);
    onTriggered("actFormatBASIC", &TfrmMain::actFormatBASICExecute);
    onTriggered("actFormatDV80", &TfrmMain::actFormatDV80Execute);
    onTriggered("actFormatCompanion", &TfrmMain::actFormatCompanionExecute);
    onTriggered("actFormatFORTH", &TfrmMain::actFormatFORTHExecute);
    onTriggered("actNarrowList", &TfrmMain::actNarrowListExecute);
    onTriggered("actFormatFont", &TfrmMain::actFormatFontExecute);
    onTriggered("actSaveAs", &TfrmMain::actSaveAsExecute);
    onTriggered("actCFtoPC", &TfrmMain::actCFtoPCExecute);
    onTriggered("actPCtoCF", &TfrmMain::actPCtoCFExecute);
    onTriggered("actFormatCFVol", &TfrmMain::actFormatCFVolExecute);
    onTriggered("actFormatAllVols", &TfrmMain::actFormatAllVolsExecute);
    onTriggered("actCSVReport", &TfrmMain::actCSVReportExecute);
    onTriggered("actPrint", &TfrmMain::actPrintExecute);
    onTriggered("actAbout", &TfrmMain::actAboutExecute);
    // Exit goes straight to close(), so it passes through closeEvent just as the window's own
    // close button does.
    connect(action("actExit"), &QAction::triggered, this, &QWidget::close);
}

// Applies the enabling rules in one pass. It only reads the disk and file state, but some rules
// build on a result set a few lines earlier, so their order counts.
void TfrmMain::actionMainUpdate() {
    m_updatePending = false;
    const bool onCardPage = pagesTI->currentWidget() == m_cardPage;
    const bool forthDiskette = m_imagePage->forthDisketteBox()->isChecked();
    const TTIFilesHeader& header = CurrentFile.Header;
    const TFormatters formatters = AvailableFormatters(CurrentFile);
    // Dereferences the lookup without a test, so each name used below must be registered before
    // the first pass. That includes names absent from the table above, such as actFind and
    // actDeleteFiles.
    auto enable = [this](const char* name, bool enabled) { action(name)->setEnabled(enabled); };

    m_browser->setVisible(ckShowDirTree->isChecked());
    m_sectorPage->bottomPanel()->setVisible(!onCardPage);
    // Needs a loaded diskette, a current sector on which a screen can start, and the FORTH box
    // ticked by the user or by code.
    enable("actFormatFORTH", CurrentDisk.Info.SectorCount > 0 &&
                                 StartsForthScreen(View.CurrentSector) && forthDiskette);
    m_formattedPage->setForthVisible(forthDiskette);
    enable("actFormatCompanion", formatters.Companion);
    enable("actFormatDV80", formatters.DV80);
    enable("actFormatBASIC", formatters.Basic);
    enable("actDisplayFile", CurrentDisk.SectorsRead);
    const std::vector<int> selected = m_imagePage->selectedRows();
    // Editing needs more than sectors in memory: m_reshow must be set too, because the diskette is
    // shown again through it after a change.
    const bool editable =
        CurrentDisk.SectorsRead && !m_openFile.isEmpty() && static_cast<bool>(m_reshow);
    for (const char* name : {"actDeleteFiles", "actRenameFile", "actProtectFile"}) {
        enable(name, editable && !selected.empty());
    }
    // Works on the whole directory, so unlike the three actions above it needs no selection, just
    // at least one file.
    enable("actExtractAll", CurrentDisk.SectorsRead && !CurrentDisk.Directory.empty());
    enable("actCheckDiskette", CurrentDisk.SectorsRead);
    enable("actSaveImageAs", CurrentDisk.SectorsRead);
    enable("actRepairDiskette", CurrentDisk.SectorsRead);
    const int current = m_imagePage->selectedRow();
    // The tick mirrors the protection bit of the one current row, even when several are selected.
    // The range test covers both no row and a row beyond the directory. setChecked emits toggled
    // and not triggered, so updating the tick does not run a handler wired through onTriggered.
    action("actProtectFile")
        ->setChecked(current >= 0 && current < static_cast<int>(CurrentDisk.Directory.size()) &&
                     (CurrentDisk.Directory[static_cast<std::size_t>(current)].StatusFlag &
                      status::kProtected) != 0);
    // A stand-alone file already comes from the PC, so extracting is offered just for one taken
    // from a diskette.
    enable("actExtractFile", !CurrentFile.StandAlone && CurrentFile.SectorsRead);
    // Relisting needs a program file that has already been formatted as BASIC; all three flags
    // must hold.
    enable("actNarrowList", header.ProgType && CurrentFile.FormattedFlag && CurrentFile.BasicFlag);
    enable("actFormatFont", m_formattedPage->hasSelection());
    QWidget* page = pagesTI->currentWidget();
    // The file page has nothing to print and the sector page needs a sector on show; the other
    // pages leave printing enabled.
    enable("actPrint", page != m_filePage && (page != m_sectorPage || m_sectorPage->sectorShown()));
    // Set first because the next line reads this state back and gives it to the other four card
    // actions. All five therefore follow the keyboard focus of the volume list, and not merely the
    // page being in front.
    enable("actCFtoPC", m_cardPage->volumeListHasFocus());
    const bool cardActions = action("actCFtoPC")->isEnabled();
    for (const char* name : {"actPCtoCF", "actFormatCFVol", "actFormatAllVols", "actCSVReport"}) {
        enable(name, cardActions);
    }
    // Searching needs something to search: at least one catalog row on the image page, or text on
    // the formatted page. Other pages switch both find actions off.
    const bool findable = (page == m_imagePage && catalog()->rowCount() > 0) ||
                          (page == m_formattedPage && m_formattedPage->hasText());
    enable("actFind", findable);
    enable("actFindNext", findable);
    cbFonts->setEnabled(CurrentFile.SectorsRead || forthDiskette || onCardPage);
    // Reads back the state just given to the font box, so the two controls stay in step and this
    // line must come second.
    spinFontSize->setEnabled(cbFonts->isEnabled());
    updateCaption();
}

}  // namespace sw::ui
