// Loading a diskette image and showing it on the Image page.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include "model/catalog.h"
#include "model/disk_loader.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"
#include "ui/sector_grid_model.h"
#include "ui/text_table_model.h"
#include "ui/used_sector_map.h"

namespace sw::ui {

namespace {

// Description and pattern alternate between the bars, the form TDialogs takes, so a new kind of
// image needs both parts.
const QString kImageFilter =
    QStringLiteral("WIN994A images|*.TIDisk|V9T9 images|*.V9|All Files|*.*");
const QString kForthScreensFile = QStringLiteral("SYS-SCRNS");
// Counted from zero: the third catalog row.
constexpr int kForthScreensRow = 2;

// The busy cursor for the length of a load; restored also when the load fails.
class TBusyCursor {
public:
    // Qt stacks override cursors, so each one set needs exactly one restore. A copy of this object
    // would restore twice, which is why copying is deleted.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// Strips characters with codes up to 32, blanks and control characters alike, from both ends and
// keeps those inside: "  A B " gives "A B". In a text of nothing else the first loop runs up to
// `last`, so the result is empty.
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
    const QString file =
        m_options.Dialogs->openFile(this, QStringLiteral("Open"), m_directory, kImageFilter);
    // An empty name means the user cancelled. The diskette shown stays, because clearing starts
    // only in DisplayTIDisketteImageFile.
    if (!file.isEmpty()) {
        DisplayTIDisketteImageFile(file);
    }
}

// Clears everything of the previous diskette before it opens the new image, so when ReadImageFile
// returns false the page stays empty instead of showing old data.
void TfrmMain::DisplayTIDisketteImageFile(const QString& aFilename) {
    TBusyCursor busy;
    ClearView(memForth);
    memForth->hide();
    ClearView(memFormatted);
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

    if (ReadImageFile(CorePath(aFilename), CurrentDisk, View, CoreTellem())) {
        ckCFVolume->setChecked(false);
        fillDisketteInfo();
        edUsed->setText(QString::number(UsedDataSectors(CurrentDisk)));
        // Must come before isForthDiskette below, which looks for its file in the catalog rows and
        // not in CurrentDisk.
        fillCatalog();
        Tellem(true, QStringLiteral("%1 sectors - %2 files")
                         .arg(CurrentDisk.Info.SectorCount)
                         .arg(CurrentDisk.Info.FileCount));
        Tellem(true, aFilename);
        Tellem(true, QStringLiteral("TI Diskette Image in Memory"));
        FORTHDiskFlag = isForthDiskette();
        ckFORTHDisk->setChecked(FORTHDiskFlag);
        pagesTI->setCurrentWidget(tabImage);
        // An image without sectors has no front() to show.
        if (!CurrentDisk.SectorList.empty()) {
            DisplayTISector(0, CurrentDisk.SectorList.front().Contents);
        }
    }
    // From here on the steps run after a failed read too: the map must drop the old diskette, and
    // the catalog may be empty, hence the row check.
    m_map->update();
    lbCatalog->setFocus();
    if (m_catalog->rowCount() > 0) {
        lbCatalog->setCurrentIndex(m_catalog->index(0, 0));
    }
}

// Copies the disk information into the fields. edUsed is not among them: the caller works it out
// from the sectors.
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
    m_catalog->clear();
    Tellem(true, QStringLiteral("   Building catalog..."));
    // The rows are gathered first and handed to the model in a single call.
    std::vector<QStringList> rows;
    for (const TCatalogRow& row : MakeCatalogRows(CurrentDisk)) {
        QStringList cells;
        for (const std::string& cell : row.Cells) {
            cells << TIText(cell);
        }
        rows.push_back(cells);
    }
    m_catalog->setRows(std::move(rows));
}

bool TfrmMain::isForthDiskette() const {
    // Row 2 exists only from three rows on, so the count is tested before the cell is read. The
    // name is trimmed, then must match exactly, case included.
    return m_catalog->rowCount() > kForthScreensRow &&
           TrimControl(m_catalog->cell(kForthScreensRow, TCatalogRow::kFilename)) ==
               kForthScreensFile;
}

// Puts the fields back to their empty state, edUsed included. Emptying the catalog also matters to
// the loader, which tests its row count even when no image was read.
void TfrmMain::ClearDisketteInfo() {
    SetFieldText(edDiskName, TIText(kNoDiskName));
    ckProtected->setChecked(false);
    for (QLineEdit* field :
         {edSectorCount, edSectorsPerTrack, edTracksPerSide, edSides, edDensity, edUsed}) {
        SetFieldText(field, QStringLiteral("0"));
    }
    m_catalog->clear();
}

void TfrmMain::ClearMemos() {
    ClearView(memFormatted);
    ClearView(memRawText);
    // The kept raw text and its stale mark are reset together with the view, so neither outlives
    // what was shown.
    m_rawText.clear();
    m_rawTextStale = false;
}

}  // namespace sw::ui
