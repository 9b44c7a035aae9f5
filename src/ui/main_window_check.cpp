// Checking and repairing the diskette shown, and the used-sector map's answers: pointing at
// a cell names its owner, a click opens the sector, a file chosen in the catalog or a finding
// chosen in the check marks its sectors.
#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>

#include "check/diskette_check.h"
#include "files/safe_file_writer.h"
#include "model/forth_diskette.h"
#include "ui/check_dialog.h"
#include "ui/collection_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"
#include "ui/sector_page.h"
#include "ui/used_sector_map.h"

namespace sw::ui {

namespace {

// Connects the sector map, the catalog and the check and repair commands around the diskette in
// memory. Selections and findings are turned into lists of sector numbers that the image page
// marks, while a click on the map goes the other way and opens that sector. Checking reports on
// the loaded diskette; repairing works on a dump of it, writes the result to a file the user names
// and then opens that file.
const QString kRepairFilter = QStringLiteral("Diskette images|*.dsk|All Files|*.*");

}  // namespace

// Needs the pages and both actions to exist already. The catalog view is found by its object name
// and used without a null test, so renaming the widget breaks this at run time, not at compile
// time.
void TfrmMain::wireCheck() {
    onTriggered("actCheckDiskette", &TfrmMain::actCheckDisketteExecute);
    onTriggered("actRepairDiskette", &TfrmMain::actRepairDisketteExecute);
    TUsedSectorMap* map = usedSectorMap();
    connect(map, &TUsedSectorMap::sectorClicked, this,
            [this](int sector) { runGuarded([=, this] { openDiskSector(sector); }); });
    connect(map, &TUsedSectorMap::cellHovered, this, [this](const QString& text) {
        // An empty text is ignored, so the last hint stays in place.
        if (!text.isEmpty()) {
            showHint(text);
        }
    });
    // The selected files' sectors are marked on the map.
    auto* catalogView = findChild<QTableView*>(QStringLiteral("lbCatalog"));
    // The connection belongs to the present selection model. Giving the view another model later
    // would create a new selection model, and the marks would stop following the selection.
    connect(catalogView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_imagePage->highlightSectors(selectedFileSectors()); });
    m_imagePage->addCatalogActions({action("actCheckDiskette")});
}

// Reads the owners from the map's own check, where the index is the sector number and File is a
// catalog row. The result is grouped by file and ascending within each: with rows 0 and 2 selected
// in that order, sector 9 owned by row 0 comes before sector 5 owned by row 2.
std::vector<SectorNumber> TfrmMain::selectedFileSectors() const {
    std::vector<SectorNumber> sectors;
    const std::vector<TSectorOwner>& owners = usedSectorMap()->check().Owners;
    for (const int row : m_imagePage->selectedRows()) {
        for (std::size_t s = 0; s < owners.size(); ++s) {
            // The Kind test keeps free sectors out whatever their File field holds.
            if (owners[s].File == row && owners[s].Kind != TOwnerKind::Free) {
                sectors.push_back(static_cast<SectorNumber>(s));
            }
        }
    }
    return sectors;
}

// A sector outside the diskette is ignored without a message. With 360 sectors loaded, 0 to 359
// are accepted and LastSector becomes 359.
void TfrmMain::openDiskSector(int sector) {
    if (!CurrentDisk.SectorsRead || sector < 0 ||
        static_cast<std::size_t>(sector) >= CurrentDisk.SectorList.size()) {
        return;
    }
    // The sector view pages through the diskette again, from this sector.
    View.FileSectorsShown = false;
    View.DiskSectorsShown = true;
    View.LastSector = static_cast<int>(CurrentDisk.SectorList.size()) - 1;
    View.CurrentSector = sector;
    DisplayTISector(sector, CurrentDisk.SectorList[static_cast<std::size_t>(sector)].Contents);
    pagesTI->setCurrentWidget(m_sectorPage);
}

void TfrmMain::actCheckDisketteExecute() {
    if (!CurrentDisk.SectorsRead) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("Open a diskette image to check it."));
        return;
    }
    const TDisketteCheck check = CheckDiskette(CurrentDisk);
    TCheckDialog dialog(m_openFile, check, this);
    // The slot holds a reference to the local check. That works because the dialog is run from
    // this function and, declared later, is destroyed before the check.
    connect(&dialog, &TCheckDialog::findingChosen, this, [this, &check](int index) {
        if (index < 0 || index >= static_cast<int>(check.Findings.size())) {
            return;
        }
        const TFinding& finding = check.Findings[static_cast<std::size_t>(index)];
        // A finding may name several files; the first is selected. This comes before the marking
        // below because a changed selection runs the handler from wireCheck, which marks that
        // file's sectors, and the finding's own sectors have to be marked last.
        if (!finding.Files.empty()) {
            m_imagePage->selectStoredRow(FindFile(CurrentDisk, finding.Files.front()));
        }
        m_imagePage->highlightSectors(finding.Sectors);
    });
    m_options.Dialogs->runModal(dialog);
    // Notes are left out of the count: two faults and one note are told as 2 problems.
    Tellem(true, check.hasProblems()
                     ? QStringLiteral("%1: %2 problems found")
                           .arg(m_openFile)
                           .arg(std::count_if(
                               check.Findings.begin(), check.Findings.end(),
                               [](const TFinding& f) { return f.Kind != TFindingKind::Note; }))
                     : QStringLiteral("%1: no problems found").arg(m_openFile));
}

void TfrmMain::actRepairDisketteExecute() {
    if (!CurrentDisk.SectorsRead) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("Open a diskette image to repair it."));
        return;
    }
    // Refused before a file name is asked for, so nothing is written for an image that lacks
    // sectors.
    if (IsShortImage(CurrentDisk)) {
        m_options.Dialogs->error(
            this, kMessageTitle,
            QStringLiteral("%1 is cut short (%2); it is not repaired.")
                .arg(m_openFile, QString::fromStdString(SectorsPresentText(CurrentDisk))));
        return;
    }
    // Without an image file the name comes from the title, copied first because replace changes a
    // string in place: "MY DISK" suggests "MY-DISK-repaired.dsk". With one, only the last suffix
    // is dropped, so "games.v2.dsk" suggests "games.v2-repaired.dsk".
    const QString base = m_editImage.isEmpty()
                             ? QString(m_openFile).replace(QLatin1Char(' '), QLatin1Char('-'))
                             : QFileInfo(m_editImage).completeBaseName();
    const QString folder =
        m_editImage.isEmpty() ? browserDirectory() : QFileInfo(m_editImage).absolutePath();
    const QString out =
        m_options.Dialogs->saveFile(this, QStringLiteral("Repair Diskette"), folder,
                                    base + QStringLiteral("-repaired.dsk"), kRepairFilter);
    // An empty name means the dialog was cancelled.
    if (out.isEmpty()) {
        return;
    }
    // Stands before the write so that the image being edited is not replaced by its own repair. A
    // card volume has no image path to compare.
    if (!m_editImage.isEmpty()) {
        RefuseOutputOverInput(CorePath(out), CorePath(m_editImage));
    }
    std::vector<std::uint8_t> image = SectorDumpOf(CurrentDisk);
    std::vector<std::string> changes;
    const std::vector<std::uint8_t> mended = RepairDiskette(image, changes);
    WriteFileReplacing(CorePath(out), mended);
    // Follows the write because the collection's entry should reflect the finished file.
    m_collectionPage->refreshEntry(CorePath(out), 0);
    QStringList lines;
    for (const std::string& change : changes) {
        lines << QString::fromStdString(change);
    }
    // The file is written even when nothing had to be changed, and the box then says so in place
    // of the list of changes.
    m_options.Dialogs->information(this, kMessageTitle,
                                   QFileInfo(out).fileName() + QStringLiteral(" written.\r\n\r\n") +
                                       (lines.isEmpty() ? QStringLiteral("No problems to mend.")
                                                        : lines.join(QStringLiteral("\r\n"))));
    // From here on the repaired file is the diskette shown, in place of the one it was made from.
    DisplayTIDisketteImageFile(out);
}

}  // namespace sw::ui
