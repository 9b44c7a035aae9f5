#include "ui/shell/action_table.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "ui/widgets/action_icons.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

using Id = TActionId;
using K = QKeySequence;
constexpr auto kNoImage = QStyle::SP_CustomBase;

}  // namespace

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// In the order of the menus. Both open actions carry Ctrl+O; the key belongs to the first, so
// the second shows it as its documented key but does not bind it (two bindings would cancel
// out). Delete and F2 belong to the catalog: elsewhere the keys keep their own meaning.
const std::vector<TActionRow>& TActionTable::rows() {
    using enum TMenu;
    using S = TKeyScope;
    using B = TToolBar;
    static const std::vector<TActionRow> table = {
        // clang-format off
        // id, object name, category, caption,
        //  hint,
        //  keys, their scope, theme image, Qt's image, badge,
        //  menu, separator before, second menu, tool bar, place in it, separator before,
        //  checkable, enabled at start
        {Id::NewImage, "actNewImage", "", "&New Image...",
         "New Image|Makes a blank formatted diskette image",
         {K(K::New)}, S::Window, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::TIImageOpen, "actTIImageOpen", "File", "&Open...",
         "Open|Opens an existing diskette image file",
         {K(QStringLiteral("Ctrl+O"))}, S::Window, "document-open", QStyle::SP_DialogOpenButton, "",
         File, false, None, B::File, 1, false, false, true},
        {Id::TIFileOpen, "actTIFileOpen", "File", "&File Open...",
         "Open|Opens a TI file kept on the PC (TIFILES or v9t9)",
         {K(QStringLiteral("Ctrl+O"))}, S::Shown, "document-import", QStyle::SP_FileIcon, "TI",
         File, false, None, B::File, 2, false, false, true},
        {Id::OpenCardImage, "actOpenCardImage", "", "Open Card &Image...",
         "Card Image|Opens a PC file that holds a whole CF card and lists it with the drives",
         {}, S::None, "drive-removable-media", QStyle::SP_DriveCDIcon, "CF",
         File, false, Card, B::None, 0, false, false, true},
        {Id::ImportBasic, "actImportBasic", "", "Import &BASIC...",
         "Import BASIC|Tokenises a file of BASIC text into a program on the diskette",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::AddFiles, "actAddFiles", "", "Add Fi&les...",
         "Add Files|Puts a PC file on the diskette, under the TI name and as the type chosen",
         {K(QStringLiteral("Ctrl+Shift+A"))}, S::Window, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::DisplayFile, "actDisplayFile", "", "Displa&y File",
         "Display|Extract and display TIFile",
         {}, S::None, "document-preview", QStyle::SP_FileDialogContentsView, "",
         File, true, None, B::None, 0, false, false, true},
        {Id::ExtractFile, "actExtractFile", "", "&Extract File",
         "Extract|Extract and save TI file with TIFiles header",
         {}, S::None, "document-save", QStyle::SP_DialogSaveButton, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::ExtractAll, "actExtractAll", "", "Extract &All...",
         "Extract All|Saves every file of the diskette into a folder, in the form and under the "
         "names chosen",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::NewArchive, "actNewArchive", "", "New Arc&hive...",
         "New Archive|Packs the selected files into an archive on the diskette",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::NewFolder, "actNewFolder", "", "Ne&w Folder...",
         "New Folder|Makes a directory in the one the catalog lists",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::CloseArchive, "actCloseArchive", "", "&Close Archive",
         "Close Archive|Lists the diskette's files again in place of the archive's members",
         {K(Qt::Key_Backspace)}, S::Widget, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::SaveImageAs, "actSaveImageAs", "", "Save Ima&ge As...",
         "Save Image|Saves the diskette in the container its new name's extension names",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::CloseSource, "actCloseSource", "", "Close Dis&kette",
         "Close|Closes the diskette, card volume or TI file shown, and its tab",
         {K(K::Close)}, S::Window, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, false},
        {Id::SaveAs, "actSaveAs", "File", "Save A&s...",
         "Save As|Saves the active file with a new name",
         {}, S::None, "document-save-as", QStyle::SP_DialogSaveButton, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::ExportBasic, "actExportBasic", "", "Export as BASIC &Text...",
         "Export BASIC|Saves the BASIC program shown as text that tokenises back to it",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::Print, "actPrint", "Dialog", "&Print...",
         "Print|Print catalog, sector or formatted file",
         {K(QStringLiteral("Ctrl+P"))}, S::Window, "document-print", QStyle::SP_FileIcon, "P",
         File, true, None, B::File, 3, true, false, true},
        {Id::PrintPreview, "actPrintPreview", "", "Print Pre&view...",
         "Print Preview|Shows the pages Print would print, and prints them from there",
         {}, S::None, nullptr, kNoImage, "",
         File, false, None, B::None, 0, false, false, true},
        {Id::Exit, "actExit", "File", "E&xit",
         "Exit|Quits the application",
         {K(QStringLiteral("Ctrl+Q"))},
         S::Window, "application-exit", QStyle::SP_DialogCloseButton, "",
         File, true, None, B::Help, 1, false, false, true},
        {Id::Undo, "actUndo", "", "&Undo",
         "Undo|Undoes the last change to the diskette",
         {K(K::Undo)}, S::Window, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, false},
        {Id::Redo, "actRedo", "", "&Redo",
         "Redo|Makes the undone change to the diskette again",
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, S::Window, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, false},
        {Id::CopyFiles, "actCopyFiles", "", "&Copy",
         "Copy|Copies the selected files, to paste them on another diskette or into a folder",
         {K(K::Copy)}, S::Widget, nullptr, kNoImage, "",
         Edit, true, None, B::None, 0, false, false, true},
        {Id::CutFiles, "actCutFiles", "", "Cu&t",
         "Cut|Copies the selected files and takes them off this diskette once pasted elsewhere",
         {K(K::Cut)}, S::Widget, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, true},
        {Id::PasteFiles, "actPasteFiles", "", "Pa&ste",
         "Paste|Puts the files copied on the diskette, in the directory the catalog lists",
         {K(K::Paste)}, S::Widget, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, true},
        {Id::DeleteFiles, "actDeleteFiles", "", "&Delete",
         "Delete|Deletes the selected files from the diskette",
         {K(K::Delete)}, S::Widget, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, true},
        {Id::RenameFile, "actRenameFile", "", "Rena&me",
         "Rename|Renames the selected file in place",
         {K(Qt::Key_F2)}, S::Widget, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, true},
        {Id::ProtectFile, "actProtectFile", "", "&Protect",
         "Protect|Protects or unprotects the selected files",
         {}, S::None, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, true, true},
        {Id::LabelDiskette, "actLabelDiskette", "", "La&bel Diskette...",
         "Label|Names the diskette",
         {}, S::None, nullptr, kNoImage, "",
         Edit, true, None, B::None, 0, false, false, true},
        {Id::ProtectDiskette, "actProtectDiskette", "", "Protect Dis&kette",
         "Protect Diskette|Marks the diskette protected or not, as disk managers do",
         {}, S::None, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, true, true},
        {Id::CheckDiskette, "actCheckDiskette", "", "C&heck Diskette",
         "Check|Compares the files with the bitmap and the index and lists the problems",
         {}, S::None, nullptr, kNoImage, "",
         Edit, true, None, B::None, 0, false, false, true},
        {Id::RepairDiskette, "actRepairDiskette", "", "Rep&air Diskette...",
         "Repair|Writes a mended copy of the diskette: bitmap, index order, sector counts",
         {}, S::None, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, true},
        {Id::Find, "actFind", "", "&Find...",
         "",
         {K(K::Find)}, S::Window, nullptr, kNoImage, "",
         Edit, true, None, B::None, 0, false, false, true},
        {Id::FindNext, "actFindNext", "", "Find &Next",
         "",
         {K(K::FindNext)}, S::Window, nullptr, kNoImage, "",
         Edit, false, None, B::None, 0, false, false, true},
        {Id::FormatFont, "actFormatFont", "", "Selection F&ont...",
         "Format Selection|Format font for current selection",
         {}, S::None, "preferences-desktop-font", QStyle::SP_FileIcon, "A",
         Edit, true, None, B::None, 0, false, false, true},
        {Id::NextPage, "actNextPage", "", "&Next Page",
         "",
         {K(Qt::CTRL | Qt::Key_PageDown), K(Qt::CTRL | Qt::Key_Tab)},
         S::Window, nullptr, kNoImage, "",
         View, false, None, B::None, 0, false, false, true},
        {Id::PreviousPage, "actPreviousPage", "", "&Previous Page",
         "",
         {K(Qt::CTRL | Qt::Key_PageUp), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
         S::Window, nullptr, kNoImage, "",
         View, false, None, B::None, 0, false, false, true},
        {Id::FormatBASIC, "actFormatBASIC", "File", "Format &BASIC",
         "Format BASIC|Format BASIC source code",
         {}, S::None, "", QStyle::SP_FileIcon, "B",
         View, true, None, B::Format, 3, false, false, true},
        {Id::FormatDV80, "actFormatDV80", "File", "Format &DV80",
         "Format Text|Format DV80 - text file",
         {}, S::None, "", QStyle::SP_FileIcon, "DV",
         View, false, None, B::Format, 2, false, false, true},
        {Id::FormatCompanion, "actFormatCompanion", "File", "Format Co&mpanion File",
         "Format Companion|Format companion word-processing file",
         {}, S::None, "", QStyle::SP_FileIcon, "C",
         View, false, None, B::Format, 1, false, false, true},
        {Id::FormatFORTH, "actFormatFORTH", "File", "Format FO&RTH",
         "FORTH Screen|Format FORTH Screens",
         {}, S::None, "", QStyle::SP_FileIcon, "F",
         View, false, None, B::Format, 4, false, false, true},
        {Id::NarrowList, "actNarrowList", "File", "Narro&w List",
         "28-Char list|Relist with 28-char width",
         {}, S::None, "", QStyle::SP_FileIcon, "28",
         View, false, None, B::Format, 5, true, false, true},
        {Id::GotoTISector, "actGotoTISector", "", "&Goto Image Sector",
         "Goto Sector|Goto specific sector of TI diskette image",
         {K(QStringLiteral("Ctrl+G"))}, S::Window, "go-jump", QStyle::SP_ArrowForward, "",
         View, true, None, B::None, 0, false, false, true},
        {Id::GotoForthScreen, "actGotoForthScreen", "", "Go to FORTH Scre&en...",
         "Go to Screen|Lists a FORTH screen by its number, of a FORTH diskette or block file",
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_G)}, S::Window, nullptr, kNoImage, "",
         View, false, None, B::None, 0, false, false, true},
        {Id::WideSectorRows, "actWideSectorRows", "", "Sector Rows of 1&6 Bytes",
         "16-Byte Rows|Shows the sector sixteen bytes a row instead of eight",
         {}, S::None, nullptr, kNoImage, "",
         View, false, None, B::None, 0, false, true, true},
        {Id::DirectoryTree, "actDirectoryTree", "", "Directory &Tree",
         "",
         {}, S::None, nullptr, kNoImage, "",
         View, false, None, B::None, 0, false, true, true},
        {Id::GotoCFVolume, "actGotoCFVolume", "", "&Goto CF Volume",
         "",
         {}, S::None, "go-jump", QStyle::SP_ArrowForward, "",
         Card, false, None, B::None, 0, false, false, true},
        {Id::OpenCFVolume, "actOpenCFVolume", "", "&Open CF Volume",
         "Open Volume|Shows the selected CF volume as the current diskette",
         {}, S::None, nullptr, kNoImage, "",
         Card, false, None, B::None, 0, false, false, true},
        {Id::CFtoPC, "actCFtoPC", "", "&Save CF Volume to PC",
         "Save CF Vol|Save CF Volume to PC image file",
         {}, S::None, "", QStyle::SP_DriveHDIcon, "\u2192PC",
         Card, true, None, B::None, 0, false, false, true},
        {Id::PCtoCF, "actPCtoCF", "", "&Write PC Image to CF",
         "Image to CF|Write a PC image file to a CF volume",
         {}, S::None, "", QStyle::SP_DriveFDIcon, "\u2192CF",
         Card, false, None, B::None, 0, false, false, true},
        {Id::FormatCFVol, "actFormatCFVol", "", "&Format CF Volume",
         "Format Vol|Format a CF Volume",
         {}, S::None, "", QStyle::SP_TrashIcon, "FV",
         Card, false, None, B::None, 0, false, false, false},
        {Id::FormatAllVols, "actFormatAllVols", "", "Format &All CF Volumes",
         "Format All|Format all volumes of a CF card (initialize card)",
         {}, S::None, "", QStyle::SP_TrashIcon, "FA",
         Card, false, None, B::None, 0, false, false, false},
        {Id::CSVReport, "actCSVReport", "", "&CSV Volume Report",
         "CSV Report|All volumes with contents in a CSV file",
         {}, S::None, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView, "CSV",
         Card, true, None, B::None, 0, false, false, true},
        {Id::HelpContents, "HelpContents", "Help", "&Contents",
         "Help|Display Help File",
         {K(Qt::Key_F1)}, S::Window, "help-contents", QStyle::SP_DialogHelpButton, "?",
         Help, false, None, B::Help, 3, false, false, false},
        {Id::About, "actAbout", "Help", "&About",
         "About|Display about box",
         {}, S::None, "help-about", QStyle::SP_MessageBoxInformation, "",
         Help, false, None, B::Help, 2, true, false, true},
        // clang-format on
    };
    return table;
}

TActionTable::TActionTable(QWidget* window) {
    for (const TActionRow& row : rows()) {
        auto* act = new QAction(QString::fromUtf8(row.Caption), window);
        act->setObjectName(QString::fromLatin1(row.Name));
        act->setProperty("hint", QString::fromUtf8(row.Hint));
        act->setProperty("category", QString::fromLatin1(row.Category));
        act->setStatusTip(LongHint(QString::fromUtf8(row.Hint)));
        if (row.ThemeIcon != nullptr) {
            act->setIcon(ActionIcon(QString::fromLatin1(row.ThemeIcon), row.Fallback,
                                    QString::fromUtf8(row.Badge)));
        }
        if (!row.Keys.isEmpty()) {
            act->setProperty("shortcutText", row.Keys.front().toString());
        }
        switch (row.Scope) {
            case TKeyScope::Window:
                act->setShortcuts(row.Keys);
                act->setShortcutContext(Qt::WindowShortcut);
                window->addAction(act);
                break;
            case TKeyScope::Widget:
                act->setShortcuts(row.Keys);
                act->setShortcutContext(Qt::WidgetShortcut);
                break;
            case TKeyScope::Shown:
            case TKeyScope::None:
                break;
        }
        act->setCheckable(row.Checkable);
        act->setEnabled(row.StartsEnabled);
        m_actions[static_cast<std::size_t>(row.Id)] = act;
    }
}

QAction* TActionTable::named(const QString& name) const {
    for (QAction* act : m_actions) {
        if (act->objectName() == name) {
            return act;
        }
    }
    return nullptr;
}

void TActionTable::fillMenu(QMenu* menu, TMenu which,
                            const std::function<void(TActionId)>& after) const {
    for (const TActionRow& row : rows()) {
        if (row.Menu != which && row.AlsoIn != which) {
            continue;
        }
        if (row.MenuBreak && row.Menu == which && !menu->isEmpty()) {
            menu->addSeparator();
        }
        menu->addAction((*this)[row.Id]);
        if (after) {
            after(row.Id);
        }
    }
}

QToolBar* TActionTable::toolBar(TToolBar which, const char* name) const {
    std::vector<const TActionRow*> placed;
    for (const TActionRow& row : rows()) {
        if (row.Bar == which) {
            placed.push_back(&row);
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const TActionRow* a, const TActionRow* b) { return a->BarPlace < b->BarPlace; });
    QList<QAction*> actions;
    for (const TActionRow* row : placed) {
        if (row->BarBreak) {
            actions << nullptr;
        }
        actions << (*this)[row->Id];
    }
    return ui::toolBar(name, actions);
}

}  // namespace sw::ui
