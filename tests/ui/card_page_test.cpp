#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "card/card_layout.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "support/window_harness.h"
#include "ui/pages/card_page.h"
#include "ui/widgets/sector_grid_model.h"
#include "ui/widgets/text_table_model.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// Opens a card image through "Open Card Image..." and its (scripted) dialog.
void openCard(TWindowHarness& h, const QString& path) {
    // The path has to be queued before the action is triggered, because the open dialog takes its
    // answer while trigger() runs.
    h.Dialogs.Files.push_back(path);
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.Window->cardPage());
    h.Window->action("actOpenCardImage")->trigger();
    h.settle();
}

// Writes a fresh copy of the demo card into the harness's own folder, so a test may change it, and
// returns the path for comparing the bytes before and after. A second call overwrites the first
// copy.
QString openDemoCard(TWindowHarness& h) {
    const QString path = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    openCard(h, path);
    return path;
}

QTableView* volumeList(TWindowHarness& h) {
    return h.find<QTableView>("lbVolumes");
}

// Reads through the model, so what is compared is the text the list displays. Column 0 is the
// volume number, column 1 the diskette name, column 2 the format and column 3 the DSK unit or N/A.
QString volumeCell(TWindowHarness& h, int row, int column) {
    return volumeList(h)->model()->index(row, column).data().toString();
}

// Rows count from 0 and volumes from 1: row 2 is volume 3.
void selectVolume(TWindowHarness& h, int row) {
    volumeList(h)->setCurrentIndex(volumeList(h)->model()->index(row, 0));
}

// Takes the column before the row, the other way round from volumeCell(). The bytes begin at
// column 1, row 1, eight to a row in hexadecimal: on the demo card cell (1, 1) is 44, the D of
// DEMODISK.
QString cardGridCell(TWindowHarness& h, int column, int row) {
    return h.find<QTableView>("gridCFSectors")->model()->index(row, column).data().toString();
}

// The bytes of card sector `n` of a card image file.
QByteArray cardSectorOf(const QString& path, qint64 n) {
    // A missing file or sector gives fewer than 512 bytes, so a comparison with a full sector
    // fails and does not pass by chance.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    file.seek(n * 512);
    return file.read(512);
}

// Opens the file anew on each call, so the bytes compared are those that reached the file and not
// those the window holds in memory.
QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Whether two card images differ only within volume `volume`.
bool sameOutsideVolume(const QByteArray& before, const QByteArray& after, int volume) {
    // Volume 4, for example, covers the bytes from 3 * 1600 * 512 = 2457600 up to 3276800. The
    // sizes are compared too, since a write running past the end would make the file grow.
    const qsizetype start = qsizetype(volume - 1) * 1600 * 512;
    const qsizetype end = start + 1600 * 512;
    return before.size() == after.size() && before.left(start) == after.left(start) &&
           before.mid(end) == after.mid(end);
}

// The card sectors of a volume holding `image`: its sectors in the even bytes, then 0xCF.
QByteArray volumeHolding(const std::vector<std::uint8_t>& image) {
    // The image may have at most 1600 * 256 bytes, or the loop would run past the end of the
    // volume.
    QByteArray volume(1600 * 512, '\xCF');
    for (std::size_t n = 0; n < image.size(); ++n) {
        // Image byte 300 is byte 44 of diskette sector 1, so it goes to 1 * 512 + 44 * 2 = 600,
        // and the odd byte 601 becomes zero. Within the image no 0xCF filling is left over; it
        // remains only in the sectors after it.
        volume[qsizetype(n / 256 * 512 + n % 256 * 2)] = char(image[n]);
        volume[qsizetype(n / 256 * 512 + n % 256 * 2 + 1)] = '\0';
    }
    return volume;
}

// The questions asked before a write quote this label word for word, so the tests build the
// expected text from it. A drive must be current, because currentItem() is null otherwise.
QString driveEntry(TWindowHarness& h) {
    return h.find<QListWidget>("listRDrives")->currentItem()->text();
}

// Drags `file` from the browser's list and drops it at `at` on the volume list.
bool dropFileOnVolumes(TWindowHarness& h, const QString& file, QPoint at) {
    auto* files = h.find<QListWidget>("lbFiles");
    const QList<QListWidgetItem*> found = files->findItems(file, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    files->setCurrentItem(found.front());
    // The browser's own model makes the data, so the drag carries what a real drag of that row
    // would. The events do not take ownership of it; it has to live until both have been sent.
    std::unique_ptr<QMimeData> data(
        files->model()->mimeData({files->indexFromItem(found.front())}));
    // A table view receives its drag events on the viewport, and the drop position is in the
    // viewport's coordinates.
    QWidget* target = volumeList(h)->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt delivers a drop only where the drag was accepted, so a refused drag ends here as it would
    // for a user.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    h.settle();
    // True says only that the drop was delivered; whether anything was asked or written is left
    // for the caller to check.
    return true;
}

// visualRect() gives viewport coordinates, which is what the drop event expects.
QPoint rowCentre(TWindowHarness& h, int row) {
    return volumeList(h)->visualRect(volumeList(h)->model()->index(row, 1)).center();
}

// Imitates a disk's entry under /sys/block: a folder with the device's name, holding the files
// "size" and "removable". The size counts sectors of 512 bytes whatever the disk, so 15649200 is
// 8012390400 bytes, listed as 7.46 GB.
void writeSysfsDisk(TWindowHarness& h, const char* name, const char* blocks,
                    const char* removable) {
    const QDir dir(h.SysfsBlock());
    dir.mkpath(QString::fromLatin1(name));
    for (auto [file, value] : {std::pair{"size", blocks}, std::pair{"removable", removable}}) {
        QFile out(dir.filePath(QStringLiteral("%1/%2").arg(name, file)));
        out.open(QIODevice::WriteOnly);
        out.write(value);
    }
}

}  // namespace

class CardPageTest : public QObject {
    Q_OBJECT

private slots:
    void aVolumeShownIsEditedOnTheCardAfterAsking();
    void selectingACardImageListsItsVolumes();
    void goingToAVolumeWithoutACardSaysSo();
    void fixedDisksCannotBeSelected();
    void keepsTheSelectedCardWhenDrivesAreListedAgain();
    void stepsThroughVolumesAndCardSectors();
    void showsAllBytesOfACardSectorWhenAsked();
    void doubleClickOpensAVolumeAsTheDiskette();
    void aLastVolumeCutShortIsListedAndOpens();
    void droppingAVolumeOnTheFileListSavesIt();
    void offersToWriteVolumeOneOfAnUnformattedCard();
    void writesTheCsvReport();
    void droppingAnImageOnARowWritesThatVolume();
    void writesAnImageChosenInTheOpenDialog();
    void formatsOneVolume();
    void formatsAllVolumesUntilCancelled();
    void refusesToWriteWithNoCardSelected();
    void aCardImageInsideAZipIsListedAndNeverWritten();
};

void CardPageTest::selectingACardImageListsItsVolumes() {
    TWindowHarness h;
    openDemoCard(h);
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 1);
    QCOMPARE(drives->item(0)->text(), QStringLiteral("Removable Disk (3.12 MB) DEMO.cf"));
    QCOMPARE(volumeList(h)->model()->rowCount(), 4);
    // The card's small buttons (FV, FA, ->CF, ->PC, CSV) say in words what they do.
    QStringList tips;
    for (QAction* act : h.find<QToolBar>("tbCard")->actions()) {
        if (!act->isSeparator()) {
            tips << h.find<QToolBar>("tbCard")->widgetForAction(act)->toolTip();
        }
    }
    QCOMPARE(tips, (QStringList{"Format CF Volume", "Format All CF Volumes", "Write PC Image to CF",
                                "Save CF Volume to PC", "CSV Volume Report"}));
    const QStringList expected[] = {
        {"1", "DEMODISK  ", "SSSD", "DSK1"},
        {"2", "DEMOFORTH ", "SSSD", "DSK2"},
        {"3", "NO FORMAT", "N/A", "N/A"},
        {"4", "VOL4      ", "SSSD", "N/A"},
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(volumeCell(h, row, column), expected[row][column]);
        }
    }
    QVERIFY(h.Told.contains(QStringLiteral("Current Drive is 0")));
    QCOMPARE(h.Told.last(), QStringLiteral("Useable volume count: 4"));
    QCOMPARE(cardGridCell(h, 1, 1), QStringLiteral("44"));  // card sector 0 is shown
    QCOMPARE(h.text("edCFSector"), QStringLiteral("0"));
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("1"));
    QCOMPARE(h.Dialogs.count(QStringLiteral("okcancel")), 0);

    // The same file again is the same drive, not a second entry.
    openCard(h, h.Dir.filePath(QStringLiteral("DEMO.cf")));
    QCOMPARE(drives->count(), 1);
}

// Fixed disks are listed only when asked for, and even then cannot be chosen.
// Go to CF Volume with no card chosen says so, and asks for no number.
void CardPageTest::goingToAVolumeWithoutACardSaysSo() {
    TWindowHarness h;
    h.Window->action("actGotoCFVolume")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("input")), 0);
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 0);
    QVERIFY(h.Dialogs.last(QStringLiteral("information"))->Text.contains(QStringLiteral("card")));
}

// Fixed disks are listed only when asked for, and even then cannot be chosen.
void CardPageTest::fixedDisksCannotBeSelected() {
    TWindowHarness h;
    // The fixed disk exists before the drives are listed, so the count of 1 below shows that it
    // was left out and not merely that it came too late.
    writeSysfsDisk(h, "sda", "15649200", "0");
    openDemoCard(h);
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 1);
    h.find<QCheckBox>("ckShowFixedDisks")->setChecked(true);
    QCOMPARE(drives->count(), 2);
    drives->setCurrentRow(1);  // the card image, chosen again
    QCOMPARE(drives->currentItem()->text().startsWith(QStringLiteral("Removable")), true);
    QCOMPARE(drives->item(0)->text(), QStringLiteral("Fixed Disk (7.46 GB)"));
    h.Told.clear();
    // Both ways of choosing are tried, the change of row and the click handler. Neither may empty
    // the volume list or tell anything.
    drives->setCurrentRow(0);
    h.Window->listRDrivesClick();
    QCOMPARE(volumeList(h)->model()->rowCount(), 4);
    QVERIFY(h.Told.isEmpty());
    // The drive number follows the row: the fixed disk took row 0, so the card image is now drive
    // 1 and stays so.
    QCOMPARE(h.Window->cardPage()->card().state().CurrentCFDrive, 1);
}

// A disk that appears later is listed when the card page is shown again; the card chosen
// before stays chosen, under its new drive number, where it was.
void CardPageTest::keepsTheSelectedCardWhenDrivesAreListedAgain() {
    TWindowHarness h;
    openDemoCard(h);
    // Moves off card sector 0, so that a card kept in its place can be told from one selected
    // afresh, which starts at 0.
    h.Window->spinCFSectorUpClick();
    writeSysfsDisk(h, "sdb", "1000944", "1");
    auto* pages = h.find<QTabWidget>("pagesTI");
    // Leaving the page and coming back is what makes the drives be listed again.
    pages->setCurrentIndex(0);
    pages->setCurrentWidget(h.Window->cardPage());
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 2);
    // 1000944 sectors of 512 bytes are 512483328 bytes, or 488.74 MB. The new disk is listed first
    // and pushes the card image from row 0 to row 1.
    QCOMPARE(drives->item(0)->text(), QStringLiteral("Removable Disk (488.74 MB)"));
    QCOMPARE(drives->currentRow(), 1);
    const sw::TCardState& state = h.Window->cardPage()->card().state();
    QCOMPARE(state.CurrentCFDrive, 1);
    QCOMPARE(state.CurrentCFSector, 1);
    h.Window->lbVolumesDblClick();  // no row chosen: nothing
    selectVolume(h, 0);
    h.Window->lbVolumesDblClick();
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMODISK  "));
}

// A card of 3200 card sectors lists two volumes; volume stepping and going to a volume stop at
// the last volume listed, card sector stepping at card sector 3199.
void CardPageTest::stepsThroughVolumesAndCardSectors() {
    TWindowHarness h;
    std::vector<std::uint8_t> card = demo::BlankCard(0);
    demo::PutVolume(card, 1, demo::DemoDisketteImage());
    demo::PutVolume(card, 2, demo::DemoForthDisketteImage());
    card.resize(3200 * 512);
    openCard(h, h.write(QStringLiteral("CARD.cf"), card));
    QCOMPARE(volumeList(h)->model()->rowCount(), 2);
    QCOMPARE(h.Told.last(), QStringLiteral("Useable volume count: 2"));

    h.Window->spinVolumeUpClick();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    QCOMPARE(h.text("edCFSector"), QStringLiteral("1600"));
    QCOMPARE(volumeList(h)->currentIndex().row(), 1);
    QCOMPARE(cardGridCell(h, 5, 1), QStringLiteral("46"));  // DEMOFORTH
    h.Window->spinVolumeUpClick();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 0);

    h.Dialogs.Inputs.push_back(QStringLiteral("3"));
    h.Window->actGotoCFVolumeExecute();
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Preset, QStringLiteral("2"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Title, QStringLiteral("Go to CF Volume"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Text,
             QStringLiteral("Volume number (1 to 2):"));
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 0);
    h.Dialogs.Inputs.push_back(QStringLiteral("1"));
    h.Window->actGotoCFVolumeExecute();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("1"));
    QCOMPARE(cardGridCell(h, 1, 1), QStringLiteral("44"));
    h.Dialogs.Inputs.push_back(QStringLiteral("two"));
    h.Window->action("actGotoCFVolume")->trigger();
    QVERIFY(h.Dialogs.last(QStringLiteral("error"))->Text.contains(QStringLiteral("'two'")));
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("1"));
    h.Window->spinVolumeDownClick();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("1"));

    // Card sectors: down stops at 0, up at the last sector of the last volume start read.
    const int boxes = h.Dialogs.count(QStringLiteral("information"));
    h.Window->spinCFSectorDownClick();
    QCOMPARE(h.text("edCFSector"), QStringLiteral("0"));
    h.Window->spinCFSectorUpClick();
    QCOMPARE(h.text("edCFSector"), QStringLiteral("1"));
    h.Dialogs.Inputs.push_back(QStringLiteral("2"));
    h.Window->actGotoCFVolumeExecute();
    for (int step = 0; step < 3205; ++step) {
        h.Window->spinCFSectorUpClick();
    }
    QCOMPARE(h.text("edCFSector"), QStringLiteral("3199"));
    QCOMPARE(h.Window->cardPage()->card().state().LastCFSector, 3199);
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), boxes);
}

void CardPageTest::showsAllBytesOfACardSectorWhenAsked() {
    TWindowHarness h;
    openDemoCard(h);
    // With the box ticked only the even bytes are shown: 256 bytes fill 32 rows of eight, so row
    // 33 is empty. Unticked, all 512 bytes fill 64 rows and the E of DEMODISK moves from column 2
    // to column 3.
    QCOMPARE(cardGridCell(h, 2, 1), QStringLiteral("45"));
    QVERIFY(cardGridCell(h, 1, 33).isEmpty());
    h.find<QCheckBox>("ckCFSector")->setChecked(false);
    QCOMPARE(cardGridCell(h, 2, 1), QStringLiteral("00"));  // the odd byte after "D"
    QCOMPARE(cardGridCell(h, 3, 1), QStringLiteral("45"));
    QCOMPARE(cardGridCell(h, 8, 64), QStringLiteral("00"));
    h.find<QCheckBox>("ckCFSector")->setChecked(true);
    QVERIFY2(cardGridCell(h, 1, 33).isEmpty(), "no odd bytes left from before");
    // The raw text follows the same setting: the letters stand next to each other, without the
    // zero bytes that lie between them on the card.
    QVERIFY(
        h.find<QPlainTextEdit>("memCFRaw")->toPlainText().startsWith(QStringLiteral("DEMODISK  ")));
}

// A card whose end cuts its last volume short lists that volume in maroon, saying how much of
// its diskette is there; it opens as far as it goes, and formatting every volume leaves it.
void CardPageTest::aLastVolumeCutShortIsListedAndOpens() {
    TWindowHarness h;
    std::vector<std::uint8_t> card = demo::BlankCard(1600);
    demo::PutVolume(card, 1, demo::DemoDisketteImage());
    demo::PutVolume(card, 2, demo::DisketteBuilder("HALF", 720, 9, 40, 2, 1).image());
    card.resize((1600 + 500) * 512);
    const QString path = h.write(QStringLiteral("SHORT.cf"), card);
    openCard(h, path);
    QCOMPARE(volumeList(h)->model()->rowCount(), 2);
    QCOMPARE(volumeCell(h, 1, 1), QStringLiteral("HALF      "));
    QCOMPARE(volumeList(h)->model()->index(1, 1).data(Qt::ToolTipRole).toString(),
             QStringLiteral("500 of 720 sectors present"));
    QVERIFY(!volumeList(h)->model()->index(0, 1).data(Qt::ToolTipRole).isValid());

    h.Dialogs.Inputs.push_back(QStringLiteral("2"));
    h.Window->actGotoCFVolumeExecute();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    selectVolume(h, 1);
    h.Window->lbVolumesDblClick();
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("HALF      "));
    QCOMPARE(h.Window->CurrentDisk.SectorsPresent, 500);
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 0);

    const QByteArray before = readAll(path);
    h.Dialogs.Confirmations.push_back(true);
    h.Window->actFormatAllVolsExecute();
    QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                ->Text.contains(QLatin1String("in the one volume of")));
    QCOMPARE(readAll(path).mid(1600 * 512), before.mid(1600 * 512));
}

void CardPageTest::doubleClickOpensAVolumeAsTheDiskette() {
    TWindowHarness h;
    openDemoCard(h);
    selectVolume(h, 2);  // NO FORMAT
    // An unformatted volume is not loaded, so no diskette becomes current.
    h.Window->lbVolumesDblClick();
    QVERIFY(!h.Window->CurrentDisk.SectorsRead);

    // Enter on a row opens it as a double click does.
    selectVolume(h, 1);
    QTest::keyClick(volumeList(h), Qt::Key_Return);
    h.settle();
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMOFORTH "));
    QVERIFY(h.Window->CurrentDisk.Info.CFVolume);
    QVERIFY(h.find<QCheckBox>("ckCFVolume")->isChecked());
    QVERIFY(h.find<QCheckBox>("ckFORTHDisk")->isChecked());
    QCOMPARE(h.text("edUsed"), QStringLiteral("8"));  // counted as for an image file
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabImage"));
    QCOMPARE(h.Window->catalog()->rowCount(), 3);
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    QCOMPARE(h.text("edCFSector"), QStringLiteral("1600"));
    // Loading reads on to card sector 1959, yet afterwards the position is the start of the volume
    // again.
    QCOMPARE(h.Window->cardPage()->card().state().CurrentCFSector, 1600);
    // 1959 is 1600 + 359, the last of the 360 sectors of the diskette in volume 2.
    QVERIFY(h.Told.contains(QStringLiteral("reading CF sector #1959")));
    QVERIFY(h.Window->windowTitle().startsWith(QStringLiteral("CF volume 2")));
}

void CardPageTest::droppingAVolumeOnTheFileListSavesIt() {
    TWindowHarness h;
    const QString folder = h.Dir.filePath(QStringLiteral("saved"));
    QDir().mkpath(folder);
    openDemoCard(h);
    // The browser went to the card's folder with the Open dialog; the drop is on this one.
    h.Window->setBrowserDirectory(folder);
    selectVolume(h, 0);
    const QString target = QDir(folder).filePath(QStringLiteral("DEMODISK.TIDisk"));
    h.Dialogs.Files.push_back(target);

    QMimeData data;
    data.setData(QString::fromLatin1(sw::ui::kVolumeMimeType), QByteArray("0"));
    QWidget* files = h.find<QListWidget>("lbFiles")->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(files, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(files, &drop);
    h.settle();

    const auto* save = h.Dialogs.last(QStringLiteral("save"));
    QVERIFY(save != nullptr);
    QCOMPARE(save->Text, QStringLiteral("DEMODISK.TIDisk"));
    QCOMPARE(save->Folder, folder);
    QCOMPARE(save->Filter,
             QStringLiteral("WIN994A images|*.TIDisk|V9T9 images|*.V9|All Files|*.*"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    QCOMPARE(bytes.size(), qsizetype(image.size()));
    // The image as written, but for the card's mount table in bytes 20 to 27 of sector 0.
    QCOMPARE(bytes.mid(28), QByteArray(reinterpret_cast<const char*>(image.data()) + 28,
                                       qsizetype(image.size() - 28)));
    QVERIFY(h.Told.contains(QStringLiteral("Calling CFVoltoImageFile with VolNum = 1")));
    QCOMPARE(h.Told.last(),
             QStringLiteral("CF Volume #1 saved to ") + QFileInfo(target).fileName());
    QCOMPARE(h.Window->cardPage()->card().state().CurrentCFSector, 0);
    QCOMPARE(h.find<QListWidget>("lbFiles")->count(), 1);

    // Something else dragged over the file list is not taken.
    QMimeData text;
    text.setText(QStringLiteral("DEMODISK"));
    QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    other.setAccepted(false);
    QApplication::sendEvent(files, &other);
    QVERIFY(!other.isAccepted());
}

void CardPageTest::offersToWriteVolumeOneOfAnUnformattedCard() {
    const QString question = QStringLiteral(
        "This may or may not be a DOS formatted CF card, but in any case it appears that the "
        "first write to Volume 1 (sector 0) will fail.\n\r\n\rClick OK to write to sector 0. "
        "Then remove and reinsert the CF card.\n\r\n\rClick Cancel to skip this step and use "
        "another CF card.");
    for (const bool ok : {false, true}) {
        TWindowHarness h;
        const QString path = h.write(QStringLiteral("NEW.cf"), demo::BlankCard(3200));
        h.Dialogs.Confirmations.push_back(ok);
        openCard(h, path);
        QCOMPARE(h.Dialogs.last(QStringLiteral("okcancel"))->Text, question);
        if (!ok) {
            QCOMPARE(volumeList(h)->model()->rowCount(), 2);
            QCOMPARE(cardSectorOf(path, 0), QByteArray(512, '\0'));
            continue;
        }
        QCOMPARE(volumeList(h)->model()->rowCount(), 0);
        QCOMPARE(cardSectorOf(path, 0).left(8), QByteArray("V\0O\0L\0"
                                                           "1\0",
                                                           8));
        QByteArray empty;
        for (int j = 0; j < 256; ++j) {
            empty.append('\0').append('\xCF');
        }
        QCOMPARE(cardSectorOf(path, 1599), empty);
        QCOMPARE(cardSectorOf(path, 1600), QByteArray(512, '\0'));
        // The outcome is told as it is.
        QVERIFY(h.Told.contains(QStringLiteral("Format of Vol #1 complete")));
        QVERIFY(!h.Told.contains(QStringLiteral("Format of Vol #1 failed!")));
        QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
                 QStringLiteral("Remove, and re-insert and re-read CF card.\n\r\n\rDismiss any "
                                "Windows messages about formatting the CF card."));
    }
    // A card that does not take the write says so and why, once; no reinsert advice.
    TWindowHarness h;
    const QString path = h.write(QStringLiteral("NEW.cf"), demo::BlankCard(3200));
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(::flock(holder, LOCK_EX | LOCK_NB) == 0);
    h.Dialogs.Confirmations.push_back(true);
    openCard(h, path);
    ::close(holder);
    QVERIFY(h.Told.contains(QStringLiteral("Format of Vol #1 failed!")));
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 1);
    QVERIFY(h.Dialogs.last(QStringLiteral("information"))
                ->Text.endsWith(QStringLiteral("the card is in use by another program. Nothing "
                                               "was written.")));
    QCOMPARE(cardSectorOf(path, 0), QByteArray(512, '\0'));
}

void CardPageTest::writesTheCsvReport() {
    TWindowHarness h;
    openDemoCard(h);
    selectVolume(h, 0);
    h.Window->lbVolumesDblClick();  // the first volume viewed as the diskette
    selectVolume(h, 3);
    h.Window->spinCFSectorUpClick();
    const QString report = h.Dir.filePath(QStringLiteral("VolReport.CSV"));
    QVERIFY(h.Window->CurrentDisk.SectorsRead);  // the volume selected is viewed
    const std::string viewed = h.Window->CurrentDisk.Info.Diskname;
    const int rows = h.Window->catalog()->rowCount();
    const QString volumeField = h.text("edCFVolume");
    const QString sectorField = h.text("edCFSector");
    h.Dialogs.Confirmations.push_back(true);
    h.Dialogs.Files.push_back(report);
    h.Window->actCSVReportExecute();
    QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                ->Text.startsWith(QStringLiteral("This procedure will create a comma delimited")));
    const auto* save = h.Dialogs.last(QStringLiteral("save"));
    QCOMPARE(save->Text, QStringLiteral("VolReport.CSV"));
    QCOMPARE(save->Filter, QStringLiteral("CSV files|*.CSV|All Files|*.*"));
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 11);  // the header, nine files, and nothing after the last CR LF
    QCOMPARE(lines[1], QByteArray("1,DEMODISK  ,SSSD,360,11,HELLO     ,1,IMAGE U\r"));
    QCOMPARE(h.Told.last(), QStringLiteral(" CSV generation complete!"));
    QCOMPARE(h.Window->cardPage()->card().state().CurrentCFSector, 1);
    // The report read each volume into a diskette of its own: the diskette viewed stays, and
    // the card's fields and list show what they showed before.
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, viewed);
    QCOMPARE(h.Window->catalog()->rowCount(), rows);
    QCOMPARE(h.text("edCFVolume"), volumeField);
    QCOMPARE(h.text("edCFSector"), sectorField);
    QCOMPARE(volumeList(h)->currentIndex().row(), 3);

    // No: nothing is written.
    QFile::remove(report);
    h.Dialogs.Confirmations.push_back(false);
    h.Window->actCSVReportExecute();
    QVERIFY(!QFile::exists(report));
}

// The volume written is the row dropped on, not the selected one; No writes nothing; the
// diskette shown stays unless the written volume is displayed.
void CardPageTest::droppingAnImageOnARowWritesThatVolume() {
    TWindowHarness h;
    const std::vector<std::uint8_t> image =
        demo::DisketteBuilder("DROPPED", 360)
            .addFile("NOTE", sw::VariableRecordsFile({"HELLO"}, 80, false))
            .image();
    const QString folder = h.Dir.filePath(QStringLiteral("images"));
    QDir().mkpath(folder);
    const QString file = h.write(QStringLiteral("images/DROPPED.TIDisk"), image);
    h.openImage(h.write(QStringLiteral("SHOWN.TIDisk"), demo::DemoDisketteImage()));
    const QString card = openDemoCard(h);
    h.Window->setBrowserDirectory(folder);
    const QByteArray before = readAll(card);
    const QString sentence = QStringLiteral(
        "\r\n\r\nThe image in the volume will be displayed after a successful write.");

    for (const bool display : {false, true}) {
        selectVolume(h, 1);
        h.find<QCheckBox>("ckDisplayAfterWrite")->setChecked(display);
        h.Dialogs.Confirmations.push_back(false);
        QVERIFY(dropFileOnVolumes(h, QStringLiteral("DROPPED.TIDisk"), rowCentre(h, 3)));
        const QString question = QStringLiteral(
                                     "Volume 4 holds VOL4, 0 files.\r\n\r\n"
                                     "This procedure will write ") +
                                 file + QStringLiteral(" to Volume #4 of the CF card mounted as ") +
                                 driveEntry(h) + QLatin1Char('.') +
                                 (display ? sentence : QString()) +
                                 QStringLiteral("\r\n\r\nAre you Sure?");
        QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text, question);
        QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Preset, QStringLiteral("No"));
        QCOMPARE(readAll(card), before);

        h.Dialogs.Confirmations.push_back(true);
        QVERIFY(dropFileOnVolumes(h, QStringLiteral("DROPPED.TIDisk"), rowCentre(h, 3)));
        const QByteArray after = readAll(card);
        QVERIFY(sameOutsideVolume(before, after, 4));
        QCOMPARE(after.mid(3 * 1600 * 512, 1600 * 512), volumeHolding(image));
        QCOMPARE(volumeCell(h, 3, 1), QStringLiteral("DROPPED   "));
        QCOMPARE(volumeList(h)->currentIndex().row(), 3);
        QCOMPARE(h.Window->CurrentDisk.Info.Diskname,
                 std::string(display ? "DROPPED   " : "DEMODISK  "));
        h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
        openCard(h, card);
        h.Window->setBrowserDirectory(folder);
    }

    // A drop below the last row, or with no row selected, asks nothing.
    const int asked = h.Dialogs.count(QStringLiteral("confirm"));
    selectVolume(h, 0);
    const QPoint belowRows(5, volumeList(h)->viewport()->height() - 2);
    QVERIFY(!volumeList(h)->indexAt(belowRows).isValid());
    QVERIFY(dropFileOnVolumes(h, QStringLiteral("DROPPED.TIDisk"), belowRows));
    volumeList(h)->clearSelection();
    QVERIFY(dropFileOnVolumes(h, QStringLiteral("DROPPED.TIDisk"), rowCentre(h, 2)));
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), asked);
    QCOMPARE(readAll(card), before);

    // A volume row dragged back over the volume list is not taken.
    QMimeData row;
    row.setData(QString::fromLatin1(sw::ui::kVolumeMimeType), QByteArray("0"));
    QDragEnterEvent other(rowCentre(h, 1), Qt::CopyAction, &row, Qt::LeftButton, Qt::NoModifier);
    other.setAccepted(false);
    QApplication::sendEvent(volumeList(h)->viewport(), &other);
    QVERIFY(!other.isAccepted());
}

void CardPageTest::writesAnImageChosenInTheOpenDialog() {
    TWindowHarness h;
    const std::vector<std::uint8_t> image = demo::DemoForthDisketteImage();
    const QString file = h.write(QStringLiteral("FORTH.TIDisk"), image);
    const QString card = openDemoCard(h);
    const QByteArray before = readAll(card);

    // No row: nothing is asked.
    const int opened = h.Dialogs.count(QStringLiteral("open"));
    volumeList(h)->clearSelection();
    h.Window->actPCtoCFExecute();
    QCOMPARE(h.Dialogs.count(QStringLiteral("open")), opened);

    // Cancelling the dialog or answering No writes nothing.
    selectVolume(h, 2);
    h.Dialogs.Files.push_back(QString());
    h.Window->actPCtoCFExecute();
    h.Dialogs.Files.push_back(file);
    h.Dialogs.Confirmations.push_back(false);
    h.Window->actPCtoCFExecute();
    QCOMPARE(h.Dialogs.count(QStringLiteral("open")), opened + 2);
    const auto* open = h.Dialogs.last(QStringLiteral("open"));
    QCOMPARE(open->Title, QStringLiteral("Write PC Image to CF"));
    QCOMPARE(open->Filter, sw::ui::kOpenImageFilter);  // a .dsk offered as any other image
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QStringLiteral("Volume 3 holds no TI diskette.\r\n\r\nThis procedure will write ") +
                 file + QStringLiteral(" to volume #3 of the CF card mounted as ") + driveEntry(h) +
                 QStringLiteral(".\r\n\r\nThe image in the volume will be displayed after a "
                                "successful write.\r\n\r\n\r\n\r\nAre you Sure?"));
    QCOMPARE(readAll(card), before);

    // Yes: the volume holds the image, the list is read again and the volume displayed.
    h.Dialogs.Files.push_back(file);
    h.Dialogs.Confirmations.push_back(true);
    h.Window->actPCtoCFExecute();
    const QByteArray after = readAll(card);
    QVERIFY(sameOutsideVolume(before, after, 3));
    QCOMPARE(after.mid(2 * 1600 * 512, 1600 * 512), volumeHolding(image));
    QCOMPARE(volumeCell(h, 2, 1), QStringLiteral("DEMOFORTH "));
    QCOMPARE(volumeList(h)->currentIndex().row(), 2);
    QCOMPARE(h.Window->CurrentDisk.Info.SectorCount, 360);
    QVERIFY(h.Told.contains(QStringLiteral("Writing CF Sector #4799 to drive #0")));

    // What does not load as a diskette is refused, and the card is left alone.
    const QString text = h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>(700, 'x'));
    selectVolume(h, 0);
    h.Dialogs.Files.push_back(text);
    h.Dialogs.Confirmations.push_back(true);
    h.Window->actPCtoCFExecute();
    QCOMPARE(
        h.Dialogs.last(QStringLiteral("information"))->Text,
        text + QStringLiteral(" is not a TI diskette image. Nothing was written to the card."));
    QCOMPARE(readAll(card), after);
}

void CardPageTest::formatsOneVolume() {
    TWindowHarness h;
    const QString card = openDemoCard(h);
    const QByteArray before = readAll(card);
    // The question names what the volume holds, and No is its default answer.
    for (const auto& [row, holds] :
         {std::pair{0, QStringLiteral("Volume 1 holds DEMODISK, 6 files. Format it?")},
          std::pair{2, QStringLiteral("Volume 3 holds no TI diskette. Format it?")}}) {
        selectVolume(h, row);
        const QString question =
            holds +
            QStringLiteral(
                "\r\n\r\nThis procedure will write a numbered SSSD image in volume #%1 of "
                "the CF card mounted as ")
                .arg(row + 1) +
            driveEntry(h) + QStringLiteral(".\r\n\r\nARE YOU SURE?");
        h.Dialogs.Confirmations.push_back(false);
        h.Window->actFormatCFVolExecute();
        QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text, question);
        QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Preset, QStringLiteral("No"));
        QCOMPARE(readAll(card), before);
    }
    QCOMPARE(volumeList(h)->currentIndex().row(), 2);

    // The tool bar's action, enabled while the volume list has the focus.
    h.find<QCheckBox>("ckTrueCount")->setChecked(false);
    volumeList(h)->setFocus();
    h.settle();
    QVERIFY(h.Window->action("actFormatCFVol")->isEnabled());
    h.Dialogs.Confirmations.push_back(true);
    h.Window->action("actFormatCFVol")->trigger();
    const QByteArray after = readAll(card);
    QVERIFY(sameOutsideVolume(before, after, 3));
    QCOMPARE(after.mid(2 * 1600 * 512 + 20, 4), QByteArray("\x06\0\x40\0", 4));
    QVERIFY(h.Told.contains(QStringLiteral("Formatting of Volume #3 Complete!")));
    QCOMPARE(volumeCell(h, 2, 1), QStringLiteral("VOL3      "));
    QCOMPARE(volumeCell(h, 0, 1), QStringLiteral("DEMODISK  "));
}

// Formatting all volumes writes the listed ones and nothing after; stopping it between
// volumes leaves the rest as they were.
void CardPageTest::formatsAllVolumesUntilCancelled() {
    TWindowHarness h;
    const QString card = openDemoCard(h);
    const QByteArray before = readAll(card);
    const QString question =
        QStringLiteral(
            "This procedure will create numbered SSSD images in all 4 volumes of the "
            "CF card mounted as ") +
        driveEntry(h) +
        QStringLiteral(
            ".\r\n\r\nIt may take a while and it will render the  CF card useless "
            "for anything but the CF7a.\r\n\r\nThere will be no more warnings; Cancel "
            "stops after the volume being written.\r\n\r\nARE YOU SURE?");
    h.Dialogs.Confirmations.push_back(false);
    h.Window->actFormatAllVolsExecute();
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text, question);
    // Nothing may start before the answer, so a No must not even open the progress dialog.
    QCOMPARE(h.Dialogs.count(QStringLiteral("progress")), 0);
    QCOMPARE(readAll(card), before);

    h.Dialogs.Confirmations.push_back(true);
    // The script cancels when two volumes are done, which leaves volumes 3 and 4 to show that
    // nothing more is written.
    h.Dialogs.CancelProgressAt = 2;
    h.Window->actFormatAllVolsExecute();
    QCOMPARE(h.Dialogs.last(QStringLiteral("progress"))->Preset, QStringLiteral("4"));
    // The figures are volumes finished so far: the cancel falls at 2, which appears twice, and 3
    // and 4 are not reached.
    QCOMPARE(h.Dialogs.ProgressSteps, (std::vector<int>{0, 1, 2, 2}));
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("Formatting stopped after volume #2 of 4"));
    QCOMPARE(volumeCell(h, 0, 1), QStringLiteral("VOL1      "));
    QCOMPARE(volumeCell(h, 1, 1), QStringLiteral("VOL2      "));
    QCOMPARE(volumeCell(h, 2, 1), QStringLiteral("NO FORMAT"));
    const QByteArray stopped = readAll(card);
    // Covers volume 3 through to the end of the file, so the unformatted volume and the fourth one
    // are both unchanged.
    QCOMPARE(stopped.mid(2 * 1600 * 512), before.mid(2 * 1600 * 512));

    // The steps collect over several runs, so those of the cancelled run are dropped.
    // CancelProgressAt is not reset here, yet this run goes on to 4.
    h.Dialogs.ProgressSteps.clear();
    h.Dialogs.Confirmations.push_back(true);
    h.Window->actFormatAllVolsExecute();
    QCOMPARE(h.Dialogs.ProgressSteps, (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("Formatting all volumes complete"));
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(volumeCell(h, row, 1), QStringLiteral("VOL%1      ").arg(row + 1));
    }
    // Volume 4 ends at byte 4 * 1600 * 512 = 3276800; whatever the file holds from there on must
    // be as before.
    QCOMPARE(readAll(card).mid(4 * 1600 * 512), before.mid(4 * 1600 * 512));
}

void CardPageTest::refusesToWriteWithNoCardSelected() {
    TWindowHarness h;
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.Window->cardPage());
    // The methods are called directly, since triggering a disabled action would do nothing and the
    // check inside each method would not be reached.
    for (void (sw::ui::TfrmMain::*action)() :
         {&sw::ui::TfrmMain::actPCtoCFExecute, &sw::ui::TfrmMain::actFormatCFVolExecute,
          &sw::ui::TfrmMain::actFormatAllVolsExecute}) {
        h.Dialogs.Calls.clear();
        // A Yes is waiting, so a command that asked a question and went on would leave another
        // kind of call, or more than one, in the record.
        h.Dialogs.Confirmations.push_back(true);
        (h.Window.get()->*action)();
        QCOMPARE(h.Dialogs.Calls.size(), std::size_t(1));
        QCOMPARE(h.Dialogs.Calls.front().Kind, QStringLiteral("information"));
        QVERIFY(h.Dialogs.Calls.front().Text.startsWith(
            QStringLiteral("No CF card is selected: choose a removable drive or open a card "
                           "image first. Nothing was written.")));
    }
}

// A file deleted from a volume shown from the card is written back to that volume alone, after
// the question writing an image to a volume asks; undo asks again and puts back every byte.
void CardPageTest::aVolumeShownIsEditedOnTheCardAfterAsking() {
    TWindowHarness h;
    const QString card = openDemoCard(h);
    const QByteArray before = readAll(card);
    selectVolume(h, 0);
    h.Window->lbVolumesDblClick();
    h.settle();
    auto* catalog = h.find<QTableView>("lbCatalog");
    catalog->setCurrentIndex(h.Window->catalog()->index(2, 0));
    QCOMPARE(h.Window->catalog()->cell(2, 0), QStringLiteral("MEMO      "));

    h.Dialogs.Confirmations = {true, false};
    h.Window->action("actDeleteFiles")->trigger();
    h.settle();
    const QString question =
        QStringLiteral("Write \"Delete MEMO\" to volume 1 (DEMODISK) of the card in ") +
        driveEntry(h) +
        QStringLiteral("?\r\n\r\nNothing else on the card changes, and Undo can take it back.");
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Preset, QStringLiteral("No"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text, question);
    QCOMPARE(readAll(card), before);
    QCOMPARE(h.Window->catalog()->rowCount(), 6);

    h.Dialogs.Confirmations = {true, true};
    h.Window->action("actDeleteFiles")->trigger();
    h.settle();
    const QByteArray after = readAll(card);
    QVERIFY(after != before);
    QVERIFY(sameOutsideVolume(before, after, 1));
    QCOMPARE(h.Window->catalog()->rowCount(), 5);
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMODISK  "));

    h.Dialogs.Confirmations = {true};
    h.Window->action("actUndo")->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QString(question).replace(QStringLiteral("\"Delete MEMO\""),
                                       QStringLiteral("\"Undo Delete MEMO\"")));
    QCOMPARE(readAll(card), before);
    QCOMPARE(h.Window->catalog()->rowCount(), 6);
}

// A card image inside a zip of several files: the user picks it, its volumes list as the
// card image's do, and a write is refused naming it packed, the zip left as it was.
void CardPageTest::aCardImageInsideAZipIsListedAndNeverWritten() {
    if (!QFile::exists(QStringLiteral("/usr/bin/zip"))) {
        QSKIP("zip is not installed");
    }
    TWindowHarness h;
    h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>{'h', 'i', '\n'});
    QProcess zip;
    zip.setWorkingDirectory(h.Dir.path());
    zip.start(QStringLiteral("/usr/bin/zip"),
              {QStringLiteral("-q"), QStringLiteral("cards.zip"), QStringLiteral("notes.txt"),
               QStringLiteral("DEMO.cf")});
    QVERIFY(zip.waitForFinished());
    const QString packed = h.Dir.filePath(QStringLiteral("cards.zip"));
    const QByteArray before = readAll(packed);
    h.Dialogs.Choices.push_back(1);
    openCard(h, packed);
    QCOMPARE(h.Dialogs.last(QStringLiteral("choose"))->Text, QStringLiteral("notes.txt\nDEMO.cf"));
    QCOMPARE(volumeList(h)->model()->rowCount(), 4);
    QCOMPARE(volumeCell(h, 0, 1), QStringLiteral("DEMODISK  "));
    QVERIFY(h.find<QListWidget>("listRDrives")
                ->item(0)
                ->text()
                .endsWith(QStringLiteral("cards.zip:DEMO.cf")));

    const QString image = h.write(QStringLiteral("FORTH.TIDisk"), demo::DemoForthDisketteImage());
    selectVolume(h, 2);
    h.Dialogs.Files.push_back(image);
    h.Dialogs.Confirmations.push_back(true);
    h.Window->actPCtoCFExecute();
    QVERIFY(h.Dialogs.last(QStringLiteral("information"))
                ->Text.contains(QStringLiteral("is a card image inside a packed file")));
    QCOMPARE(readAll(packed), before);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CardPageTest)
#include "card_page_test.moc"
