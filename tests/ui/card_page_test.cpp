#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "card/card_layout.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "support/window_harness.h"
#include "ui/card_page.h"
#include "ui/sector_grid_model.h"
#include "ui/text_table_model.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// Opens a card image through "Open Card Image..." and its (scripted) dialog.
void openCard(TWindowHarness& h, const QString& path) {
    h.Dialogs.Files.push_back(path);
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.Window->cardPage());
    h.Window->action("actOpenCardImage")->trigger();
    h.settle();
}

QString openDemoCard(TWindowHarness& h) {
    const QString path = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    openCard(h, path);
    return path;
}

QTableView* volumeList(TWindowHarness& h) {
    return h.find<QTableView>("lbVolumes");
}

QString volumeCell(TWindowHarness& h, int row, int column) {
    return volumeList(h)->model()->index(row, column).data().toString();
}

void selectVolume(TWindowHarness& h, int row) {
    volumeList(h)->setCurrentIndex(volumeList(h)->model()->index(row, 0));
}

QString cardGridCell(TWindowHarness& h, int column, int row) {
    return h.find<QTableView>("gridCFSectors")->model()->index(row, column).data().toString();
}

// The bytes of card sector `n` of a card image file.
QByteArray cardSectorOf(const QString& path, qint64 n) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    file.seek(n * 512);
    return file.read(512);
}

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
    void selectingACardImageListsItsVolumes();
    void fixedDisksCannotBeSelected();
    void keepsTheSelectedCardWhenDrivesAreListedAgain();
    void stepsThroughVolumesAndCardSectors();
    void showsAllBytesOfACardSectorWhenAsked();
    void doubleClickOpensAVolumeAsTheDiskette();
    void droppingAVolumeOnTheFileListSavesIt();
    void offersToWriteVolumeOneOfAnUnformattedCard();
    void writesTheCsvReport();
};

void CardPageTest::selectingACardImageListsItsVolumes() {
    TWindowHarness h;
    openDemoCard(h);
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 1);
    QCOMPARE(drives->item(0)->text(), QStringLiteral("Removable Disk (3.13 MB) DEMO.cf"));
    QCOMPARE(volumeList(h)->model()->rowCount(), 4);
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

void CardPageTest::fixedDisksCannotBeSelected() {
    TWindowHarness h;
    writeSysfsDisk(h, "sda", "15649200", "0");
    openDemoCard(h);
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 2);
    QCOMPARE(drives->item(0)->text(), QStringLiteral("Fixed Disk (7.46 GB)"));
    h.Told.clear();
    drives->setCurrentRow(0);
    h.Window->listRDrivesClick();
    QCOMPARE(volumeList(h)->model()->rowCount(), 4);
    QVERIFY(h.Told.isEmpty());
    QCOMPARE(h.Window->cardPage()->card().state().CurrentCFDrive, 1);
}

// A disk that appears later is listed when the card page is shown again; the card chosen
// before stays chosen, under its new drive number, where it was.
void CardPageTest::keepsTheSelectedCardWhenDrivesAreListedAgain() {
    TWindowHarness h;
    openDemoCard(h);
    h.Window->spinCFSectorUpClick();
    writeSysfsDisk(h, "sdb", "1000944", "1");
    auto* pages = h.find<QTabWidget>("pagesTI");
    pages->setCurrentIndex(0);
    pages->setCurrentWidget(h.Window->cardPage());
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 2);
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

// A card of 4800 card sectors lists two volumes; stepping reaches volume 4, whose start the
// card does not have, and card sectors 0 to 4799.
void CardPageTest::stepsThroughVolumesAndCardSectors() {
    TWindowHarness h;
    std::vector<std::uint8_t> card = demo::BlankCard(0);
    demo::PutVolume(card, 1, demo::DemoDisketteImage());
    demo::PutVolume(card, 2, demo::DemoForthDisketteImage());
    card.resize(4800 * 512);
    openCard(h, h.write(QStringLiteral("CARD.cf"), card));
    QCOMPARE(volumeList(h)->model()->rowCount(), 2);
    QCOMPARE(h.Told.last(), QStringLiteral("Useable volume count: 2"));

    h.Window->spinVolumeUpClick();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    QCOMPARE(h.text("edCFSector"), QStringLiteral("1600"));
    QCOMPARE(volumeList(h)->currentIndex().row(), 1);
    QCOMPARE(cardGridCell(h, 5, 1), QStringLiteral("46"));  // DEMOFORTH
    h.Window->spinVolumeUpClick();
    h.Window->spinVolumeUpClick();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("4"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
             QStringLiteral("Error reading drive at sector #4800"));
    h.Window->spinVolumeUpClick();
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("4"));

    h.Dialogs.Inputs.push_back(QStringLiteral("0"));
    h.Window->actGotoCFVolumeExecute();
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Preset, QStringLiteral("4"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Title, QStringLiteral("Goto Sector..."));
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("4"));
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
    h.Dialogs.Inputs.push_back(QStringLiteral("3"));
    h.Window->actGotoCFVolumeExecute();
    for (int step = 0; step < 1605; ++step) {
        h.Window->spinCFSectorUpClick();
    }
    QCOMPARE(h.text("edCFSector"), QStringLiteral("4799"));
    QCOMPARE(h.Window->cardPage()->card().state().LastCFSector, 4799);
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), boxes);
}

void CardPageTest::showsAllBytesOfACardSectorWhenAsked() {
    TWindowHarness h;
    openDemoCard(h);
    QCOMPARE(cardGridCell(h, 2, 1), QStringLiteral("45"));
    QVERIFY(cardGridCell(h, 1, 33).isEmpty());
    h.find<QCheckBox>("ckCFSector")->setChecked(false);
    QCOMPARE(cardGridCell(h, 2, 1), QStringLiteral("00"));  // the odd byte after "D"
    QCOMPARE(cardGridCell(h, 3, 1), QStringLiteral("45"));
    QCOMPARE(cardGridCell(h, 8, 64), QStringLiteral("00"));
    h.find<QCheckBox>("ckCFSector")->setChecked(true);
    QVERIFY2(cardGridCell(h, 1, 33).isEmpty(), "no odd bytes left from before");
    QVERIFY(
        h.find<QPlainTextEdit>("memCFRaw")->toPlainText().startsWith(QStringLiteral("DEMODISK  ")));
}

void CardPageTest::doubleClickOpensAVolumeAsTheDiskette() {
    TWindowHarness h;
    openDemoCard(h);
    selectVolume(h, 2);  // NO FORMAT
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
    QCOMPARE(h.text("edUsed"), QStringLiteral("0"));
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabImage"));
    QCOMPARE(h.Window->catalog()->rowCount(), 3);
    QCOMPARE(h.text("edCFVolume"), QStringLiteral("2"));
    QCOMPARE(h.text("edCFSector"), QStringLiteral("1600"));
    QCOMPARE(h.Window->cardPage()->card().state().CurrentCFSector, 1600);
    QVERIFY(h.Told.contains(QStringLiteral("reading CF sector #1959")));
    QVERIFY(h.Window->windowTitle().startsWith(QStringLiteral("CF volume 2")));
}

void CardPageTest::droppingAVolumeOnTheFileListSavesIt() {
    TWindowHarness h;
    const QString folder = h.Dir.filePath(QStringLiteral("saved"));
    QDir().mkpath(folder);
    h.Window->setBrowserDirectory(folder);
    openDemoCard(h);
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
    QCOMPARE(h.Told.last(), QStringLiteral("Writing CF Volume #1 Complete!"));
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
        const QString path = h.write(QStringLiteral("NEW.cf"), demo::BlankCard(3201));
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
        QVERIFY(h.Told.contains(QStringLiteral("Format of Vol #1 failed!")));
        QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
                 QStringLiteral("Remove, and re-insert and re-read CF card.\n\r\n\rDismiss any "
                                "Windows messages about formatting the CF card."));
    }
}

void CardPageTest::writesTheCsvReport() {
    TWindowHarness h;
    openDemoCard(h);
    selectVolume(h, 3);
    h.Window->spinCFSectorUpClick();
    const QString report = h.Dir.filePath(QStringLiteral("VolReport.CSV"));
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
    // The last volume catalogued is the diskette; the image page stays cleared.
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("VOL4      "));
    QCOMPARE(h.Window->catalog()->rowCount(), 0);
    QCOMPARE(volumeList(h)->currentIndex().row(), 3);

    // No: nothing is written.
    QFile::remove(report);
    h.Dialogs.Confirmations.push_back(false);
    h.Window->actCSVReportExecute();
    QVERIFY(!QFile::exists(report));
}

QTEST_MAIN(CardPageTest)
#include "card_page_test.moc"
