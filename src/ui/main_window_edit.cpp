// Editing the diskette shown: New Image..., adding files dropped on the catalog, Delete,
// Rename, Protect, Extract All..., dragging files out as TIFILES files, undo and redo. Each
// change is made by the core on the diskette's store (the image file or the card volume) and
// the diskette is shown again from it.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <filesystem>

#include "card/card_source.h"
#include "card/volume_store.h"
#include "edit/pc_file_to_add.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/save_all.h"
#include "model/containers.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "ui/card_page.h"
#include "ui/collection_page.h"
#include "ui/diskette_editor.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/new_image_dialog.h"
#include "ui/qt_edge.h"
#include "ui/text_table_model.h"

namespace sw::ui {

namespace {

// Turns the user's edit commands into changes to the open diskette and keeps the window in step
// with them. Opening an image or a card volume gives the editor a function that makes the store
// and sets m_reshow, which loads and shows the diskette again; stopEditing drops both. Delete,
// rename, protect and add all pass through editDiskette, and the editor's changed signal then runs
// m_reshow. Saving under another name, making a blank image and extracting write PC files
// directly, without the editor. createEditActions has to run before wireEditing, which uses its
// actions and m_editor.
const QString kNewImageFilter = QStringLiteral("Diskette images|*.dsk|All Files|*.*");

// "HELLO, MEMO" for the files' names as the catalog shows them.
QString NameList(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names) {
        shown << TIText(name);
    }
    return shown.join(QStringLiteral(", "));
}

}  // namespace

// Each table entry becomes an action kept in m_actions under its name. wireEditing and the action
// handlers ask for the actions by these same strings, so a name changed here has to be changed
// there too.
void TfrmMain::createEditActions() {
    struct TEditAction {
        const char* Name;
        const char* Caption;
        const char* Hint;
        QKeySequence Key;
    };
    const TEditAction actions[] = {
        {"actNewImage", "&New Image...", "New Image|Makes a blank formatted diskette image",
         QKeySequence::New},
        {"actUndo", "&Undo", "Undo|Undoes the last change to the diskette", QKeySequence::Undo},
        {"actRedo", "&Redo", "Redo|Makes the undone change to the diskette again",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"actDeleteFiles", "&Delete", "Delete|Deletes the selected files from the diskette",
         QKeySequence::Delete},
        {"actRenameFile", "Re&name", "Rename|Renames the selected file in place",
         QKeySequence(Qt::Key_F2)},
        {"actProtectFile", "&Protect", "Protect|Protects or unprotects the selected files", {}},
        {"actExtractAll",
         "Extract &All...",
         "Extract All|Saves every file of the diskette as TIFILES files into a folder",
         {}},
        {"actCheckDiskette",
         "&Check Diskette",
         "Check|Compares the files with the bitmap and the index and lists the problems",
         {}},
        {"actRepairDiskette",
         "Re&pair Diskette...",
         "Repair|Writes a mended copy of the diskette: bitmap, index order, sector counts",
         {}},
        {"actSaveImageAs",
         "Save &Image As...",
         "Save Image|Saves the diskette as a sector dump, a PC99 track dump or an HFE image",
         {}},
    };
    for (const TEditAction& entry : actions) {
        auto* act = new QAction(QString::fromUtf8(entry.Caption), this);
        const QString name = QString::fromLatin1(entry.Name);
        act->setObjectName(name);
        act->setProperty("hint", QString::fromUtf8(entry.Hint));
        act->setStatusTip(LongHint(QString::fromUtf8(entry.Hint)));
        act->setShortcut(entry.Key);
        m_actions.insert(name, act);
    }
    // Qt flips the check mark of a checkable action before it emits triggered, so
    // actProtectFileExecute can read the state the user wants straight from the action.
    action("actProtectFile")->setCheckable(true);
    // Delete and F2 belong to the catalog: elsewhere the keys keep their own meaning.
    for (const char* name : {"actDeleteFiles", "actRenameFile"}) {
        action(name)->setShortcutContext(Qt::WidgetShortcut);
    }
    for (const char* name : {"actNewImage", "actUndo", "actRedo"}) {
        action(name)->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only through a widget that holds its action. Adding these to the window
        // itself makes the keys work whichever page has the focus.
        QMainWindow::addAction(action(name));
    }
    m_editor = new TDisketteEditor(this);
}

// Needs the image page and the catalog model as well as the actions, since it connects to all of
// them. Undo, redo, renaming and dropped files enter through runGuarded, because the core reports
// failures by throwing.
void TfrmMain::wireEditing() {
    onTriggered("actNewImage", &TfrmMain::actNewImageExecute);
    onTriggered("actDeleteFiles", &TfrmMain::actDeleteFilesExecute);
    onTriggered("actProtectFile", &TfrmMain::actProtectFileExecute);
    onTriggered("actExtractAll", &TfrmMain::actExtractAllExecute);
    onTriggered("actSaveImageAs", &TfrmMain::actSaveImageAsExecute);
    connect(action("actRenameFile"), &QAction::triggered, m_imagePage, &TImagePage::renameInPlace);
    connect(action("actUndo"), &QAction::triggered, this,
            [this] { runGuarded([this] { m_editor->undo(); }); });
    connect(action("actRedo"), &QAction::triggered, this,
            [this] { runGuarded([this] { m_editor->redo(); }); });
    QUndoStack* stack = m_editor->stack();
    connect(stack, &QUndoStack::canUndoChanged, action("actUndo"), &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, action("actRedo"), &QAction::setEnabled);
    // The actions are reached directly: the stack says its last texts while the window is
    // taken down.
    QAction* undo = action("actUndo");
    QAction* redo = action("actRedo");
    // The action is the context object here, so the connection ends with it. A stack text of
    // "Delete HELLO" makes the caption "&Undo Delete HELLO"; an empty text brings back the plain
    // caption.
    connect(stack, &QUndoStack::undoTextChanged, undo, [undo](const QString& text) {
        undo->setText(text.isEmpty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo ") + text);
    });
    connect(stack, &QUndoStack::redoTextChanged, redo, [redo](const QString& text) {
        redo->setText(text.isEmpty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo ") + text);
    });
    // The stack signals only when its state changes, and a new action starts out enabled, so the
    // state that fits an empty stack is set by hand.
    action("actUndo")->setEnabled(false);
    action("actRedo")->setEnabled(false);
    connect(m_editor, &TDisketteEditor::changed, this, [this] {
        // m_reshow is empty while no diskette is open for editing, and calling an empty
        // std::function would throw.
        if (m_reshow) {
            m_reshow();
        }
    });
    // A name edited in place is renamed once the editor has closed.
    connect(catalog(), &TTextTableModel::cellEdited, this,
            [this](int row, int, const QString& text) {
                // The rename ends in showDiskette, which fills the catalog anew; done at once,
                // that would happen while the cell's editor is still at work. The row and text are
                // copied into the queued call, and renameFile checks the row again when it runs.
                QMetaObject::invokeMethod(
                    this, [this, row, text] { runGuarded([=, this] { renameFile(row, text); }); },
                    Qt::QueuedConnection);
            });
    connect(m_imagePage, &TImagePage::filesDropped, this,
            [this](const QStringList& paths) { runGuarded([=, this] { addPCFiles(paths); }); });
    catalog()->setDragSource(
        [this](const std::vector<int>& rows) { return catalogDragData(rows); });
    m_imagePage->addCatalogActions({action("actDeleteFiles"), action("actRenameFile"),
                                    action("actProtectFile"), action("actExtractAll")});
}

// Called once the image has been shown. The path is copied into both functions, which outlive this
// call.
void TfrmMain::editImageFile(const QString& path) {
    m_editImage = path;
    // The editor gets a function that makes a store, not a store: each call builds a new
    // TImageFileStore for the path.
    m_editor->setStore([this, path] {
        return followedByCollection(std::make_unique<TImageFileStore>(CorePath(path)));
    });
    // Calls showDiskette and not DisplayTIDisketteImageFile, which would come back to
    // editImageFile, set the store again and replace m_reshow while it is running. The source is
    // opened anew each time so that the window shows what the file now holds. Capturing it by
    // reference is sound because showDiskette calls the load function before it returns.
    m_reshow = [this, path] {
        const std::unique_ptr<TSectorSource> source = OpenImageSource(CorePath(path));
        showDiskette(
            [&](const TDisketteStages& stages) {
                return DisplayDiskette(*source, CurrentDisk, View, CoreTellem(), stages);
            },
            QFileInfo(path).fileName());
    };
}

// Takes the volume, its first sector and its name as they are now and copies them into the
// functions below, because the card's current sector and the selected drive can change while the
// volume stays open for editing. The card itself is held by reference and must outlive both
// functions.
void TfrmMain::editCardVolume() {
    TCard& card = m_cardPage->card();
    const int firstSector = card.state().CurrentCFSector;
    // Volumes count from 1: sector 0 lies in volume 1, and sector kSectorsPerVolume is the first
    // of volume 2.
    const int volume = firstSector / cf::kSectorsPerVolume + 1;
    const QString name = m_cardPage->selectedDriveText();
    // A card volume has no image path. The empty string makes actSaveImageAsExecute propose a name
    // built from m_openFile instead.
    m_editImage.clear();
    m_editor->setStore(
        [this, &card, volume, name] {
            return followedByCollection(
                std::make_unique<TCardVolumeStore>(card, volume, CorePath(name)));
        },
        [this, volume](const QString& what) {
            // A card volume brings its own question, put by the card page with the volume number;
            // editImageFile passes no such function.
            return m_cardPage->confirmVolumeEdit(volume, what);
        });
    m_reshow = [this, &card, firstSector, volume] {
        // The volume is read again from its first card sector, as opening it reads it.
        card.state().CurrentCFSector = firstSector;
        // When the read reports failure, showDiskette is not called, so the pages are not cleared
        // for a volume that cannot be shown.
        if (!m_cardPage->ReadCFSector()) {
            return;
        }
        showDiskette(
            [&](const TDisketteStages& stages) {
                return DisplayCFVolume(card, CurrentDisk, View, CoreTellem(), stages);
            },
            QStringLiteral("CF volume %1").arg(volume));
    };
}

// Both kinds of store pass through here, so a write to either refreshes its entry on the
// collection page. Ownership goes in and out with the pointer; only the Written callback is added.
std::unique_ptr<TDisketteStore> TfrmMain::followedByCollection(
    std::unique_ptr<TDisketteStore> store) {
    store->Written = [this](const std::string& path, int volume) {
        m_collectionPage->refreshEntry(path, volume);
    };
    return store;
}

// Used when a TI file is opened, when the diskette is forgotten and when a load yields no TI
// diskette. All three members are reset together, so that no later edit or redisplay can reach the
// diskette that was open before.
void TfrmMain::stopEditing() {
    m_editImage.clear();
    m_reshow = nullptr;
    m_editor->setStore({});
}

// The common way in for changes to the diskette's files. It returns false, without reporting the
// text as done, when no editable diskette is open or when the editor does not carry out the
// change. The text names the change to the editor and in the status message; select names the file
// to be selected afterwards.
bool TfrmMain::editDiskette(const QString& text,
                            const std::function<void(TWritableDiskette&)>& change,
                            const std::string& select) {
    if (!CurrentDisk.SectorsRead || !m_editor->editable()) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("Open a diskette image to change it."));
        return false;
    }
    if (!m_editor->edit(text, change)) {
        return false;
    }
    // The file is looked up by name because a change can move files to other rows. If the name is
    // not found, no row is selected here.
    if (const int row = FindFile(CurrentDisk, select); row >= 0) {
        m_imagePage->selectStoredRow(row);
    }
    Tellem(true, text);
    return true;
}

// The container is the one the chosen name's extension names: .pc99 or .tdf a track dump, .hfe
// an HFE image, anything else a sector dump.
void TfrmMain::actSaveImageAsExecute() {
    if (!CurrentDisk.SectorsRead) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("Open a diskette image to save it."));
        return;
    }
    const QString base = m_editImage.isEmpty()
                             ? QString(m_openFile).replace(QLatin1Char(' '), QLatin1Char('-'))
                             : QFileInfo(m_editImage).completeBaseName();
    const QString path = m_options.Dialogs->saveFile(
        this, QStringLiteral("Save Image As"), browserDirectory(), base + QStringLiteral(".dsk"),
        QString::fromStdString(ContainerFilter()));
    if (path.isEmpty()) {
        return;
    }
    if (IsShortImage(CurrentDisk) || !CurrentDisk.ContainerNotes.empty()) {
        const QString lacking = IsShortImage(CurrentDisk)
                                    ? QString::fromStdString(SectorsPresentText(CurrentDisk))
                                    : QString::fromStdString(CurrentDisk.ContainerNotes);
        if (!m_options.Dialogs->confirm(
                this, kMessageTitle,
                QStringLiteral("%1: %2.\r\n\r\nSave it with zeros for the sectors that could "
                               "not be read?")
                    .arg(m_openFile, lacking))) {
            return;
        }
    }
    const TContainer container = ContainerForName(CorePath(path));
    std::string problem;
    const std::optional<std::vector<std::uint8_t>> bytes =
        EncodeDiskette(CurrentDisk, container, problem);
    if (!bytes) {
        m_options.Dialogs->error(this, kMessageTitle,
                                 QStringLiteral("%1 cannot be saved as a track image: %2. Save it "
                                                "as a sector dump (.dsk).")
                                     .arg(m_openFile, QString::fromStdString(problem)));
        return;
    }
    RefuseOutputOverInput(CorePath(path), CurrentDisk.PCName);
    WriteFileReplacing(CorePath(path), *bytes);
    m_collectionPage->refreshEntry(CorePath(path), 0);
    Tellem(true, QStringLiteral("%1 saved as a %2")
                     .arg(QFileInfo(path).fileName(),
                          QString::fromStdString(ContainerDescription(
                              container, CurrentDisk.Info.SectorsPerTrack == 9))));
}

void TfrmMain::actNewImageExecute() {
    TNewImageDialog dialog(this);
    m_options.Dialogs->runModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.volumeName();
    // An empty volume name proposes "NEW.dsk", but only as the file name: the blank image is still
    // given the empty volume name.
    const QString path = m_options.Dialogs->saveFile(
        this, QStringLiteral("New Image"), browserDirectory(),
        (name.isEmpty() ? QStringLiteral("NEW") : name) + QStringLiteral(".dsk"), kNewImageFilter);
    if (path.isEmpty()) {
        return;
    }
    // The save dialog has asked before an existing file is replaced.
    WriteBlankImage(CorePath(path), dialog.geometry(), TIBytes(name), true);
    m_collectionPage->refreshEntry(CorePath(path), 0);
    // Opening the new image also makes it the diskette being edited, so files can be added to it
    // straight away.
    DisplayTIDisketteImageFile(path);
}

std::vector<std::string> TfrmMain::selectedFileNames() {
    std::vector<std::string> names;
    for (const int row : m_imagePage->selectedRows()) {
        if (row < static_cast<int>(CurrentDisk.Directory.size())) {
            names.push_back(
                TrimTI(ListedName(CurrentDisk.Directory[static_cast<std::size_t>(row)])));
        }
    }
    if (names.empty()) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("Please Select a File."));
    }
    return names;
}

void TfrmMain::actDeleteFilesExecute() {
    const std::vector<std::string> names = selectedFileNames();
    if (names.empty()) {
        return;
    }
    const QString files = NameList(names);
    const QString question = names.size() == 1
                                 ? QStringLiteral("Delete %1 from %2?").arg(files, m_openFile)
                                 : QStringLiteral("Delete these %1 files from %2: %3?")
                                       .arg(QString::number(names.size()), m_openFile, files);
    if (!m_options.Dialogs->confirm(this, kMessageTitle, question)) {
        return;
    }
    // The loop runs inside a single change, so the editor gets one text, such as "Delete HELLO,
    // MEMO", for the whole selection.
    editDiskette(QStringLiteral("Delete ") + files, [&names](TWritableDiskette& diskette) {
        for (const std::string& name : names) {
            diskette.deleteFile(name);
        }
    });
}

void TfrmMain::renameFile(int row, const QString& text) {
    if (row < 0 || row >= static_cast<int>(CurrentDisk.Directory.size())) {
        return;
    }
    const std::string from =
        TrimTI(ListedName(CurrentDisk.Directory[static_cast<std::size_t>(row)]));
    const std::string to = TIBytes(text.trimmed());
    editDiskette(
        QStringLiteral("Rename %1 to %2").arg(TIText(from), TIText(to)),
        [&](TWritableDiskette& diskette) { diskette.renameFile(from, to); }, to);
}

void TfrmMain::actProtectFileExecute() {
    const std::vector<std::string> names = selectedFileNames();
    // The click has already flipped the mark, so checked means that the files are to be protected.
    const bool protect = action("actProtectFile")->isChecked();
    if (!names.empty()) {
        editDiskette(
            (protect ? QStringLiteral("Protect ") : QStringLiteral("Unprotect ")) + NameList(names),
            [&](TWritableDiskette& diskette) {
                for (const std::string& name : names) {
                    diskette.setProtected(name, protect);
                }
            },
            names.front());
    }
    // Runs on every path, even with nothing selected or the change refused, since the check mark
    // was flipped before this method began and may not match the files.
    scheduleUpdate();
}

void TfrmMain::actExtractAllExecute() {
    if (!CurrentDisk.SectorsRead || CurrentDisk.Directory.empty()) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("The diskette holds no files."));
        return;
    }
    const QString folder = m_options.Dialogs->chooseFolder(
        this, QStringLiteral("Extract All Files of %1").arg(m_openFile), browserDirectory());
    if (folder.isEmpty()) {
        return;
    }
    const std::vector<int> files = EveryFile(CurrentDisk);
    QStringList existing;
    // The paths are worked out for the same files and folder as the save below, so that one
    // question can name every file that would be replaced before the first is written.
    for (const std::string& path : TIFilesPathsIn(CurrentDisk, files, CorePath(folder))) {
        if (QFileInfo::exists(PCPath(path))) {
            existing << QFileInfo(PCPath(path)).fileName();
        }
    }
    if (!existing.isEmpty() &&
        !m_options.Dialogs->confirm(
            this, kMessageTitle,
            QStringLiteral("%1 already holds %2. Replace %3?")
                .arg(folder, existing.join(QStringLiteral(", ")),
                     existing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")))) {
        return;
    }
    int shortFiles = 0;
    SaveFilesAsTIFiles(
        CurrentDisk, files, CorePath(folder),
        [&](const std::string& path) { RefuseOutputOverInput(path, CurrentDisk.PCName); },
        [&](const TTIFile& file, const std::string&) {
            // Counts the files with fewer sectors than their header states: 10 held of 12 adds
            // one, 12 of 12 adds none.
            shortFiles += file.SectorsHeld < file.Header.Sectors ? 1 : 0;
        });
    // The folder is filled in last, so a percent sign in its name is not taken for a place marker.
    Tellem(true, QStringLiteral("%1 files stored in %2").arg(files.size()).arg(folder));
    if (shortFiles > 0) {
        m_options.Dialogs->information(
            this, kMessageTitle,
            QStringLiteral("%1 of the files reach past the end of the image; their missing "
                           "sectors were saved as zeros.")
                .arg(shortFiles));
    }
}

void TfrmMain::addPCFiles(const QStringList& paths) {
    if (!CurrentDisk.SectorsRead || !m_editor->editable()) {
        if (!paths.isEmpty()) {
            OpenImageFile(paths.front());
        }
        return;
    }
    std::vector<TPCFileToAdd> files;
    for (const QString& path : paths) {
        try {
            files.push_back(ReadPCFileToAdd(CorePath(path), false));
        } catch (const TNotATIFile&) {
            if (ClassifyPCFile(CorePath(path)) == TPCFileKind::Diskette &&
                HasDiskMark(CorePath(path))) {
                // A diskette image dropped on the catalog is opened, as anywhere else.
                DisplayTIDisketteImageFile(path);
                return;
            }
            if (!m_options.Dialogs->confirm(
                    this, kMessageTitle,
                    QFileInfo(path).fileName() +
                        QStringLiteral(" is no TI file.\r\n\r\nAdd as DIS/VAR 80 text?"))) {
                continue;
            }
            files.push_back(ReadPCFileToAdd(CorePath(path), true));
        }
    }
    if (files.empty()) {
        return;
    }
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const TPCFileToAdd& file : files) {
        names.push_back(file.ProposedName);
    }
    editDiskette(
        QStringLiteral("Add ") + NameList(names),
        [&files](TWritableDiskette& diskette) {
            for (const TPCFileToAdd& file : files) {
                diskette.addFile(file.ProposedName, file.File);
            }
        },
        names.front());
}

// Writes the dragged rows out as files and returns their URLs. The result stays null unless all
// files were saved, because the data object is made last. Nothing here deletes it; it is handed to
// the caller.
QMimeData* TfrmMain::catalogDragData(const std::vector<int>& rows) {
    QMimeData* data = nullptr;
    runGuarded([&] {
        // The files live until the next drag or until the window closes: the file manager
        // copies them when the drop lands.
        m_dragFolder = std::make_unique<QTemporaryDir>();
        // QTemporaryDir reports a failure only through isValid, so it is turned into an exception
        // here, before any file is written. By now the folder of the drag before has been removed,
        // as the assignment destroyed its object.
        if (!m_dragFolder->isValid()) {
            throw TIoError(CorePath(m_dragFolder->path()),
                           "the folder for dragged files could not be made");
        }
        QList<QUrl> urls;
        // No check on the output paths is passed, as the files go into a folder just made for
        // them.
        SaveFilesAsTIFiles(CurrentDisk, rows, CorePath(m_dragFolder->path()), {},
                           [&urls](const TTIFile&, const std::string& path) {
                               urls << QUrl::fromLocalFile(PCPath(path));
                           });
        data = new QMimeData;
        data->setUrls(urls);
    });
    return data;
}

}  // namespace sw::ui
