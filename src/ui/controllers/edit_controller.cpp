// Editing the diskette shown: New Image..., adding files dropped on the catalog, Delete,
// Rename, Protect, Extract All..., dragging files out as TIFILES files, undo and redo. Each
// change is made by the core on the diskette's store (the image file or the card volume) and
// the diskette is shown again from it.
#include "ui/controllers/edit_controller.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrl>
#include <filesystem>

#include "archive/archive_edit.h"
#include "card/card_image_reader.h"
#include "card/card_source.h"
#include "card/volume_store.h"
#include "edit/name_clash.h"
#include "edit/pc_file_to_add.h"
#include "files/export_profile.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/save_all.h"
#include "model/containers.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "packed/packed_file.h"
#include "packed/packed_source.h"
#include "ui/controllers/archive_controller.h"
#include "ui/controllers/diskette_editor.h"
#include "ui/controllers/open_controller.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/card_page.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"
#include "ui/widgets/extract_all_dialog.h"
#include "ui/widgets/import_basic_dialog.h"
#include "ui/widgets/import_file_dialog.h"
#include "ui/widgets/new_image_dialog.h"
#include "ui/widgets/source_tabs.h"
#include "ui/widgets/text_table_model.h"

namespace sw::ui {

namespace {

const QString kNewImageFilter = QStringLiteral("Diskette images|*.dsk|All Files|*.*");
const QString kBasicSourceFilter = QStringLiteral("BASIC text|*.bas;*.txt|All Files|*.*");

}  // namespace

TEditController::TEditController(const TShellParts& shell, TOpenController& open)
    : TController(shell), m_open(open), m_editor(new TDisketteEditor(this)) {
    onTriggered(TActionId::NewImage, &TEditController::actNewImageExecute);
    onTriggered(TActionId::DeleteFiles, &TEditController::actDeleteFilesExecute);
    onTriggered(TActionId::ProtectFile, &TEditController::actProtectFileExecute);
    onTriggered(TActionId::NewFolder, &TEditController::actNewFolderExecute);
    onTriggered(TActionId::LabelDiskette, &TEditController::actLabelDisketteExecute);
    onTriggered(TActionId::ProtectDiskette, &TEditController::actProtectDisketteExecute);
    onTriggered(TActionId::ExtractAll, &TEditController::actExtractAllExecute);
    onTriggered(TActionId::SaveImageAs, &TEditController::actSaveImageAsExecute);
    onTriggered(TActionId::ImportBasic, &TEditController::actImportBasicExecute);
    onTriggered(TActionId::AddFiles, &TEditController::actAddFilesExecute);
    connect(action(TActionId::RenameFile), &QAction::triggered, m_imagePage,
            &TImagePage::renameInPlace);
    connect(action(TActionId::Undo), &QAction::triggered, this,
            [this] { runGuarded([this] { m_editor->undo(); }); });
    connect(action(TActionId::Redo), &QAction::triggered, this,
            [this] { runGuarded([this] { m_editor->redo(); }); });
    QUndoGroup* stack = m_editor->group();
    connect(stack, &QUndoGroup::canUndoChanged, action(TActionId::Undo), &QAction::setEnabled);
    connect(stack, &QUndoGroup::canRedoChanged, action(TActionId::Redo), &QAction::setEnabled);
    // The actions are reached directly: the stack says its last texts while the window is
    // taken down.
    QAction* undo = action(TActionId::Undo);
    QAction* redo = action(TActionId::Redo);
    connect(stack, &QUndoGroup::undoTextChanged, undo, [undo](const QString& text) {
        undo->setText(text.isEmpty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo ") + text);
    });
    connect(stack, &QUndoGroup::redoTextChanged, redo, [redo](const QString& text) {
        redo->setText(text.isEmpty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo ") + text);
    });
    action(TActionId::Undo)->setEnabled(false);
    action(TActionId::Redo)->setEnabled(false);
    // Shown again after an edit, undo or redo, a diskette whose sectors were being looked at
    // stays on the Sector page at the sector shown.
    connect(m_editor, &TDisketteEditor::changed, this, [this] {
        if (!m_reshow) {
            return;
        }
        const bool onSector = pagesTI->currentWidget() == m_sectorPage && View.DiskSectorsShown &&
                              !View.FileSectorsShown;
        const int sector = View.CurrentSector;
        m_reshow();
        if (onSector && View.DiskSectorsShown && sector <= View.LastSector) {
            m_sectorPage->showSector(sector);
            pagesTI->setCurrentWidget(m_sectorPage);
        }
    });
    // A name edited in place is renamed once the editor has closed; the disk name typed in
    // its field and the Protected box change the diskette as the Edit menu's entries do, once
    // the field or box has had its event.
    connect(m_imagePage, &TImagePage::fileNameEdited, this, [this](int row, const QString& text) {
        runAfterEvent([=, this] { renameFile(row, text); });
    });
    connect(m_imagePage, &TImagePage::folderNameEdited, this,
            [this](const std::string& folder, const QString& text) {
                runAfterEvent([=, this] { renameFolder(folder, text); });
            });
    connect(m_imagePage, &TImagePage::diskNameEdited, this,
            [this](const QString& name) { runAfterEvent([=, this] { labelDiskette(name); }); });
    connect(m_imagePage, &TImagePage::diskProtectionClicked, this, [this](bool protect) {
        runAfterEvent([=, this] {
            action(TActionId::ProtectDiskette)->setChecked(protect);
            actProtectDisketteExecute();
        });
    });
    connect(m_imagePage, &TImagePage::filesDropped, this,
            [this](const QStringList& paths, bool move) {
                runGuarded([=, this] { dropPCFiles(paths, move); });
            });
    connect(m_imagePage, &TImagePage::filesMoved, this,
            [this](const std::vector<int>& files, const std::string& folder) {
                runGuarded([=, this] { moveFiles(files, folder); });
            });
    m_imagePage->setDragSource([this](const std::vector<int>& rows) {
        QMimeData* data = catalogDragData(rows);
        m_dragged = data == nullptr ? std::nullopt : moveOrigin(rows, data);
        return data;
    });
    m_imagePage->addCatalogActions({action(TActionId::DeleteFiles), action(TActionId::RenameFile),
                                    action(TActionId::ProtectFile), action(TActionId::ExtractAll)});
    // Copy and Paste take Ctrl+C and Ctrl+V where the catalog has the focus; in a text field
    // the keys copy and paste its text.
    m_imagePage->addCatalogKeys(
        {action(TActionId::CopyFiles), action(TActionId::CutFiles), action(TActionId::PasteFiles)});
    onTriggered(TActionId::CopyFiles, &TEditController::actCopyFilesExecute);
    onTriggered(TActionId::PasteFiles, &TEditController::actPasteFilesExecute);
    onTriggered(TActionId::CutFiles, &TEditController::actCutFilesExecute);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        m_clipboardHasFiles = data != nullptr && data->hasUrls();
        scheduleUpdate();
    });
}

void TEditController::runAfterEvent(const std::function<void()>& work) {
    QMetaObject::invokeMethod(
        this, [this, work] { runGuarded(work); }, Qt::QueuedConnection);
}

// The editor goes first: its stack tells the actions of its end while they still stand.
TEditController::~TEditController() {
    delete m_editor;
    m_editor = nullptr;
}

bool TEditController::canEdit() const {
    return CurrentDisk.SectorsRead && !m_session.OpenFile.isEmpty() && static_cast<bool>(m_reshow);
}

void TEditController::updateActions() {
    const std::vector<int> selected = m_imagePage->selectedRows();
    const bool inArchive = m_archive != nullptr && m_archive->isOpen();
    // A packed image's edits lead to the offer to save it unpacked.
    const bool editable =
        inArchive ? m_archive->changeable() : canEdit() || !m_session.PackedImage.isEmpty();
    // Directories are deleted (when empty) and renamed as files are; an archive has none.
    const bool folders = !inArchive && !m_imagePage->selectedFolders().empty();
    for (const TActionId id : {TActionId::DeleteFiles, TActionId::RenameFile}) {
        action(id)->setEnabled(editable && (!selected.empty() || folders));
    }
    // A member's protection is its archive's to keep: it is changed on the diskette.
    action(TActionId::ProtectFile)->setEnabled(!inArchive && editable && !selected.empty());
    action(TActionId::ExtractAll)
        ->setEnabled(inArchive ? !m_session.Archive->Contents.Members.empty()
                               : CurrentDisk.SectorsRead && !CurrentDisk.Directory.empty());
    action(TActionId::SaveImageAs)->setEnabled(CurrentDisk.SectorsRead);
    action(TActionId::NewFolder)->setEnabled(!inArchive && canEdit());
    action(TActionId::CopyFiles)->setEnabled(!selected.empty());
    action(TActionId::CutFiles)
        ->setEnabled(!selected.empty() &&
                     (inArchive ? m_archive->changeable()
                                : m_editSource.has_value() || !m_session.PackedImage.isEmpty()));
    action(TActionId::PasteFiles)->setEnabled(editable && m_clipboardHasFiles);
    // A hard disk's volume record has no protection mark; its name it has.
    const bool hardDisk = CurrentDisk.Info.Structure == TStructure::HardDisk;
    action(TActionId::LabelDiskette)->setEnabled(!inArchive && editable);
    action(TActionId::ProtectDiskette)->setEnabled(!inArchive && editable && !hardDisk);
    action(TActionId::ProtectDiskette)
        ->setChecked(CurrentDisk.SectorsRead && !hardDisk && CurrentDisk.Info.DiskProtected);
    m_imagePage->setDiskEditable(action(TActionId::LabelDiskette)->isEnabled(),
                                 action(TActionId::ProtectDiskette)->isEnabled(),
                                 CurrentDisk.SectorsRead && CurrentDisk.Info.DiskProtected);
    action(TActionId::AddFiles)->setEnabled(!inArchive && canEdit());
    const int current = m_imagePage->selectedRow();
    action(TActionId::ProtectFile)
        ->setChecked(!inArchive && current >= 0 &&
                     current < static_cast<int>(CurrentDisk.Directory.size()) &&
                     (CurrentDisk.Directory[static_cast<std::size_t>(current)].StatusFlag &
                      status::kProtected) != 0);
}

void TEditController::editImageFile(const QString& path) {
    m_session.PackedImage.clear();
    m_session.EditImage = path;
    m_editSource = TSource{TSourceKind::Diskette, path};
    m_editor->setStore(SourceKey(*m_editSource), imageFileStore(path));
    m_reshow = [this, path] {
        const std::unique_ptr<TSectorSource> source = OpenLocationSource(CorePath(path));
        m_open.showDiskette(
            [&](const TDisketteStages& stages) {
                return DisplayDiskette(*source, CurrentDisk, View, CoreTellem(), stages);
            },
            QFileInfo(path).fileName());
    };
}

void TEditController::editCardVolume() {
    TCard& card = m_cardPage->card();
    const int firstSector = card.state().CurrentCFSector;
    const int volume = firstSector / cf::kSectorsPerVolume + 1;
    const QString name = m_cardPage->selectedDriveText();
    m_session.EditImage.clear();
    m_session.PackedImage.clear();
    m_editSource = m_cardPage->volumeSource(volume);
    m_editor->setStore(
        SourceKey(*m_editSource),
        [this, &card, volume, name] {
            return followedByCollection(
                std::make_unique<TCardVolumeStore>(card, volume, CorePath(name)));
        },
        [this, volume](const QString& what) {
            return m_cardPage->confirmVolumeEdit(volume, what);
        });
    m_reshow = [this, &card, firstSector, volume] {
        // The volume is read again from its first card sector, as opening it reads it.
        card.state().CurrentCFSector = firstSector;
        if (!m_cardPage->ReadCFSector()) {
            return;
        }
        m_open.showDiskette(
            [&](const TDisketteStages& stages) {
                return DisplayCFVolume(card, CurrentDisk, View, CoreTellem(), stages);
            },
            QStringLiteral("CF volume %1").arg(volume));
    };
}

TDisketteEditor::TStoreMaker TEditController::imageFileStore(const QString& path) {
    return [this, path] {
        return followedByCollection(std::make_unique<TImageFileStore>(CorePath(path)));
    };
}

TDisketteEditor::TStoreMaker TEditController::storeOf(const TSource& source) {
    if (source.Kind != TSourceKind::CardVolume) {
        return imageFileStore(source.Location);
    }
    return [this, source] {
        return followedByCollection(std::make_unique<TOwnCardVolumeStore>(
            CorePath(source.Location), source.Volume,
            [this](const std::string& text) {
                dialogs().information(window(), kMessageTitle, QString::fromLocal8Bit(text));
            },
            CorePath(m_cardPage->sysfsBlock())));
    };
}

std::unique_ptr<TDisketteStore> TEditController::followedByCollection(
    std::unique_ptr<TDisketteStore> store) {
    store->Written = [this](const std::string& path, int volume) {
        m_collectionPage->refreshEntry(path, volume);
    };
    return store;
}

void TEditController::forgetHistory(const QString& key) {
    m_editor->forget(key);
}

void TEditController::stopEditing() {
    m_editSource.reset();
    m_session.EditImage.clear();
    m_session.PackedImage.clear();
    m_reshow = nullptr;
    m_editor->setStore({}, {});
}

bool TEditController::offeredToSaveUnpacked() {
    if (m_session.PackedImage.isEmpty()) {
        return false;
    }
    if (dialogs().confirm(window(), kMessageTitle,
                          QStringLiteral("%1 is packed, and Sectorwise changes unpacked images "
                                         "only.\r\n\r\nSave the image unpacked now, and "
                                         "change that?")
                              .arg(m_session.PackedImage))) {
        if (const QString saved = saveImageAs(); !saved.isEmpty()) {
            m_open.DisplayTIDisketteImageFile(saved);
        }
    }
    return true;
}

bool TEditController::editDiskette(const QString& text,
                                   const std::function<void(TWritableDiskette&)>& change,
                                   const std::string& select) {
    if (offeredToSaveUnpacked()) {
        return false;
    }
    if (!CurrentDisk.SectorsRead || !m_editor->editable()) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Open a diskette image to change it."));
        return false;
    }
    if (!m_editor->edit(text, change)) {
        return false;
    }
    if (const int row = FindFile(CurrentDisk, select); row >= 0) {
        m_imagePage->selectStoredRow(row);
    }
    Tellem(text);
    return true;
}

// The container is the one the chosen name's extension names: .pc99 or .tdf a track dump, .hfe
// an HFE image, anything else a sector dump.
void TEditController::actSaveImageAsExecute() {
    saveImageAs();
}

QString TEditController::saveImageAs() {
    if (!CurrentDisk.SectorsRead) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Open a diskette image to save it."));
        return {};
    }
    const QString base =
        m_session.EditImage.isEmpty()
            ? QString(m_session.OpenFile).replace(QLatin1Char(' '), QLatin1Char('-'))
            : QFileInfo(m_session.EditImage).completeBaseName();
    QString path = dialogs().saveFile(window(), QStringLiteral("Save Image As"), browserDirectory(),
                                      base + QStringLiteral(".dsk"),
                                      QString::fromStdString(ContainerFilter()));
    if (path.isEmpty()) {
        return {};
    }
    if (IsShortImage(CurrentDisk) || !CurrentDisk.ContainerNotes.empty()) {
        const QString lacking = IsShortImage(CurrentDisk)
                                    ? QString::fromStdString(SectorsPresentText(CurrentDisk))
                                    : QString::fromStdString(CurrentDisk.ContainerNotes);
        if (!dialogs().confirm(
                window(), kMessageTitle,
                QStringLiteral("%1: %2.\r\n\r\nSave it with zeros for the sectors that could "
                               "not be read?")
                    .arg(m_session.OpenFile, lacking))) {
            return {};
        }
    }
    const TContainer container = ContainerForName(CorePath(path));
    std::string problem;
    const std::optional<std::vector<std::uint8_t>> bytes =
        EncodeDiskette(CurrentDisk, container, problem);
    if (!bytes) {
        dialogs().error(window(), kMessageTitle,
                        QStringLiteral("%1 cannot be saved as a track image: %2. Save it "
                                       "as a sector dump (.dsk).")
                            .arg(m_session.OpenFile, QString::fromStdString(problem)));
        return {};
    }
    RefuseOutputOverInput(CorePath(path), CurrentDisk.PCName);
    WriteFileReplacing(CorePath(path), *bytes);
    m_collectionPage->refreshEntry(CorePath(path), 0);
    Tellem(QStringLiteral("%1 saved as a %2")
               .arg(QFileInfo(path).fileName(),
                    QString::fromStdString(
                        ContainerDescription(container, CurrentDisk.Info.SectorsPerTrack == 9))));
    return path;
}

// Add Files...: a PC file put on the diskette under the TI name the user settles, a file with
// no TI header as the type chosen, into the directory the catalog lists.
void TEditController::actAddFilesExecute() {
    if (m_archive->isOpen() ||
        !readyToChange(QStringLiteral("Open a diskette image to add files to it."))) {
        return;
    }
    const QString path = dialogs().openFile(window(), QStringLiteral("Add Files"),
                                            browserDirectory(), QStringLiteral("All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    const bool tiFile = IsPCTIFile(CorePath(path));
    const TPCFileToAdd proposed =
        tiFile ? ReadPCFileAs(CorePath(path), TImportType::None, TNameProfile::Proposed)
               : TPCFileToAdd{{}, TINameFromPCName(CorePath(path))};
    TImportFileDialog dialog(window(), QFileInfo(path).fileName(), TIText(proposed.ProposedName),
                             tiFile);
    dialogs().runModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    const TPCFileToAdd file =
        tiFile ? proposed : ReadPCFileAs(CorePath(path), dialog.type(), TNameProfile::Proposed);
    const std::string& folder = m_imagePage->currentFolder();
    const std::string name =
        (folder.empty() ? std::string() : folder + ".") + TIBytes(dialog.tiName());
    editDiskette(
        QStringLiteral("Add ") + TIText(name),
        [&](TWritableDiskette& diskette) { diskette.addFile(name, file.File); }, name);
}

// Whether the diskette shown may be changed now; if not, the user is told why (`whatToOpen`
// when no editable diskette is shown) and nothing happens.
bool TEditController::readyToChange(const QString& whatToOpen) {
    if (offeredToSaveUnpacked()) {
        return false;
    }
    if (!CurrentDisk.SectorsRead || !m_editor->editable()) {
        dialogs().information(window(), kMessageTitle, whatToOpen);
        return false;
    }
    return true;
}

void TEditController::actImportBasicExecute() {
    if (!readyToChange(QStringLiteral("Open a diskette image to import a program into it."))) {
        return;
    }
    const QString source = dialogs().openFile(window(), QStringLiteral("Import BASIC"),
                                              browserDirectory(), kBasicSourceFilter);
    if (source.isEmpty()) {
        return;
    }
    TImportBasicDialog dialog(window());
    dialogs().runModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    std::string said;
    const TPCFileToAdd program =
        ReadBasicSourceToAdd(CorePath(source), dialog.form(), dialog.protect(), said);
    if (editDiskette(
            QStringLiteral("Import ") + TIText(program.ProposedName),
            [&program](TWritableDiskette& diskette) {
                diskette.addFile(program.ProposedName, program.File);
            },
            program.ProposedName) &&
        !said.empty()) {
        dialogs().information(window(), kMessageTitle, QString::fromLocal8Bit(said.c_str()));
    }
}

void TEditController::actNewImageExecute() {
    TNewImageDialog dialog(window());
    dialogs().runModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    const QString name = dialog.volumeName();
    const QString path = dialogs().saveFile(
        window(), QStringLiteral("New Image"), browserDirectory(),
        (name.isEmpty() ? QStringLiteral("NEW") : name) + QStringLiteral(".dsk"), kNewImageFilter);
    if (path.isEmpty()) {
        return;
    }
    // The save dialog has asked before an existing file is replaced.
    WriteBlankImage(CorePath(path), dialog.geometry(), TIBytes(name), true);
    m_collectionPage->refreshEntry(CorePath(path), 0);
    m_open.DisplayTIDisketteImageFile(path);
}

std::vector<std::string> TEditController::selectedFileNames() {
    std::vector<std::string> names = selectedFileNamesQuietly();
    if (names.empty()) {
        dialogs().information(window(), kMessageTitle, QStringLiteral("Please Select a File."));
    }
    return names;
}

std::vector<std::string> TEditController::selectedFileNamesQuietly() const {
    return fileNames(m_imagePage->selectedRows());
}

std::vector<std::string> TEditController::fileNames(const std::vector<int>& rows) const {
    std::vector<std::string> names;
    for (const int row : rows) {
        if (row < static_cast<int>(CurrentDisk.Directory.size())) {
            names.push_back(
                TrimTI(ListedName(CurrentDisk.Directory[static_cast<std::size_t>(row)])));
        }
    }
    return names;
}

void TEditController::actDeleteFilesExecute() {
    if (m_archive->isOpen()) {
        return m_archive->deleteMembers(m_imagePage->selectedRows());
    }
    if (offeredToSaveUnpacked()) {
        return;
    }
    // Files and directories selected together go in one edit: the files first, then the
    // directories, deepest first, each refused unless empty by then.
    const std::vector<std::string> folders = m_imagePage->selectedFolders();
    const std::vector<std::string> names =
        folders.empty() ? selectedFileNames() : selectedFileNamesQuietly();
    if (names.empty() && folders.empty()) {
        return;
    }
    std::vector<std::string> all = names;
    all.insert(all.end(), folders.begin(), folders.end());
    const QString files = TINameList(all);
    const QString what = folders.empty() ? QStringLiteral("files")
                         : names.empty() ? QStringLiteral("directories")
                                         : QStringLiteral("files and directories");
    QString question =
        all.size() == 1 ? QStringLiteral("Delete %1%2 from %3?")
                              .arg(folders.empty() ? QString() : QStringLiteral("the directory "),
                                   files, m_session.OpenFile)
                        : QStringLiteral("Delete these %1 %2 from %3: %4?")
                              .arg(QString::number(all.size()), what, m_session.OpenFile, files);
    // A protected file is one its owner meant to keep: the question says which are.
    std::vector<std::string> kept;
    for (const int row : m_imagePage->selectedRows()) {
        if (row < static_cast<int>(CurrentDisk.Directory.size())) {
            const TTIFileDescriptorRecord& record =
                CurrentDisk.Directory[static_cast<std::size_t>(row)];
            if ((record.StatusFlag & status::kProtected) != 0) {
                kept.push_back(TrimTI(ListedName(record)));
            }
        }
    }
    if (!kept.empty()) {
        question +=
            (kept.size() == 1
                 ? QStringLiteral("\r\n\r\n%1 is protected; it is deleted all the same.")
                 : QStringLiteral("\r\n\r\n%1 are protected; they are deleted all the same."))
                .arg(TINameList(kept));
    }
    if (!dialogs().confirm(window(), kMessageTitle, question)) {
        return;
    }
    editDiskette(QStringLiteral("Delete ") + files,
                 [&names, &folders](TWritableDiskette& diskette) {
                     for (const std::string& name : names) {
                         diskette.deleteFile(name);
                     }
                     for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
                         diskette.removeDirectory(*folder);
                     }
                 });
}

void TEditController::renameFolder(const std::string& folder, const QString& text) {
    const std::string to = TIBytes(text.trimmed());
    const std::size_t period = folder.rfind('.');
    const std::string renamed =
        (period == std::string::npos ? std::string() : folder.substr(0, period + 1)) + to;
    editDiskette(
        QStringLiteral("Rename %1 to %2").arg(TIText(folder), TIText(to)),
        [&](TWritableDiskette& diskette) { diskette.renameFile(folder, to); }, renamed);
}

void TEditController::renameFile(int row, const QString& text) {
    if (m_archive->isOpen()) {
        return m_archive->renameMember(row, text);
    }
    if (row < 0 || row >= static_cast<int>(CurrentDisk.Directory.size())) {
        return;
    }
    const std::string from =
        TrimTI(ListedName(CurrentDisk.Directory[static_cast<std::size_t>(row)]));
    const std::string to = TIBytes(text.trimmed());
    try {
        editDiskette(
            QStringLiteral("Rename %1 to %2").arg(TIText(from), TIText(to)),
            [&](TWritableDiskette& diskette) { diskette.renameFile(from, to); }, to);
    } catch (const TEditRefusal&) {
        // Once the reason is said, the name is open again as typed, to be corrected.
        m_imagePage->renameAgain(row, text.trimmed());
        throw;
    }
}

void TEditController::actProtectFileExecute() {
    if (m_archive->isOpen() || offeredToSaveUnpacked()) {
        return;
    }
    const std::vector<std::string> names = selectedFileNames();
    const bool protect = action(TActionId::ProtectFile)->isChecked();
    if (!names.empty()) {
        editDiskette((protect ? QStringLiteral("Protect ") : QStringLiteral("Unprotect ")) +
                         TINameList(names),
                     [&](TWritableDiskette& diskette) {
                         for (const std::string& name : names) {
                             diskette.setProtected(name, protect);
                         }
                     },
                     names.front());
    }
    scheduleUpdate();
}

void TEditController::actExtractAllExecute() {
    if (m_archive->isOpen()) {
        return m_archive->extractAllMembers();
    }
    if (!CurrentDisk.SectorsRead || CurrentDisk.Directory.empty()) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("The diskette holds no files."));
        return;
    }
    // The form and names first, then the folder they go into.
    TExtractAllDialog choice(window());
    dialogs().runModal(choice);
    if (choice.result() != QDialog::Accepted) {
        return;
    }
    const QString folder = dialogs().chooseFolder(
        window(), QStringLiteral("Extract All Files of %1").arg(m_session.OpenFile),
        browserDirectory());
    if (folder.isEmpty()) {
        return;
    }
    const std::vector<int> files = EveryFile(CurrentDisk);
    if (!agreedToReplace(folder,
                         ExportPathsIn(CurrentDisk, files, CorePath(folder), choice.names()))) {
        return;
    }
    int shortFiles = 0;
    int changedForm = 0;
    SaveFilesAs(
        CurrentDisk, files, CorePath(folder), choice.form(), choice.names(),
        [&](const std::string& path) { RefuseOutputOverInput(path, CurrentDisk.PCName); },
        [&](const TTIFile& file, const std::string&, TExportForm taken) {
            shortFiles += file.SectorsHeld < file.Header.Sectors ? 1 : 0;
            changedForm += taken != choice.form() ? 1 : 0;
        });
    Tellem(QStringLiteral("%1 files stored in %2%3")
               .arg(files.size())
               .arg(folder,
                    changedForm == 0
                        ? QString()
                        : QStringLiteral(" (%1 kept whole as text or TIFILES)").arg(changedForm)));
    if (shortFiles > 0) {
        dialogs().information(
            window(), kMessageTitle,
            QStringLiteral("%1 of the files reach past the end of the image; their missing "
                           "sectors were saved as zeros.")
                .arg(shortFiles));
    }
}

// Files of the catalog dragged onto a directory's row go into that directory.
void TEditController::moveFiles(const std::vector<int>& files, const std::string& folder) {
    std::vector<std::string> names;
    for (const int file : files) {
        if (file >= 0 && file < static_cast<int>(CurrentDisk.Directory.size())) {
            names.push_back(
                TrimTI(ListedName(CurrentDisk.Directory[static_cast<std::size_t>(file)])));
        }
    }
    moveNamed(names, folder);
}

bool TEditController::moveNamed(const std::vector<std::string>& names, const std::string& folder) {
    if (names.empty()) {
        return false;
    }
    return editDiskette(QStringLiteral("Move %1 to %2").arg(TINameList(names), TIText(folder)),
                        [&](TWritableDiskette& diskette) {
                            for (const std::string& name : names) {
                                diskette.moveFile(name, folder);
                            }
                        });
}

// A directory in the one the catalog lists, named as the user types it.
void TEditController::actNewFolderExecute() {
    const QString typed = dialogs().inputText(window(), QStringLiteral("New Folder"),
                                              QStringLiteral("Name of the new directory:"), {});
    if (typed.isEmpty()) {
        return;
    }
    const std::string& folder = m_imagePage->currentFolder();
    const std::string path = (folder.empty() ? std::string() : folder + ".") + TIBytes(typed);
    editDiskette(QStringLiteral("New Folder ") + TIText(path),
                 [&path](TWritableDiskette& diskette) { diskette.makeDirectory(path); });
}

void TEditController::actLabelDisketteExecute() {
    if (offeredToSaveUnpacked()) {
        return;
    }
    const QString typed =
        dialogs().inputText(window(), QStringLiteral("Label Diskette"),
                            QStringLiteral("Diskette name (1 to 10 characters, no period):"),
                            TIText(TrimTI(CurrentDisk.Info.Diskname)));
    if (typed.isEmpty()) {
        return;
    }
    labelDiskette(typed);
}

void TEditController::labelDiskette(const QString& typed) {
    if (offeredToSaveUnpacked()) {
        m_imagePage->restoreDiskName();
        return;
    }
    // A refusal comes as an exception: the field shows the diskette's name before it is said.
    const std::string name = TIBytes(typed);
    bool labelled = false;
    try {
        labelled = editDiskette(QStringLiteral("Label ") + TIText(name),
                                [&name](TWritableDiskette& diskette) { diskette.setLabel(name); });
    } catch (...) {
        m_imagePage->restoreDiskName();
        throw;
    }
    if (!labelled) {
        m_imagePage->restoreDiskName();
    }
}

bool TEditController::sectorEditable() const {
    const bool inArchive = m_archive != nullptr && m_archive->isOpen();
    return View.DiskSectorsShown && !View.FileSectorsShown && !inArchive &&
           (canEdit() || !m_session.PackedImage.isEmpty());
}

void TEditController::writeSectorByte(int sector, int offset, std::uint8_t value) {
    if (offeredToSaveUnpacked()) {
        return;
    }
    editDiskette(QStringLiteral("Sector %1 Byte %2").arg(sector).arg(offset),
                 [sector, offset, value](TWritableDiskette& diskette) {
                     diskette.writeSectorBytes(sector, static_cast<std::size_t>(offset),
                                               std::span(&value, 1));
                 });
}

void TEditController::actProtectDisketteExecute() {
    if (offeredToSaveUnpacked()) {
        return;
    }
    const bool protect = action(TActionId::ProtectDiskette)->isChecked();
    editDiskette(
        protect ? QStringLiteral("Protect Diskette") : QStringLiteral("Unprotect Diskette"),
        [protect](TWritableDiskette& diskette) { diskette.setDiskProtected(protect); });
    scheduleUpdate();
}

QStringList TEditController::addPCFiles(const QStringList& paths) {
    if (m_archive->isOpen()) {
        return m_archive->addMembers(paths) ? paths : QStringList();
    }
    if (offeredToSaveUnpacked()) {
        return {};
    }
    if (!CurrentDisk.SectorsRead || !m_editor->editable()) {
        if (!paths.isEmpty()) {
            m_open.OpenImageFile(paths.front());
        }
        return {};
    }
    std::vector<TPCFileToAdd> files;
    QStringList filePaths;  // the PC file of each of `files`
    for (const QString& path : paths) {
        try {
            files.push_back(ReadPCFileToAdd(CorePath(path), false));
            filePaths << path;
        } catch (const TNotATIFile&) {
            if ((ClassifyPCFile(CorePath(path)) == TPCFileKind::Diskette &&
                 IsDiskImageFile(CorePath(path))) ||
                PackKindOfFile(CorePath(path)) != TPackKind::None || IsCardImage(CorePath(path))) {
                // A diskette or hard disk image, a card image (or a packed file) dropped on the
                // catalog is opened, as anywhere else.
                m_open.DisplayTIDisketteImageFile(path);
                return {};
            }
            if (!dialogs().confirm(
                    window(), kMessageTitle,
                    QFileInfo(path).fileName() +
                        QStringLiteral(" is no TI file.\r\n\r\nAdd as DIS/VAR 80 text?"))) {
                continue;
            }
            files.push_back(ReadPCFileToAdd(CorePath(path), true));
            filePaths << path;
        }
    }
    if (files.empty()) {
        return {};
    }
    // Files dropped go into the directory the catalog lists.
    const std::string& folder = m_imagePage->currentFolder();
    const std::string prefix = folder.empty() ? std::string() : folder + ".";
    std::vector<std::string> wanted;
    wanted.reserve(files.size());
    for (const TPCFileToAdd& file : files) {
        wanted.push_back(prefix + file.ProposedName);
    }
    const std::optional<std::vector<TPlacement>> placed = settleClashes(wanted);
    if (!placed || placed->empty()) {
        return {};
    }
    std::vector<std::string> names;
    QStringList added;
    for (const TPlacement& place : *placed) {
        names.push_back(place.Name);
        added << filePaths[static_cast<qsizetype>(place.File)];
    }
    const bool written = editDiskette(
        QStringLiteral("Add ") + TINameList(names),
        [&files, &placed](TWritableDiskette& diskette) {
            for (const TPlacement& place : *placed) {
                if (place.Replaces) {
                    diskette.deleteFile(place.Name);
                }
                diskette.addFile(place.Name, files[place.File].File);
            }
        },
        names.front());
    return written ? added : QStringList();
}

std::optional<std::vector<TEditController::TPlacement>> TEditController::settleClashes(
    const std::vector<std::string>& wanted) {
    std::vector<std::string> chosen;
    const auto taken = [this, &chosen](const std::string& name) {
        return FindFile(CurrentDisk, name) >= 0 ||
               std::find(chosen.begin(), chosen.end(), name) != chosen.end();
    };
    int clashesLeft = static_cast<int>(std::count_if(
        wanted.begin(), wanted.end(),
        [this](const std::string& name) { return FindFile(CurrentDisk, name) >= 0; }));
    std::optional<TClashAnswer> forAll;
    std::vector<TPlacement> placed;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const std::string& name = wanted[k];
        if (!taken(name)) {
            chosen.push_back(name);
            placed.push_back({k, name, false});
            continue;
        }
        const int there = FindFile(CurrentDisk, name);
        const std::string kept = KeepBothName(name, taken);
        TClashAnswer answer = forAll.value_or(TClashAnswer::Replace);
        if (!forAll) {
            const bool isProtected =
                there >= 0 && (CurrentDisk.Directory[static_cast<std::size_t>(there)].StatusFlag &
                               status::kProtected) != 0;
            bool same = false;
            const int button = dialogs().ask(
                window(), QStringLiteral("Add Files"),
                QStringLiteral("A file named %1%2 is already there.")
                    .arg(TIText(name), isProtected ? QStringLiteral(" (protected)") : QString()),
                {QStringLiteral("&Replace"), QStringLiteral("&Keep both (as %1)").arg(TIText(kept)),
                 QStringLiteral("&Skip")},
                clashesLeft > 2 ? QStringLiteral("Do the same for the other %1 files whose "
                                                 "names are there")
                                      .arg(clashesLeft - 1)
                : clashesLeft > 1 ? QStringLiteral("Do the same for the other file whose name "
                                                   "is there")
                                  : QString(),
                same);
            if (button < 0) {
                return std::nullopt;
            }
            answer = static_cast<TClashAnswer>(button);
            if (same) {
                forAll = answer;
            }
        }
        --clashesLeft;
        if (answer == TClashAnswer::Skip) {
            continue;
        }
        // A name chosen twice in one drop is kept both times, the second beside the first.
        const bool replaces = answer == TClashAnswer::Replace && there >= 0 &&
                              std::none_of(placed.begin(), placed.end(),
                                           [&name](const TPlacement& p) { return p.Name == name; });
        const std::string placedName = replaces ? name : kept;
        chosen.push_back(placedName);
        placed.push_back({k, placedName, replaces});
    }
    return placed;
}

void TEditController::actCopyFilesExecute() {
    const std::vector<int> rows = m_imagePage->selectedRows();
    if (rows.empty()) {
        return;
    }
    QMimeData* data = catalogDragData(rows);
    if (data == nullptr) {
        return;
    }
    // The files stay on the PC while the clipboard names them: until the next copy.
    m_clipboardFolder = m_archive->isOpen() ? m_archive->takeDragFolder() : std::move(m_dragFolder);
    QGuiApplication::clipboard()->setMimeData(data);
    Tellem(QStringLiteral("%1 file(s) copied").arg(rows.size()));
}

void TEditController::actCutFilesExecute() {
    // Files are cut where they can be deleted: from a diskette image file (a hard disk's
    // too), a card volume, or an archive on either or on the PC. A packed image is offered to
    // be saved unpacked first, as for any edit.
    if (!m_archive->isOpen() && offeredToSaveUnpacked()) {
        return;
    }
    const std::vector<int> rows = m_imagePage->selectedRows();
    if (!moveOrigin(rows, nullptr)) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("These files cannot be deleted where they are, so "
                                             "they cannot be cut; copy them instead (Ctrl+C)."));
        return;
    }
    actCopyFilesExecute();
    m_cut = moveOrigin(rows, QGuiApplication::clipboard()->mimeData());
    if (m_cut) {
        Tellem(QStringLiteral("%1 file(s) cut").arg(m_cut->Names.size()));
    }
}

std::optional<TEditController::TMoveOrigin> TEditController::moveOrigin(
    const std::vector<int>& rows, const QMimeData* data) {
    // Without data: whether the files can be moved at all.
    const bool inArchive = m_archive->isOpen();
    if (inArchive ? !m_archive->changeable() : !m_editSource) {
        return std::nullopt;
    }
    TMoveOrigin origin;
    if (inArchive) {
        origin.Source = m_archive->pcFile().isEmpty()
                            ? *m_editSource
                            : TSource{TSourceKind::TIFile, m_archive->pcFile()};
        origin.Archive = m_archive->name();
        origin.Names = m_archive->memberNames(rows);
    } else {
        origin.Source = *m_editSource;
        origin.Names = fileNames(rows);
    }
    if (data == nullptr) {
        return origin;
    }
    origin.Paths = LocalFilePaths(data);
    if (origin.Names.empty() ||
        static_cast<std::size_t>(origin.Paths.size()) != origin.Names.size()) {
        return std::nullopt;
    }
    return origin;
}

void TEditController::actPasteFilesExecute() {
    const QStringList paths = LocalFilePaths(QGuiApplication::clipboard()->mimeData());
    if (paths.isEmpty()) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("The clipboard holds no files to paste."));
        return;
    }
    if (!m_cut || m_cut->Paths != paths) {
        addPCFiles(paths);
        return;
    }
    const TMoveOrigin cut = *m_cut;
    if (moveHere(cut)) {
        m_cut.reset();
        // The clipboard named files that left their diskette.
        if (!m_editSource || SourceKey(cut.Source) != SourceKey(*m_editSource)) {
            QGuiApplication::clipboard()->clear();
        }
    }
}

void TEditController::dropPCFiles(const QStringList& paths, bool move) {
    if (!move || !m_dragged || m_dragged->Paths != paths) {
        addPCFiles(paths);
        return;
    }
    const TMoveOrigin dragged = *m_dragged;
    m_dragged.reset();
    moveHere(dragged);
}

bool TEditController::moveHere(const TMoveOrigin& origin) {
    const QString key = SourceKey(origin.Source);
    const bool fromHere = m_editSource && SourceKey(*m_editSource) == key;
    if (fromHere && origin.Archive.empty() && !m_archive->isOpen()) {
        return moveNamed(origin.Names, m_imagePage->currentFolder());
    }
    if (m_archive->isOpen() && m_archive->name() == origin.Archive &&
        (fromHere || SourceKey({TSourceKind::TIFile, m_archive->pcFile()}) == key)) {
        Tellem(QStringLiteral("The files are in this archive already"));
        return false;
    }
    const QString place = origin.Source.Kind == TSourceKind::CardVolume
                              ? QStringLiteral("volume %1 of %2")
                                    .arg(origin.Source.Volume)
                                    .arg(QFileInfo(origin.Source.Location).fileName())
                              : QFileInfo(origin.Source.Location).fileName();
    const QString from =
        origin.Archive.empty() ? place
        : origin.Source.Kind == TSourceKind::TIFile
            ? QStringLiteral("the archive %1").arg(place)
            : QStringLiteral("the archive %1 on %2").arg(TIText(origin.Archive), place);
    // Where the files are to be deleted must be readable before any is added: a refusal
    // there leaves both places as they were.
    if (origin.Source.Kind == TSourceKind::TIFile) {
        if (!ReadPCArchive(CorePath(origin.Source.Location))) {
            throw TIoError(CorePath(origin.Source.Location), "no archive any more");
        }
    } else {
        storeOf(origin.Source)()->read();
    }
    const QStringList added = addPCFiles(origin.Paths);
    std::vector<std::string> moved;
    for (qsizetype k = 0; k < origin.Paths.size(); ++k) {
        if (added.contains(origin.Paths[k])) {
            moved.push_back(origin.Names[static_cast<std::size_t>(k)]);
        }
    }
    if (moved.empty()) {
        return false;
    }
    const QString names = TINameList(moved);
    if (!deleteMoved(origin, moved, names, from)) {
        Tellem(QStringLiteral("%1 file(s) copied from %2").arg(moved.size()).arg(from));
        return false;
    }
    Tellem(QStringLiteral("%1 file(s) moved from %2").arg(moved.size()).arg(from));
    return true;
}

bool TEditController::deleteMoved(const TMoveOrigin& origin, const std::vector<std::string>& moved,
                                  const QString& names, const QString& from) {
    const auto removeMembers = [&moved](std::vector<TArchiveMember>& members) {
        for (const std::string& name : moved) {
            RemoveArchiveMember(members, name);
        }
    };
    const auto remove = [&](TWritableDiskette& diskette) {
        if (!origin.Archive.empty()) {
            ChangeArchiveOn(diskette, origin.Archive, removeMembers);
            return;
        }
        for (const std::string& name : moved) {
            diskette.deleteFile(name);
        }
    };
    const QString text = QStringLiteral("Move %1 to %2").arg(names, m_session.OpenFile);
    // An archive kept on the PC is written anew in place, after a question; nothing holds
    // its history.
    if (origin.Source.Kind == TSourceKind::TIFile) {
        if (!dialogs().confirm(window(), kMessageTitle,
                               QStringLiteral("Delete %1 from %2, to finish moving them?\r\n\r\n"
                                              "%3 is written anew, and this cannot be undone. "
                                              "No leaves them there as well.")
                                   .arg(names, from, origin.Source.Location))) {
            return false;
        }
        ChangePCArchive(CorePath(origin.Source.Location), removeMembers);
        m_collectionPage->refreshEntry(CorePath(origin.Source.Location), 0);
        return true;
    }
    // Moved within one diskette (out of or into its archive): a second edit of the diskette
    // shown.
    if (m_editSource && SourceKey(*m_editSource) == SourceKey(origin.Source)) {
        return m_editor->edit(text, remove);
    }
    // A card is written only after its own question, No its default.
    const TDisketteEditor::TConfirm confirm = [this, &names, &from](const QString&) {
        return dialogs().confirmOverwrite(
            window(), kMessageTitle,
            QStringLiteral("Delete %1 from %2, to finish moving them?\r\n\r\nNothing else on "
                           "the card changes, and Undo on its tab can take it back. No "
                           "leaves them there as well.")
                .arg(names, from));
    };
    return m_editor->editElsewhere(
        SourceKey(origin.Source), storeOf(origin.Source), text, remove,
        origin.Source.Kind == TSourceKind::CardVolume ? confirm : TDisketteEditor::TConfirm());
}

QMimeData* TEditController::catalogDragData(const std::vector<int>& rows) {
    if (m_archive->isOpen()) {
        return m_archive->dragMembers(rows);
    }
    QMimeData* data = nullptr;
    runGuarded([&] {
        m_dragFolder = newDragFolder();
        QList<QUrl> urls;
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
