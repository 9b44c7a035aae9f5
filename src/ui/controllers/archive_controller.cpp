// Archives opened like folders: their members in the catalog, displayed, extracted, dragged
// out, and, on the diskette shown, deleted, renamed and added to as edits of the diskette.
#include "ui/controllers/archive_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>

#include "archive/archive_edit.h"
#include "edit/pc_file_to_add.h"
#include "files/file_gathering.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "model/catalog.h"
#include "model/forth_diskette.h"
#include "model/io_error.h"
#include "ui/controllers/edit_controller.h"
#include "ui/controllers/open_controller.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/file_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"
#include "ui/widgets/new_archive_dialog.h"

namespace sw::ui {

namespace {

const QString kAllFilesFilter = QStringLiteral("All Files|*.*");

}  // namespace

TArchiveController::TArchiveController(const TShellParts& shell, TOpenController& open,
                                       TEditController& edit)
    : TController(shell), m_open(open), m_edit(edit) {
    onTriggered(TActionId::CloseArchive, &TArchiveController::actCloseArchiveExecute);
    onTriggered(TActionId::NewArchive, &TArchiveController::actNewArchiveExecute);
    m_imagePage->addCatalogActions({action(TActionId::CloseArchive)});
}

TArchiveController::~TArchiveController() = default;

void TArchiveController::updateActions() {
    action(TActionId::CloseArchive)->setEnabled(isOpen());
    action(TActionId::NewArchive)
        ->setEnabled(!isOpen() && m_edit.canEdit() && !m_imagePage->selectedRows().empty());
}

bool TArchiveController::changeable() const {
    return isOpen() && (!m_session.Archive->PCFile.isEmpty() || m_edit.canEdit());
}

QString TArchiveController::title() const {
    return m_session.Archive->PCFile.isEmpty()
               ? QStringLiteral("%1 on %2").arg(TIText(m_session.Archive->Name), m_session.OpenFile)
               : QFileInfo(m_session.Archive->PCFile).fileName();
}

void TArchiveController::showMembers() {
    const TArchive& archive = m_session.Archive->Contents;
    std::vector<TCatalogRow> rows;
    std::vector<TFileFigures> figures;
    for (const TArchiveMember& member : archive.Members) {
        TCatalogRow row = MakeCatalogRow(member.Record);
        row.Cells[TCatalogRow::kClusters].clear();
        row.Cells[TCatalogRow::kFdrAddress].clear();
        row.PastEnd = member.SectorsHeld < member.Record.SectorCount;
        rows.push_back(std::move(row));
        figures.push_back(FileFigures(member.Record, member.Sectors));
    }
    m_imagePage->showCatalog(rows, figures);
    QString path = QStringLiteral("Archive %1: %2 members, %3; Backspace goes back")
                       .arg(title())
                       .arg(archive.Members.size())
                       .arg(archive.Form == TArchiveForm::Packed ? QStringLiteral("packed")
                                                                 : QStringLiteral("plain"));
    if (!archive.Problems.empty()) {
        path += QStringLiteral(". Damaged: ") + QString::fromStdString(archive.Problems.front());
    }
    m_imagePage->showArchivePath(path);
    m_imagePage->focusCatalog();
}

void TArchiveController::openIfArchive(int row) {
    if (!ArchiveFormOf(CurrentFile)) {
        return;
    }
    m_session.Archive =
        TOpenArchive{TrimTI(CurrentDisk.Directory.at(static_cast<std::size_t>(row)).Filename),
                     ReadArchiveFile(CurrentFile),
                     {}};
    showMembers();
    pagesTI->setCurrentWidget(m_imagePage);
    emit m_session.changed();
}

void TArchiveController::openIfPCArchive(const QString& path) {
    if (!CurrentFile.SectorsRead || !ArchiveFormOf(CurrentFile)) {
        return;
    }
    // Named as its header stores it, else after its PC file.
    std::string name = TrimTI(CurrentFile.Header.StoredName);
    if (name.empty()) {
        name = TINameFromPCName(CorePath(path));
    }
    m_session.Archive = TOpenArchive{name, ReadArchiveFile(CurrentFile), path};
    showMembers();
    pagesTI->setCurrentWidget(m_imagePage);
    emit m_session.changed();
}

void TArchiveController::reopen() {
    if (!isOpen() || !m_session.Archive->PCFile.isEmpty()) {
        return;
    }
    const int index = FindFile(CurrentDisk, m_session.Archive->Name);
    if (index < 0) {
        forget();
        return;
    }
    TTIFile file;
    TSectorViewState view;
    ExtractDisketteFile(CurrentDisk, index, file, view, {});
    if (!ArchiveFormOf(file)) {
        forget();
        return;
    }
    m_session.Archive->Contents = ReadArchiveFile(file);
    showMembers();
}

void TArchiveController::forget() {
    if (isOpen()) {
        m_session.Archive.reset();
        m_imagePage->showArchivePath({});
    }
}

void TArchiveController::actCloseArchiveExecute() {
    if (!isOpen()) {
        return;
    }
    const std::string name = m_session.Archive->Name;
    const bool onDiskette = m_session.Archive->PCFile.isEmpty();
    forget();
    std::vector<TFileFigures> figures;
    for (const TTIFileDescriptorRecord& record : CurrentDisk.Directory) {
        figures.push_back(FileFigures(CurrentDisk, record));
    }
    m_imagePage->showCatalog(MakeCatalogRows(CurrentDisk), figures, DirectoryPaths(CurrentDisk));
    m_imagePage->focusCatalog();
    if (onDiskette) {
        m_imagePage->selectStoredRow(FindFile(CurrentDisk, name));
    }
    emit m_session.changed();
}

void TArchiveController::displayMember(int row) {
    const TArchive& archive = m_session.Archive->Contents;
    if (row < 0 || row >= static_cast<int>(archive.Members.size())) {
        dialogs().information(window(), kMessageTitle, QStringLiteral("Please Select a File."));
        return;
    }
    TFileStages stages = m_open.fileStages();
    stages.Cleared = [this] {
        m_open.ClearTIFILESFileInfo();
        m_open.ClearMemos();
    };
    const auto showSectors = stages.SectorsRead;
    stages.SectorsRead = [this, showSectors] {
        m_session.ExportHeader = BuildExportHeader(CurrentFile.Header);
        m_filePage->showHeaderBytes(m_session.ExportHeader);
        showSectors();
    };
    OpenArchiveMember(archive, static_cast<std::size_t>(row), CurrentFile, View, CoreTellem(),
                      stages);
    m_session.FileRow = -1;
    m_session.FileSource = QStringLiteral("archive ") + title();
    emit m_session.changed();
}

void TArchiveController::extractMember(int row) {
    displayMember(row);
    if (!CurrentFile.SectorsRead) {
        return;
    }
    const QString chosen = dialogs().saveFile(
        window(),
        QStringLiteral("Extract TI File %1 from %2").arg(TIText(TrimTI(CurrentFile.Name)), title()),
        browserDirectory(), PCNameText(ProposedPCName(CurrentFile.Name)), kAllFilesFilter);
    if (chosen.isEmpty()) {
        return;
    }
    m_open.saveCurrentFile(chosen, CorePath(m_session.Archive->PCFile));
}

void TArchiveController::extractAllMembers() {
    const TArchive& archive = m_session.Archive->Contents;
    const QString folder = dialogs().chooseFolder(
        window(), QStringLiteral("Extract All Members of %1").arg(title()), browserDirectory());
    if (folder.isEmpty()) {
        return;
    }
    std::vector<std::string> names;
    for (const TArchiveMember& member : archive.Members) {
        names.push_back(member.Record.Filename);
    }
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : DistinctPCNames(names)) {
        paths.push_back(CorePath(QDir(folder).filePath(PCNameText(name))));
    }
    if (!agreedToReplace(folder, paths)) {
        return;
    }
    for (std::size_t m = 0; m < names.size(); ++m) {
        const TTIFile file = ArchiveMemberFile(archive, m);
        const std::string& path = paths[m];
        if (!m_session.Archive->PCFile.isEmpty()) {
            RefuseOutputOverInput(path, CorePath(m_session.Archive->PCFile));
        }
        RefuseOutputOverInput(path, CurrentDisk.PCName);
        WriteTIFilesFile(path, BuildExportHeader(file.Header), file);
    }
    Tellem(QStringLiteral("%1 files stored in %2").arg(names.size()).arg(folder));
}

bool TArchiveController::changeMembers(
    const QString& text, const std::function<void(std::vector<TArchiveMember>&)>& change) {
    if (!changeable()) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Open a diskette image to change its archives."));
        return false;
    }
    if (const QString file = m_session.Archive->PCFile; !file.isEmpty()) {
        // An archive kept on the PC is written anew in place; no undo stack holds it.
        if (!dialogs().confirm(window(), kMessageTitle,
                               QStringLiteral("%1: %2.\r\n\r\n%3 is written anew, and this "
                                              "cannot be undone. Go on?")
                                   .arg(QFileInfo(file).fileName(), text, file))) {
            return false;
        }
        ChangePCArchive(CorePath(file), change);
        m_collectionPage->refreshEntry(CorePath(file), 0);
        if (const std::optional<TPCArchive> read = ReadPCArchive(CorePath(file))) {
            m_session.Archive->Contents = read->Contents;
        }
        showMembers();
        Tellem(text);
        emit m_session.changed();
        return true;
    }
    const std::string name = m_session.Archive->Name;
    return m_edit.editDiskette(
        text, [&](TWritableDiskette& diskette) { ChangeArchiveOn(diskette, name, change); });
}

std::vector<std::string> TArchiveController::memberNames(const std::vector<int>& rows) const {
    std::vector<std::string> names;
    for (const int row : rows) {
        if (row >= 0 && row < static_cast<int>(m_session.Archive->Contents.Members.size())) {
            names.push_back(
                TrimTI(m_session.Archive->Contents.Members[static_cast<std::size_t>(row)]
                           .Record.Filename));
        }
    }
    return names;
}

void TArchiveController::deleteMembers(const std::vector<int>& rows) {
    const std::vector<std::string> names = memberNames(rows);
    if (names.empty()) {
        dialogs().information(window(), kMessageTitle, QStringLiteral("Please Select a File."));
        return;
    }
    if (!dialogs().confirm(
            window(), kMessageTitle,
            QStringLiteral("Delete %1 from the archive %2?").arg(TINameList(names), title()))) {
        return;
    }
    changeMembers(
        QStringLiteral("Delete %1 from %2").arg(TINameList(names), TIText(m_session.Archive->Name)),
        [&](std::vector<TArchiveMember>& members) {
            for (const std::string& member : names) {
                RemoveArchiveMember(members, member);
            }
        });
}

void TArchiveController::renameMember(int row, const QString& text) {
    if (row < 0 || row >= static_cast<int>(m_session.Archive->Contents.Members.size())) {
        return;
    }
    const std::string from =
        TrimTI(m_session.Archive->Contents.Members[static_cast<std::size_t>(row)].Record.Filename);
    const std::string to = TIBytes(text.trimmed());
    changeMembers(
        QStringLiteral("Rename %1 to %2 in %3")
            .arg(TIText(from), TIText(to), TIText(m_session.Archive->Name)),
        [&](std::vector<TArchiveMember>& members) { RenameArchiveMember(members, from, to); });
}

bool TArchiveController::addMembers(const QStringList& paths) {
    std::vector<TPCFileToAdd> files;
    for (const QString& path : paths) {
        files.push_back(ReadPCFileToAdd(CorePath(path), false));
    }
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const TPCFileToAdd& file : files) {
        names.push_back(file.ProposedName);
    }
    return changeMembers(
        QStringLiteral("Add %1 to %2").arg(TINameList(names), TIText(m_session.Archive->Name)),
        [&](std::vector<TArchiveMember>& members) {
            for (const TPCFileToAdd& file : files) {
                AddArchiveMember(members, ArchiveMemberFrom(file.ProposedName, file.File));
            }
        });
}

std::unique_ptr<QTemporaryDir> TArchiveController::takeDragFolder() {
    return std::move(m_dragFolder);
}

QMimeData* TArchiveController::dragMembers(const std::vector<int>& rows) {
    QMimeData* data = nullptr;
    runGuarded([&] {
        m_dragFolder = newDragFolder();
        const TArchive& archive = m_session.Archive->Contents;
        std::vector<std::string> names;
        names.reserve(rows.size());
        for (const int row : rows) {
            names.push_back(archive.Members.at(static_cast<std::size_t>(row)).Record.Filename);
        }
        const std::vector<std::string> pcNames = DistinctPCNames(names);
        QList<QUrl> urls;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const TTIFile file = ArchiveMemberFile(archive, static_cast<std::size_t>(rows[k]));
            const QString path = QDir(m_dragFolder->path()).filePath(PCNameText(pcNames[k]));
            WriteTIFilesFile(CorePath(path), BuildExportHeader(file.Header), file);
            urls << QUrl::fromLocalFile(path);
        }
        data = new QMimeData;
        data->setUrls(urls);
    });
    return data;
}

void TArchiveController::actNewArchiveExecute() {
    const std::vector<int> rows = m_imagePage->selectedRows();
    if (rows.empty() || !m_edit.canEdit()) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Select the files of a diskette to archive."));
        return;
    }
    TNewArchiveDialog dialog(window());
    dialogs().runModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    const std::string name = TIBytes(dialog.archiveName());
    std::vector<TArchiveMember> members;
    for (const int row : rows) {
        TTIFile file;
        TSectorViewState view;
        ExtractDisketteFile(CurrentDisk, row, file, view, {});
        members.push_back(ArchiveMemberFrom(TrimTI(file.Name), FileToAddFrom(file)));
    }
    const TFileToAdd archive =
        ArchiveFile(members, dialog.packed() ? TArchiveForm::Packed : TArchiveForm::Plain);
    m_edit.editDiskette(
        QStringLiteral("New Archive %1").arg(TIText(name)),
        [&](TWritableDiskette& diskette) { diskette.addFile(name, archive); }, name);
}

}  // namespace sw::ui
