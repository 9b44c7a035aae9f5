// Loading a diskette image and showing it on the Image page.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "model/catalog.h"
#include "model/disk_loader.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"
#include "ui/sector_grid_model.h"
#include "ui/used_sector_map.h"

namespace sw::ui {

namespace {

const QString kImageFilter = QStringLiteral("WIN994A images|*.TIDisk|V9T9 images|*.V9|All Files|*.*");
const QString kForthScreensFile = QStringLiteral("SYS-SCRNS");
constexpr int kForthScreensRow = 2;

// The busy cursor for the length of a load; restored also when the load fails.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

QString TrimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32) {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= 32) {
        --last;
    }
    return text.mid(first, last - first);
}

void TfrmMain::actTIImageOpenExecute() {
    const QString file = m_options.Dialogs->openFile(this, QStringLiteral("Open"), m_directory, kImageFilter);
    if (!file.isEmpty()) {
        DisplayTIDisketteImageFile(file);
    }
}

void TfrmMain::DisplayTIDisketteImageFile(const QString& aFilename) {
    TBusyCursor busy;
    memForth->clear();
    memForth->hide();
    memFormatted->clear();
    Tellem(true, QStringLiteral("Stage One"));
    Tellem(true, QStringLiteral("Clearing File Info"));
    ClearTIFILESFileInfo();
    Tellem(true, QStringLiteral("Clearing Disk Display"));
    ClearDisketteInfo();
    Tellem(true, QStringLiteral("Clearing Disk Array"));
    ClearCurrentDiskette(CurrentDisk, View);
    ckFORTHDisk->setChecked(false);
    FORTHDiskFlag = false;
    Tellem(true, QStringLiteral("Opening Image......."));

    const auto tellem = [this](const std::string& text) { Tellem(true, QString::fromUtf8(text.c_str())); };
    if (ReadImageFile(CorePath(aFilename), CurrentDisk, View, tellem)) {
        ckCFVolume->setChecked(false);
        fillDisketteInfo();
        edUsed->setText(QString::number(UsedDataSectors(CurrentDisk)));
        fillCatalog();
        Tellem(true, QStringLiteral("%1 sectors - %2 files").arg(CurrentDisk.Info.SectorCount).arg(CurrentDisk.Info.FileCount));
        Tellem(true, aFilename);
        Tellem(true, QStringLiteral("TI Diskette Image in Memory"));
        FORTHDiskFlag = isForthDiskette();
        ckFORTHDisk->setChecked(FORTHDiskFlag);
        pagesTI->setCurrentWidget(tabImage);
        if (!CurrentDisk.SectorList.empty()) {
            DisplayTISector(0, CurrentDisk.SectorList.front().Contents);
        }
    }
    m_map->update();
    lbCatalog->setFocus();
    if (lbCatalog->topLevelItemCount() > 0) {
        lbCatalog->setCurrentItem(lbCatalog->topLevelItem(0));
    }
}

void TfrmMain::fillDisketteInfo() {
    const TTIDiskInformation& info = CurrentDisk.Info;
    edDiskName->setText(TIText(info.Diskname));
    ckProtected->setChecked(info.DiskProtected);
    edSectorCount->setText(QString::number(info.SectorCount));
    edSectorsPerTrack->setText(QString::number(info.SectorsPerTrack));
    edTracksPerSide->setText(QString::number(info.TracksPerSide));
    edSides->setText(QString::number(info.Sides));
    edDensity->setText(QString::number(info.Density));
}

void TfrmMain::fillCatalog() {
    lbCatalog->clear();
    Tellem(true, QStringLiteral("   Building catalog..."));
    for (const TCatalogRow& row : MakeCatalogRows(CurrentDisk)) {
        auto* item = new QTreeWidgetItem(lbCatalog);
        for (int cell = 0; cell < TCatalogRow::kCellCount; ++cell) {
            item->setText(cell, TIText(row.Cells[static_cast<std::size_t>(cell)]));
        }
    }
    WidenColumnsToContents(lbCatalog);
}

bool TfrmMain::isForthDiskette() const {
    return lbCatalog->topLevelItemCount() > kForthScreensRow &&
           TrimControl(lbCatalog->topLevelItem(kForthScreensRow)->text(TCatalogRow::kFilename)) == kForthScreensFile;
}

void TfrmMain::ClearDisketteInfo() {
    edDiskName->setText(TIText(kNoDiskName));
    ckProtected->setChecked(false);
    for (QLineEdit* field : {edSectorCount, edSectorsPerTrack, edTracksPerSide, edSides, edDensity, edUsed}) {
        field->setText(QStringLiteral("0"));
    }
    lbCatalog->clear();
}

void TfrmMain::ClearMemos() {
    memFormatted->clear();
    memRawText->clear();
}

}  // namespace sw::ui
