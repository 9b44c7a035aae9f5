// Opening diskettes and TI files, displaying and extracting a diskette's file: each runs one
// core operation and hands its stages to the pages that show them.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QTabWidget>

#include "card/card_source.h"
#include "files/content_rules.h"
#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "model/diskette_display.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "ui/browser_pane.h"
#include "ui/card_page.h"
#include "ui/file_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"
#include "ui/sector_page.h"
#include "ui/widgets.h"

namespace sw::ui {

namespace {

// Windows writes "every file" as "*.*"; the open dialog matches it to names with a dot only
// where it must, so a diskette image is also offered under today's ".dsk".
const QString kImageFilter =
    QStringLiteral("WIN994A images|*.TIDisk;*.dsk;*.DSK|V9T9 images|*.V9|All Files|*.*");
const QString kAllFilesFilter = QStringLiteral("All Files|*.*");
const QString kTIFilesFilter = QStringLiteral("Files|*.*");
const QString kSelectAFile = QStringLiteral("Please Select a File.");

}  // namespace

void TfrmMain::OpenImageFile(const QString& path) {
    runGuarded([this, path] {
        if (ClassifyPCFile(CorePath(path)) == TPCFileKind::TIFiles) {
            actTIFileOpenAccept(path);
        } else {
            DisplayTIDisketteImageFile(path);
        }
    });
}

void TfrmMain::actTIImageOpenExecute() {
    const QString file =
        m_options.Dialogs->openFile(this, QStringLiteral("Open"), browserDirectory(), kImageFilter);
    if (!file.isEmpty()) {
        DisplayTIDisketteImageFile(file);
    }
}

void TfrmMain::DisplayTIDisketteImageFile(const QString& aFilename) {
    const std::unique_ptr<TSectorSource> source = OpenImageSource(CorePath(aFilename));
    showDiskette(
        [&](const TDisketteStages& stages) {
            return DisplayDiskette(*source, CurrentDisk, View, CoreTellem(), stages);
        },
        QFileInfo(aFilename).fileName());
    if (!m_openFile.isEmpty()) {
        rememberFile(TRecentKind::Diskette, aFilename);
        editImageFile(aFilename);
    } else {
        stopEditing();
    }
}

void TfrmMain::forgetCurrentDiskette() {
    m_fileRow = -1;
    ClearCurrentDiskette(CurrentDisk, View);
    ClearCurrentFile(CurrentFile, View);
    View.CurrentSector = 0;
    View.LastSector = -1;
    m_openFile.clear();
    stopEditing();
    m_sectorPage->clearSector();
    m_imagePage->updateMap();
    scheduleUpdate();
}

void TfrmMain::DisplayCFDisketteImage() {
    TCard& card = m_cardPage->card();
    const QString name = QStringLiteral("CF volume %1")
                             .arg(card.state().CurrentCFSector / cf::kSectorsPerVolume + 1);
    showDiskette(
        [&](const TDisketteStages& stages) {
            return DisplayCFVolume(card, CurrentDisk, View, CoreTellem(), stages);
        },
        name);
    if (!m_openFile.isEmpty()) {
        editCardVolume();
    } else {
        stopEditing();
    }
}

void TfrmMain::showDiskette(const std::function<bool(const TDisketteStages&)>& load,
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
        m_imagePage->showCatalog(rows, figures);
    };
    stages.Shown = [this](bool forthDiskette) {
        m_imagePage->forthDisketteBox()->setChecked(forthDiskette);
        pagesTI->setCurrentWidget(m_imagePage);
        if (!CurrentDisk.SectorList.empty()) {
            DisplayTISector(0, CurrentDisk.SectorList.front().Contents);
        }
    };
    m_openFile.clear();
    m_fileRow = -1;
    // The first paint of the progress comes a frame after the work starts: a diskette loaded
    // within a frame is painted once, when it is shown, not also half cleared.
    m_sinceRepaint.restart();
    m_showingDiskette = true;
    bool loaded = false;
    try {
        loaded = load(stages);
    } catch (...) {
        // A read that failed ends the display; the map is laid out again for what was read,
        // so that it never describes (and names the files of) the diskette shown before.
        m_showingDiskette = false;
        m_imagePage->updateMap();
        throw;
    }
    m_showingDiskette = false;
    if (loaded) {
        m_openFile = openName;
    } else {
        m_sectorPage->clearSector();
        Tellem(true, openName + QStringLiteral(" is not a TI diskette image"));
    }
    m_imagePage->updateMap();
    m_imagePage->focusCatalog();
}

void TfrmMain::actDisplayFileExecute() {
    const int row = m_imagePage->selectedRow();
    if (row < 0 || row >= static_cast<int>(CurrentDisk.Directory.size())) {
        m_options.Dialogs->information(this, kMessageTitle, kSelectAFile);
        return;
    }
    TFileStages stages = fileStages();
    stages.Cleared = [this] {
        ClearTIFILESFileInfo();
        ClearMemos();
    };
    const auto showSectors = stages.SectorsRead;
    stages.SectorsRead = [this, showSectors] {
        ExportHeader = BuildExportHeader(CurrentFile.Header);
        m_filePage->showHeaderBytes(ExportHeader);
        showSectors();
    };
    ExtractDisketteFile(CurrentDisk, row, CurrentFile, View, CoreTellem(), stages);
    m_fileRow = row;
    m_fileSource = QStringLiteral("%1 (%2)").arg(TIText(TrimTI(CurrentDisk.Info.Diskname)),
                                                 QFileInfo(PCPath(CurrentDisk.PCName)).fileName());
}

// The stages both ways of making a TI file current show alike.
TFileStages TfrmMain::fileStages() {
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
void TfrmMain::showFileSectorZero() {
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
void TfrmMain::actExtractFileExecute() {
    const int row = m_imagePage->selectedRow();
    if (row < 0) {
        m_options.Dialogs->information(this, kMessageTitle, kSelectAFile);
        return;
    }
    if (row != m_fileRow) {
        actDisplayFileExecute();
    }
    const QString title = QStringLiteral("Extract TI File %1 from %2")
                              .arg(TIText(TrimTI(CurrentFile.Name)), m_fileSource);
    const QString chosen =
        m_options.Dialogs->saveFile(this, title, browserDirectory(),
                                    PCNameText(ProposedPCName(CurrentFile.Name)), kAllFilesFilter);
    if (chosen.isEmpty()) {
        return;
    }
    RefuseOutputOverInput(CorePath(chosen), CurrentDisk.PCName);
    WriteTIFilesFile(CorePath(chosen), ExportHeader, CurrentFile);
    m_filePage->showSaved();
    Tellem(true, QStringLiteral("%1 stored in %2 sectors")
                     .arg(QFileInfo(chosen).fileName())
                     .arg(CurrentFile.Header.Sectors));
    pagesTI->setCurrentWidget(m_filePage);
    if (CurrentFile.SectorsHeld < CurrentFile.Header.Sectors) {
        m_options.Dialogs->information(
            this, kMessageTitle,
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

void TfrmMain::actTIFileOpenExecute() {
    const QString file = m_options.Dialogs->openFile(this, QStringLiteral("Open"),
                                                     browserDirectory(), kTIFilesFilter);
    if (!file.isEmpty()) {
        actTIFileOpenAccept(file);
    }
}

void TfrmMain::actTIFileOpenAccept(const QString& fileName) {
    TFileStages stages = fileStages();
    stages.Cleared = [this] {
        ClearTIFILESFileInfo();
        ClearDisketteInfo();
        m_imagePage->updateMap();
        ClearMemos();
    };
    m_openFile.clear();
    m_fileRow = -1;
    stopEditing();
    if (OpenTIFilesFile(CorePath(fileName), CurrentDisk, CurrentFile, View, CoreTellem(), stages)) {
        m_openFile = QFileInfo(fileName).fileName();
        rememberFile(TRecentKind::TIFile, fileName);
    } else if (!CurrentFile.SectorsRead) {
        m_sectorPage->clearSector();
    }
}

}  // namespace sw::ui
