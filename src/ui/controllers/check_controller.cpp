// Checking and repairing the diskette shown, and the used-sector map's answers: pointing at
// a cell names its owner, a click opens the sector, a file chosen in the catalog or a finding
// chosen in the check marks its sectors.
#include "ui/controllers/check_controller.h"

#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>

#include "check/diskette_check.h"
#include "files/safe_file_writer.h"
#include "model/forth_diskette.h"
#include "ui/controllers/open_controller.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"
#include "ui/widgets/check_dialog.h"
#include "ui/widgets/used_sector_map.h"

namespace sw::ui {

namespace {

const QString kRepairFilter = QStringLiteral("Diskette images|*.dsk|All Files|*.*");

}  // namespace

TCheckController::TCheckController(const TShellParts& shell, TOpenController& open)
    : TController(shell), m_open(open) {
    onTriggered(TActionId::CheckDiskette, &TCheckController::actCheckDisketteExecute);
    onTriggered(TActionId::RepairDiskette, &TCheckController::actRepairDisketteExecute);
    TUsedSectorMap* map = m_imagePage->usedSectorMap();
    connect(map, &TUsedSectorMap::sectorClicked, this,
            [this](int sector) { runGuarded([=, this] { openDiskSector(sector); }); });
    connect(map, &TUsedSectorMap::cellHovered, this, [this](const QString& text) {
        if (!text.isEmpty()) {
            m_shell.ShowHint(text);
        }
    });
    // The selected files' sectors are marked on the map.
    auto* catalogView = m_imagePage->findChild<QTableView*>(QStringLiteral("lbCatalog"));
    connect(catalogView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_imagePage->highlightSectors(selectedFileSectors()); });
    m_imagePage->addCatalogActions({action(TActionId::CheckDiskette)});
}

void TCheckController::updateActions() {
    action(TActionId::CheckDiskette)->setEnabled(CurrentDisk.SectorsRead);
    action(TActionId::RepairDiskette)->setEnabled(CurrentDisk.SectorsRead);
}

std::vector<SectorNumber> TCheckController::selectedFileSectors() const {
    std::vector<SectorNumber> sectors;
    const std::vector<TSectorOwner>& owners = m_imagePage->usedSectorMap()->check().Owners;
    for (const int row : m_imagePage->selectedRows()) {
        for (std::size_t s = 0; s < owners.size(); ++s) {
            if (owners[s].File == row && owners[s].Kind != TOwnerKind::Free) {
                sectors.push_back(static_cast<SectorNumber>(s));
            }
        }
    }
    return sectors;
}

void TCheckController::openDiskSector(int sector) {
    if (!CurrentDisk.SectorsRead || sector < 0 ||
        static_cast<std::size_t>(sector) >= CurrentDisk.SectorList.size()) {
        return;
    }
    // The sector view pages through the diskette again, from this sector.
    View.FileSectorsShown = false;
    View.DiskSectorsShown = true;
    View.LastSector = static_cast<int>(CurrentDisk.SectorList.size()) - 1;
    View.CurrentSector = sector;
    m_open.DisplayTISector(sector,
                           CurrentDisk.SectorList[static_cast<std::size_t>(sector)].Contents);
    pagesTI->setCurrentWidget(m_sectorPage);
}

void TCheckController::actCheckDisketteExecute() {
    if (!CurrentDisk.SectorsRead) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Open a diskette image to check it."));
        return;
    }
    const TDisketteCheck check = CheckDiskette(CurrentDisk);
    TCheckDialog dialog(m_session.OpenFile, check, window());
    connect(&dialog, &TCheckDialog::findingChosen, this, [this, &check](int index) {
        if (index < 0 || index >= static_cast<int>(check.Findings.size())) {
            return;
        }
        const TFinding& finding = check.Findings[static_cast<std::size_t>(index)];
        if (!finding.Files.empty()) {
            m_imagePage->selectStoredRow(FindFile(CurrentDisk, finding.Files.front()));
        }
        m_imagePage->highlightSectors(finding.Sectors);
    });
    dialogs().runModal(dialog);
    if (dialog.result() == TCheckDialog::kRepairChosen) {
        actRepairDisketteExecute();
        return;
    }
    Tellem(check.hasProblems()
               ? QStringLiteral("%1: %2 problems found")
                     .arg(m_session.OpenFile)
                     .arg(std::count_if(
                         check.Findings.begin(), check.Findings.end(),
                         [](const TFinding& f) { return f.Kind != TFindingKind::Note; }))
               : QStringLiteral("%1: no problems found").arg(m_session.OpenFile));
}

void TCheckController::actRepairDisketteExecute() {
    if (!CurrentDisk.SectorsRead) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Open a diskette image to repair it."));
        return;
    }
    if (IsShortImage(CurrentDisk)) {
        dialogs().error(
            window(), kMessageTitle,
            QStringLiteral("%1 is cut short (%2); it is not repaired.")
                .arg(m_session.OpenFile, QString::fromStdString(SectorsPresentText(CurrentDisk))));
        return;
    }
    const QString base =
        m_session.EditImage.isEmpty()
            ? QString(m_session.OpenFile).replace(QLatin1Char(' '), QLatin1Char('-'))
            : QFileInfo(m_session.EditImage).completeBaseName();
    const QString folder = m_session.EditImage.isEmpty()
                               ? browserDirectory()
                               : QFileInfo(m_session.EditImage).absolutePath();
    const QString out = dialogs().saveFile(window(), QStringLiteral("Repair Diskette"), folder,
                                           base + QStringLiteral("-repaired.dsk"), kRepairFilter);
    if (out.isEmpty()) {
        return;
    }
    if (!m_session.EditImage.isEmpty()) {
        RefuseOutputOverInput(CorePath(out), CorePath(m_session.EditImage));
    }
    std::vector<std::uint8_t> image = SectorDumpOf(CurrentDisk);
    std::vector<std::string> changes;
    const std::vector<std::uint8_t> mended = RepairDiskette(image, changes);
    WriteFileReplacing(CorePath(out), mended);
    m_collectionPage->refreshEntry(CorePath(out), 0);
    QStringList lines;
    for (const std::string& change : changes) {
        lines << QString::fromStdString(change);
    }
    dialogs().information(window(), kMessageTitle,
                          QFileInfo(out).fileName() + QStringLiteral(" written.\r\n\r\n") +
                              (lines.isEmpty() ? QStringLiteral("No problems to mend.")
                                               : lines.join(QStringLiteral("\r\n"))));
    m_open.DisplayTIDisketteImageFile(out);
}

}  // namespace sw::ui
