// The used-sector map answers (pointing names a sector's owner, a click opens it, a chosen
// file is marked), and Check and Repair in the window.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "demo/demo_diskette.h"
#include "support/window_harness.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/text_table_model.h"
#include "ui/widgets/used_sector_map.h"

using sw::test::bytesOf;
using sw::test::TWindowHarness;
using sw::ui::TUsedSectorMap;
namespace demo = sw::demo;

namespace {

// Demo rows in index order; LETTER's data lies in sectors 35, 37 and 38, its record in 3.
enum DemoRow { kHello, kLetter, kMemo, kNames, kNotice, kScores };

// The demo with a sector of NAMES (39) free in the bitmap and sector 100 used for nothing.
std::vector<std::uint8_t> damagedDemo() {
    // One bit per sector, lowest bit first, set meaning used. Sector 39 is byte 4, bit 7, so that
    // bit is cleared; sector 100 is byte 12, bit 4, so that bit is set. Nothing else changes,
    // which is why undoing both bits gives the demo back exactly.
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    image[sw::vib::kBitmap + 39 / 8] &= static_cast<std::uint8_t>(~(1 << (39 % 8)));
    image[sw::vib::kBitmap + 100 / 8] |= static_cast<std::uint8_t>(1 << (100 % 8));
    return image;
}

}  // namespace

class CheckWindowTest : public QObject {
    Q_OBJECT
private slots:
    void pointingAtACellNamesItsOwnerAndAClickOpensIt();
    void aFileChosenInTheCatalogIsMarkedOnTheMap();
    void checkListsTheFindingsAndShowsEach();
    void repairWritesAMendedCopyAndOpensIt();
    void aCutShortImageIsAProblem();
};

void CheckWindowTest::pointingAtACellNamesItsOwnerAndAClickOpensIt() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    TUsedSectorMap* map = h.Window->usedSectorMap();
    // Covers the volume record, the file index, a file's record, data sectors and a free sector.
    // LETTER's data is in 35, 37 and 38, so 37 reads "2nd of 3"; HELLO's single sector checks the
    // singular "sector".
    const struct {
        int Sector;
        const char* Text;
    } cells[] = {
        {0, "sector 0: volume record"},
        {1, "sector 1: file index"},
        {3, "sector 3: descriptor record of LETTER"},
        {37, "sector 37: LETTER, 2nd of 3 sectors"},
        {34, "sector 34: HELLO, 1st of 1 sector"},
        {200, "sector 200: free"},
    };
    for (const auto& cell : cells) {
        QTest::mouseMove(map, map->cellRect(cell.Sector).center());
        // The label changes in answer to a mouse event, so the comparison is retried until it
        // matches or times out.
        QTRY_COMPARE(h.text("lblMapCell"), QString::fromLatin1(cell.Text));
    }
    // The loop left the pointer over sector 200, so the click must take its sector from its own
    // position.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->cellRect(37).center());
    h.settle();
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabSector"));
    QCOMPARE(h.Window->View.CurrentSector, 37);
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("37"));
}

void CheckWindowTest::aFileChosenInTheCatalogIsMarkedOnTheMap() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    TUsedSectorMap* map = h.Window->usedSectorMap();
    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(kLetter, 0));
    // The descriptor record in 3 is marked along with the three data sectors.
    for (const int sector : {3, 35, 37, 38}) {
        QVERIFY2(map->highlighted(sector), qPrintable(QString::number(sector)));
    }
    // Sector 36 lies in the gap between LETTER's 35 and 37, so marking a plain range from first to
    // last would fail here.
    for (const int sector : {2, 34, 36, 39}) {
        QVERIFY2(!map->highlighted(sector), qPrintable(QString::number(sector)));
    }
    // Checks the drawn pixels too, since highlighted() alone does not prove that the colour
    // reaches the screen.
    const QImage painted = map->grab().toImage();
    QCOMPARE(painted.pixelColor(map->cellRect(37).center()), TUsedSectorMap::kHighlight);
}

void CheckWindowTest::checkListsTheFindingsAndShowsEach() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("damaged.dsk"), damagedDemo()));
    QStringList lines;
    bool namesChosen = false;
    bool marked = false;
    // Must be set before the action is triggered. The findings and flags are copied into locals
    // here, while the dialog is at hand, and compared after it has ended.
    h.Dialogs.OnModal = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbFindings"));
        for (int row = 0; row < list->count(); ++row) {
            lines << list->item(row)->text();
        }
        list->setCurrentRow(0);
        // DemoRow counts in index order, so the view's row goes through storedRow before it is
        // compared with kNames.
        const int current =
            h.Window->catalog()->storedRow(h.find<QTableView>("lbCatalog")->currentIndex().row());
        namesChosen = current == kNames;
        marked = h.Window->usedSectorMap()->highlighted(39);
    };
    h.Window->action("actCheckDiskette")->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("modal"))->Title, QStringLiteral("Check damaged.dsk"));
    QCOMPARE(lines,
             (QStringList{"not-marked sector 39 NAMES: sectors the file uses are free in the "
                          "bitmap; the next file written may overwrite them",
                          "lost sector 100: marked used in the bitmap, but no file owns it"}));
    QVERIFY(namesChosen);
    QVERIFY(marked);
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("damaged.dsk: 2 problems found"));
    // The map shows both in their own colours.
    QCOMPARE(h.Window->usedSectorMap()->cellColor(39), TUsedSectorMap::kNotMarked);
    QCOMPARE(h.Window->usedSectorMap()->cellColor(100), TUsedSectorMap::kLost);
}

// An image cut short (50 of 360 sectors) is a finding, not "No problems found.".
void CheckWindowTest::aCutShortImageIsAProblem() {
    TWindowHarness h;
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    image.resize(50 * 256);
    h.openImage(h.write(QStringLiteral("cut.dsk"), image));
    QString summary;
    QStringList lines;
    h.Dialogs.OnModal = [&](QDialog& dialog) {
        summary = dialog.findChild<QLabel*>(QStringLiteral("lblCheckSummary"))->text();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbFindings"));
        for (int row = 0; row < list->count(); ++row) {
            lines << list->item(row)->text();
        }
    };
    h.Window->action("actCheckDiskette")->trigger();
    h.settle();
    QVERIFY2(summary.startsWith(QStringLiteral("Problems found.")), qPrintable(summary));
    QCOMPARE(lines, (QStringList{"short sectors 50-359: the image is cut short (50 of 360 sectors "
                                 "present); the missing sectors read as zeros"}));
}

void CheckWindowTest::repairWritesAMendedCopyAndOpensIt() {
    TWindowHarness h;
    const QString damaged = h.write(QStringLiteral("damaged.dsk"), damagedDemo());
    h.openImage(damaged);
    const QString repaired = h.Dir.filePath(QStringLiteral("damaged-repaired.dsk"));
    h.Dialogs.Files.push_back(repaired);
    h.Window->action("actRepairDiskette")->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("save"))->Text, QStringLiteral("damaged-repaired.dsk"));
    const std::vector<std::uint8_t> clean = demo::DemoDisketteImage();
    QCOMPARE(bytesOf(repaired),
             QByteArray(reinterpret_cast<const char*>(clean.data()), qsizetype(clean.size())));
    QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
             QStringLiteral("damaged-repaired.dsk written.\r\n\r\nmarked used: sector 39\r\n"
                            "freed: sector 100 (no file owns it)"));
    QCOMPARE(h.Window->usedSectorMap()->cellColor(39), TUsedSectorMap::kData);
    const std::vector<std::uint8_t> before = damagedDemo();
    QCOMPARE(bytesOf(damaged),
             QByteArray(reinterpret_cast<const char*>(before.data()), qsizetype(before.size())));

    // The check dialog offers Repair... for what it found, and shows each finding whole.
    h.openImage(damaged);
    const QString again = h.Dir.filePath(QStringLiteral("again.dsk"));
    h.Dialogs.Files.push_back(again);
    h.Dialogs.OnModal = [](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbFindings"));
        QVERIFY(list->wordWrap());
        QCOMPARE(list->item(0)->toolTip(), list->item(0)->text());
        dialog.findChild<QPushButton*>(QStringLiteral("btnRepair"))->click();
    };
    h.Window->action("actCheckDiskette")->trigger();
    h.settle();
    QCOMPARE(bytesOf(again),
             QByteArray(reinterpret_cast<const char*>(clean.data()), qsizetype(clean.size())));
}

QTEST_MAIN(CheckWindowTest)
#include "check_window_test.moc"
