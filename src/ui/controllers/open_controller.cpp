// Opening diskettes and TI files, displaying and extracting a diskette's file: each runs one
// core operation and hands its stages to the pages that show them.
#include "ui/controllers/open_controller.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include "card/card_image_reader.h"
#include "card/card_source.h"
#include "files/content_rules.h"
#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "packed/packed_source.h"
#include "ui/controllers/archive_controller.h"
#include "ui/controllers/edit_controller.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/card_page.h"
#include "ui/pages/file_page.h"
#include "ui/pages/formatted_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"
#include "ui/widgets/packed_choice.h"
#include "ui/widgets/source_tabs.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

const QString kAllFilesFilter = QStringLiteral("All Files|*.*");
const QString kTIFilesFilter = QStringLiteral("Files|*.*");
const QString kSelectAFile = QStringLiteral("Please Select a File.");

constexpr int kMostRecentFiles = 10;
const QString kRecentFilesKey = QStringLiteral("frmMain.RecentFiles");
const QString kLastCardImageKey = QStringLiteral("frmMain.LastCardImage");

// A recent file is kept as its kind, a bar and its path.
QString recentEntry(TRecentKind kind, const QString& path) {
    return QString::number(static_cast<int>(kind)) + QLatin1Char('|') + path;
}

}  // namespace

TOpenController::TOpenController(const TShellParts& shell) : TController(shell) {
    onTriggered(TActionId::TIImageOpen, &TOpenController::actTIImageOpenExecute);
    onTriggered(TActionId::TIFileOpen, &TOpenController::actTIFileOpenExecute);
    onTriggered(TActionId::DisplayFile, &TOpenController::actDisplayFileExecute);
    onTriggered(TActionId::ExtractFile, &TOpenController::actExtractFileExecute);
    connect(m_imagePage, &TImagePage::displayFileRequested, this,
            [this] { runGuarded([this] { actDisplayFileExecute(); }); });
}

void TOpenController::updateActions() {
    // An archive open lists its members, which display and extract as files do.
    const bool members = m_archive->isOpen() && !m_session.Archive->Contents.Members.empty();
    action(TActionId::DisplayFile)->setEnabled(CurrentDisk.SectorsRead || members);
    // Extract saves the file of the row selected, displayed or not; a blank diskette has none.
    action(TActionId::ExtractFile)
        ->setEnabled(members || (CurrentDisk.SectorsRead && m_imagePage->selectedRow() >= 0));
}

void TOpenController::OpenImageFile(const QString& path) {
    runGuarded([this, path] {
        if (ClassifyPCFile(CorePath(path)) == TPCFileKind::TIFiles) {
            actTIFileOpenAccept(path);
        } else {
            DisplayTIDisketteImageFile(path);
        }
    });
}

void TOpenController::actTIImageOpenExecute() {
    const QString file =
        dialogs().openFile(window(), QStringLiteral("Open"), browserDirectory(), kOpenImageFilter);
    if (!file.isEmpty()) {
        DisplayTIDisketteImageFile(file);
    }
}

void TOpenController::DisplayTIDisketteImageFile(const QString& aFilename) {
    // A card image opens on the card page, however it was opened.
    if (QFileInfo(aFilename).isFile() && IsCardImage(CorePath(aFilename))) {
        pagesTI->setCurrentWidget(m_cardPage);
        m_cardPage->openCardImage(aFilename);
        return;
    }
    m_archive->forget();
    // A packed file holding images: the one it holds, the one named, or one the user chooses.
    std::optional<TPackedLocation> packed = ParsePackedLocation(CorePath(aFilename));
    // A compressed CHD opens, and is edited, as the hard disk it holds; X.chd:N, a partition
    // of an IDE disk in it, opens as partitions do and is read only.
    if (packed && (IsCompressedChdLocation(*packed) || NamesChdPartition(*packed))) {
        packed.reset();
    }
    if (packed && !ChoosePackedEntry(dialogs(), window(), QStringLiteral("Open"), *packed)) {
        return;
    }
    // An IDE disk of several partitions opens the one chosen, as IMAGE:N from then on.
    if (!packed) {
        QString partition = aFilename;
        if (!ChooseIdePartition(dialogs(), window(), QStringLiteral("Open"), partition)) {
            return;
        }
        if (partition != aFilename) {
            DisplayTIDisketteImageFile(partition);
            return;
        }
    }
    std::unique_ptr<TSectorSource> source;
    QString shown = QFileInfo(aFilename).fileName();
    QString location;  // X.zip:A.dsk, for a packed file
    if (packed) {
        const std::string where = packed->Path + ":" + packed->Entry;
        location = PCPath(where);
        shown = QFileInfo(PCPath(packed->Path)).fileName() + QLatin1Char(':') +
                QString::fromStdString(packed->Entry);
        std::vector<std::uint8_t> bytes = UnpackEntry(packed->Path, packed->Entry);
        // A TI file kept in the packed file opens as a TI file opened from the PC does.
        if (TTIFile probe; ReadTIFileBytes(bytes, where, probe)) {
            openTIFileBytes(bytes, shown);
            if (!m_session.OpenFile.isEmpty()) {
                m_sources->showSource({TSourceKind::Diskette, location}, shown);
            }
            return;
        }
        source = OpenImageBytes(std::move(bytes), where, packed->Path);
    } else {
        source = OpenLocationSource(CorePath(aFilename));
    }
    m_session.PackedImage.clear();
    showDiskette(
        [&](const TDisketteStages& stages) {
            return DisplayDiskette(*source, CurrentDisk, View, CoreTellem(), stages);
        },
        shown);
    if (m_session.OpenFile.isEmpty()) {
        m_edit->stopEditing();
        return;
    }
    m_sources->showSource({TSourceKind::Diskette, packed ? location : aFilename}, shown);
    if (packed) {
        rememberFile(TRecentKind::Diskette, location);
        m_edit->stopEditing();
        m_session.PackedImage = location;
        return;
    }
    rememberFile(TRecentKind::Diskette, aFilename);
    if (const std::optional<TPackedLocation> chd = ParsePackedLocation(CorePath(aFilename));
        chd && NamesChdPartition(*chd)) {
        m_edit->stopEditing();
        m_session.PackedImage = aFilename;
        return;
    }
    m_edit->editImageFile(aFilename);
}

void TOpenController::forgetCurrentDiskette() {
    m_archive->forget();
    ClearDisketteInfo();
    ClearTIFILESFileInfo();
    ClearMemos();
    m_session.FileRow = -1;
    ClearCurrentDiskette(CurrentDisk, View);
    ClearCurrentFile(CurrentFile, View);
    View.CurrentSector = 0;
    View.LastSector = -1;
    m_session.OpenFile.clear();
    m_edit->stopEditing();
    m_sectorPage->clearSector();
    m_imagePage->updateMap();
    emit m_session.changed();
}

void TOpenController::DisplayCFDisketteImage() {
    m_archive->forget();
    TCard& card = m_cardPage->card();
    const QString name = QStringLiteral("CF volume %1")
                             .arg(card.state().CurrentCFSector / cf::kSectorsPerVolume + 1);
    showDiskette(
        [&](const TDisketteStages& stages) {
            return DisplayCFVolume(card, CurrentDisk, View, CoreTellem(), stages);
        },
        name);
    if (!m_session.OpenFile.isEmpty()) {
        // The tab names the card by its image file or its drive's device.
        const TSource source =
            m_cardPage->volumeSource(card.state().CurrentCFSector / cf::kSectorsPerVolume + 1);
        m_sources->showSource(
            source, QStringLiteral("%1 (%2)").arg(name, QFileInfo(source.Location).fileName()));
        m_edit->editCardVolume();
    } else {
        m_edit->stopEditing();
    }
}

void TOpenController::showDiskette(const std::function<bool(const TDisketteStages&)>& load,
                                   const QString& openName) {
    TBusyCursor busy;
    m_formattedPage->clearForth();
    m_formattedPage->clearFormatted();
    TDisketteStages stages;
    stages.FileInfoCleared = [this] { ClearTIFILESFileInfo(); };
    stages.DiskInfoCleared = [this] { ClearDisketteInfo(); };
    stages.DiskCleared = [this] { m_imagePage->forthDisketteBox()->setChecked(false); };
    stages.Loaded = [this] { m_imagePage->showVolumeInformation(CurrentDisk); };
    stages.CatalogBuilt = [this](const std::vector<TCatalogRow>& rows) {
        std::vector<TFileFigures> figures;
        for (const TTIFileDescriptorRecord& record : CurrentDisk.Directory) {
            figures.push_back(FileFigures(CurrentDisk, record));
        }
        m_imagePage->showCatalog(rows, figures, DirectoryPaths(CurrentDisk));
    };
    stages.Shown = [this](bool forthDiskette) {
        m_imagePage->forthDisketteBox()->setChecked(forthDiskette);
        pagesTI->setCurrentWidget(m_imagePage);
        if (!CurrentDisk.SectorList.empty()) {
            DisplayTISector(0, CurrentDisk.SectorList.front().Contents);
        }
    };
    m_session.OpenFile.clear();
    m_session.FileRow = -1;
    // The first paint of the progress comes a frame after the work starts: a diskette loaded
    // within a frame is painted once, when it is shown, not also half cleared.
    m_shell.RestartPaintClock();
    bool loaded = false;
    try {
        loaded = load(stages);
    } catch (...) {
        // A read that failed ends the display; the map is laid out again for what was read,
        // so that it never describes (and names the files of) the diskette shown before.
        m_imagePage->updateMap();
        throw;
    }
    if (loaded) {
        m_session.OpenFile = openName;
        // Shown again after an edit, undo or redo: the archive open is listed again.
        m_archive->reopen();
    } else {
        m_archive->forget();
        m_sectorPage->clearSector();
        Tellem(openName + QStringLiteral(" is not a TI diskette image"));
    }
    m_imagePage->updateMap();
    m_imagePage->focusCatalog();
    emit m_session.changed();
}

void TOpenController::actDisplayFileExecute() {
    const int row = m_imagePage->selectedRow();
    if (m_archive->isOpen()) {
        return m_archive->displayMember(row);
    }
    if (row < 0 || row >= static_cast<int>(CurrentDisk.Directory.size())) {
        dialogs().information(window(), kMessageTitle, kSelectAFile);
        return;
    }
    TFileStages stages = fileStages();
    stages.Cleared = [this] {
        ClearTIFILESFileInfo();
        ClearMemos();
    };
    const auto showSectors = stages.SectorsRead;
    stages.SectorsRead = [this, showSectors] {
        m_session.ExportHeader = BuildExportHeader(CurrentFile.Header);
        m_filePage->showHeaderBytes(m_session.ExportHeader);
        showSectors();
    };
    ExtractDisketteFile(CurrentDisk, row, CurrentFile, View, CoreTellem(), stages);
    if (CurrentFile.SectorsRead) {
        m_formattedPage->renderDefault();
    }
    m_session.FileRow = row;
    m_session.FileSource =
        QStringLiteral("%1 (%2)").arg(TIText(TrimTI(CurrentDisk.Info.Diskname)),
                                      QFileInfo(PCPath(CurrentDisk.PCName)).fileName());
    emit m_session.changed();
    // An archive opens like a folder: its members take the catalog's place.
    m_archive->openIfArchive(row);
}

// The stages both ways of making a TI file current show alike.
TFileStages TOpenController::fileStages() {
    TFileStages stages;
    stages.HeaderDecoded = [this](std::span<const std::uint8_t> probe) {
        m_filePage->showHeader(probe);
    };
    stages.ContentTested = [this] { m_filePage->showContentFlags(); };
    stages.SectorsRead = [this] {
        m_filePage->enableContentBoxes(EnabledContentBoxes(CurrentFile.Header));
        m_filePage->showSectorsHeld();
        showFileSectorZero();
    };
    return stages;
}

// A file without data sectors has no sector 0: the view shows an empty sector 0.
void TOpenController::showFileSectorZero() {
    if (CurrentFile.SectorList.empty()) {
        m_sectorPage->showEmptySector();
    } else {
        DisplayTISector(0, CurrentFile.SectorList.front().Contents);
    }
    m_imagePage->updateMap();
    pagesTI->setCurrentWidget(m_filePage);
}

// Extract saves the file selected in the catalog. The current file is kept when another
// diskette is loaded; when it is not the selected file of the diskette shown, the selected
// file is displayed first, so that what is saved is what the user chose.
void TOpenController::actExtractFileExecute() {
    const int row = m_imagePage->selectedRow();
    if (m_archive->isOpen()) {
        return m_archive->extractMember(row);
    }
    if (row < 0) {
        dialogs().information(window(), kMessageTitle, kSelectAFile);
        return;
    }
    if (row != m_session.FileRow) {
        actDisplayFileExecute();
    }
    const QString title = QStringLiteral("Extract TI File %1 from %2")
                              .arg(TIText(TrimTI(CurrentFile.Name)), m_session.FileSource);
    const QString chosen =
        dialogs().saveFile(window(), title, browserDirectory(),
                           PCNameText(ProposedPCName(CurrentFile.Name)), kAllFilesFilter);
    if (chosen.isEmpty()) {
        return;
    }
    saveCurrentFile(chosen);
    pagesTI->setCurrentWidget(m_filePage);
    if (CurrentFile.SectorsHeld < CurrentFile.Header.Sectors) {
        dialogs().information(
            window(), kMessageTitle,
            QStringLiteral("%1 reaches past the end of the image: %2 of its %3 sectors are "
                           "present, the rest were saved as zeros.")
                .arg(TIText(TrimTI(CurrentFile.Name)))
                .arg(CurrentFile.SectorsHeld)
                .arg(CurrentFile.Header.Sectors));
    }
    if (QFileInfo(chosen).absolutePath() == browserDirectory()) {
        m_browser->listFiles();
    }
}

void TOpenController::saveCurrentFile(const QString& chosen, const std::string& alsoRead) {
    if (!alsoRead.empty()) {
        RefuseOutputOverInput(CorePath(chosen), alsoRead);
    }
    RefuseOutputOverInput(CorePath(chosen), CurrentDisk.PCName);
    WriteTIFilesFile(CorePath(chosen), m_session.ExportHeader, CurrentFile);
    m_filePage->showSaved();
    Tellem(QStringLiteral("%1 stored in %2 sectors")
               .arg(QFileInfo(chosen).fileName())
               .arg(CurrentFile.Header.Sectors));
}

void TOpenController::actTIFileOpenExecute() {
    const QString file =
        dialogs().openFile(window(), QStringLiteral("Open"), browserDirectory(), kTIFilesFilter);
    if (!file.isEmpty()) {
        actTIFileOpenAccept(file);
    }
}

// Opening a TI file from the PC forgets the diskette shown and the file opened before.
TFileStages TOpenController::openingStages() {
    TFileStages stages = fileStages();
    stages.Cleared = [this] {
        ClearTIFILESFileInfo();
        ClearDisketteInfo();
        m_imagePage->updateMap();
        ClearMemos();
    };
    m_session.OpenFile.clear();
    m_session.FileRow = -1;
    m_edit->stopEditing();
    return stages;
}

void TOpenController::openTIFileBytes(std::span<const std::uint8_t> bytes, const QString& name) {
    const TFileStages stages = openingStages();
    if (OpenTIFileBytes(bytes, CorePath(name), CurrentDisk, CurrentFile, View, CoreTellem(),
                        stages)) {
        m_session.OpenFile = name;
    }
    emit m_session.changed();
}

void TOpenController::actTIFileOpenAccept(const QString& fileName) {
    const TFileStages stages = openingStages();
    m_archive->forget();
    if (OpenTIFilesFile(CorePath(fileName), CurrentDisk, CurrentFile, View, CoreTellem(), stages)) {
        m_session.OpenFile = QFileInfo(fileName).fileName();
        m_sources->showSource({TSourceKind::TIFile, fileName}, m_session.OpenFile);
        rememberFile(TRecentKind::TIFile, fileName);
        m_archive->openIfPCArchive(fileName);
    } else if (!CurrentFile.SectorsRead) {
        m_sectorPage->clearSector();
    }
    emit m_session.changed();
}

// Forwards to the rooms.

void TOpenController::ClearDisketteInfo() {
    m_imagePage->ClearDisketteInfo();
}

// The sector grid's data belongs to the file shown as much as to the sector view.
void TOpenController::ClearTIFILESFileInfo() {
    m_filePage->ClearTIFILESFileInfo();
    m_sectorPage->clearData();
}

void TOpenController::ClearMemos() {
    m_formattedPage->clearFormatted();
    m_sectorPage->clearRawText();
}

void TOpenController::DisplayTISector(int number, std::span<const std::uint8_t> bytes) {
    m_sectorPage->DisplayTISector(number, bytes);
}

// The list lives in the window and goes to the settings file with the rest of the settings,
// when the window closes: opening a file writes nothing.
void TOpenController::rememberFile(TRecentKind kind, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString entry = recentEntry(kind, absolute);
    m_recentFiles.removeAll(entry);
    m_recentFiles.prepend(entry);
    while (m_recentFiles.size() > kMostRecentFiles) {
        m_recentFiles.removeLast();
    }
    if (kind == TRecentKind::CardImage) {
        m_lastCardImage = absolute;
    }
    // The menu is made anew once the work at hand is done: the entry that opened this file
    // may be the one running now.
    QTimer::singleShot(0, this, [this] { rebuildRecentMenu(); });
}

void TOpenController::readRecentFiles(QSettings& ini) {
    m_recentFiles = ini.value(kRecentFilesKey).toStringList();
    m_lastCardImage = ini.value(kLastCardImageKey).toString();
}

void TOpenController::writeRecentFiles(QSettings& ini) const {
    ini.setValue(kRecentFilesKey, m_recentFiles);
    ini.setValue(kLastCardImageKey, m_lastCardImage);
}

void TOpenController::rebuildRecentMenu() {
    m_recentMenu->clear();
    int number = 0;
    for (const QString& entry : m_recentFiles) {
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            continue;
        }
        const auto kind = static_cast<TRecentKind>(entry.left(bar).toInt());
        const QString path = entry.mid(bar + 1);
        ++number;
        QAction* open = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(number % 10).arg(QFileInfo(path).fileName()));
        open->setStatusTip(path);
        open->setProperty("path", path);
        connect(open, &QAction::triggered, this,
                [this, kind, path] { runGuarded([this, kind, path] { openRecent(kind, path); }); });
    }
    m_recentMenu->setEnabled(number > 0);
}

namespace {

// Whether the PC file of a recent location is there: the file itself, or for X.zip:A.dsk and
// an IDE disk's IMAGE:N the file left of a colon.
bool locationThere(const QString& location) {
    if (QFileInfo::exists(location)) {
        return true;
    }
    for (qsizetype colon = location.indexOf(QLatin1Char(':')); colon > 0;
         colon = location.indexOf(QLatin1Char(':'), colon + 1)) {
        if (QFileInfo(location.left(colon)).isFile()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void TOpenController::openRecent(TRecentKind kind, const QString& path) {
    if (!locationThere(path)) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("%1 is no longer there.").arg(path));
        return;
    }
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
void TOpenController::reopenLastCardImage() {
    if (m_cardPage->cardSelected()) {
        return;
    }
    const QString last = m_lastCardImage;
    if (!last.isEmpty() && QFileInfo(last).isFile()) {
        runGuarded([this, last] { m_cardPage->openCardImage(last); });
    }
}

}  // namespace sw::ui
