// The Collection page: folders added and removed, Update off the GUI thread with its progress
// and Cancel, searching as the user types, opening a result, and edits followed by the index.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include "archive/archive.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "model/disk_loader.h"
#include "model/sector_source.h"
#include "support/window_harness.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/image_page.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/text_table_model.h"

using sw::test::TWindowHarness;
using sw::ui::TCollectionPage;
namespace demo = sw::demo;

namespace {

class CollectionPageTest : public QObject {
    Q_OBJECT
private slots:
    void wordsTypedBecomeAQuery_data();
    void wordsTypedBecomeAQuery();
    void updatesAFolderAndFindsAsTheUserTypes();
    void aResultOpensItsDisketteOrVolumeWithTheFileSelected();
    void cancelKeepsTheIndexUsableAndAnEditIsFollowed();
    void aMemberFoundOpensItsArchiveWithTheMemberSelected();
};

// The disks folder: the demo diskette (no extension) and the demo card.
QString makeDisks(TWindowHarness& h) {
    QDir(h.Dir.path()).mkpath(QStringLiteral("disks"));
    h.write(QStringLiteral("disks/DEMO"), demo::DemoDisketteImage());
    h.write(QStringLiteral("disks/DEMO.cf"), demo::DemoCardImage());
    return h.Dir.filePath(QStringLiteral("disks"));
}

TCollectionPage* page(TWindowHarness& h) {
    return h.Window->collectionPage();
}

// Adds the folder through its dialog, runs Update and waits for it to end.
void addAndUpdate(TWindowHarness& h, const QString& folder) {
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(page(h));
    h.Dialogs.Files.push_back(folder);
    h.find<QPushButton>("btnAddFolder")->click();
    QSignalSpy done(page(h), &TCollectionPage::updateDone);
    h.find<QPushButton>("btnUpdate")->click();
    QVERIFY(done.wait(20000));
}

QStringList resultRows(TWindowHarness& h) {
    auto* model =
        qobject_cast<sw::ui::TTextTableModel*>(h.find<QTableView>("gridResults")->model());
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->cell(row, column);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void type(TWindowHarness& h, const char* box, const QString& text) {
    auto* edit = h.find<QLineEdit>(box);
    edit->clear();
    QTest::keyClicks(edit, text);
    // The search runs once typing pauses.
    QTRY_VERIFY_WITH_TIMEOUT(!h.find<QLabel>("lblResults")->text().isEmpty(), 2000);
    QTest::qWait(300);
}

void CollectionPageTest::wordsTypedBecomeAQuery_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");
    QTest::newRow("a word being typed matches the words it begins") << "squ"
                                                                    << "squ*";
    QTest::newRow("blanks around") << "  sound beep "
                                   << "sound beep*";
    QTest::newRow("an open phrase is left as typed") << "\"dear cl"
                                                     << "\"dear cl";
    QTest::newRow("a closed phrase") << "\"dear club\""
                                     << "\"dear club\"";
    QTest::newRow("an operator typed last") << "sound OR"
                                            << "sound OR";
    QTest::newRow("nothing") << "   "
                             << "";
}

void CollectionPageTest::wordsTypedBecomeAQuery() {
    QFETCH(QString, typed);
    QFETCH(QString, query);
    QCOMPARE(QString::fromStdString(sw::ui::WordsQuery(typed)), query);
}

void CollectionPageTest::updatesAFolderAndFindsAsTheUserTypes() {
    TWindowHarness h;
    const QString disks = makeDisks(h);
    QVERIFY(!h.find<QPushButton>("btnUpdate")->isEnabled());  // no folder yet
    addAndUpdate(h, disks);
    QCOMPARE(h.find<QListWidget>("listFolders")->count(), 1);
    QCOMPARE(h.find<QLabel>("lblUpdate")->text(),
             QStringLiteral("1 diskette image, 1 card (3 volumes), 0 TI files read; 0 unchanged; "
                            "0 other files skipped; 0 unreadable; 0 gone."));
    QVERIFY(!h.find<QProgressBar>("progressUpdate")->isVisible());

    type(h, "edFindName", QStringLiteral("let*"));
    QCOMPARE(resultRows(h), (QStringList{QStringLiteral("disks/DEMO|LETTER|DV 80 U|3|"),
                                         QStringLiteral("disks/DEMO.cf:1|LETTER|DV 80 U|3|")}));
    QCOMPARE(h.find<QLabel>("lblResults")->text(), QStringLiteral("2 files found."));

    // Words narrow the names; the last word matches as it is typed.
    h.find<QLineEdit>("edFindName")->clear();
    type(h, "edFindWords", QStringLiteral("squa"));
    QCOMPARE(resultRows(h), QStringList{QStringLiteral(
                                "disks/DEMO.cf:2|SYS-SCRNS|DF128 U|4|GREET  5 \x01SQUARES\x02")});
    type(h, "edFindWords", QStringLiteral("\"open"));
    QCOMPARE(resultRows(h), QStringList());
    QVERIFY(h.find<QLabel>("lblResults")->text().contains(QStringLiteral("not a search yet")));

    // Sorted by a column, a result still opens as the row shows it.
    h.find<QLineEdit>("edFindWords")->clear();
    type(h, "edFindName", QStringLiteral("*"));
    h.find<QTableView>("gridResults")->sortByColumn(3, Qt::DescendingOrder);  // sectors
    auto* grid = h.find<QTableView>("gridResults");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    page(h)->gridResultsDblClick();
    QCOMPARE(h.Window->catalog()
                 ->cell(h.find<QTableView>("lbCatalog")->currentIndex().row(), 0)
                 .trimmed(),
             QStringLiteral("SYS-SCRNS"));  // the largest file: 4 sectors

    // A folder that is not there (a drive not mounted) is passed over and its files kept.
    QDir(h.Dir.path()).rename(QStringLiteral("disks"), QStringLiteral("unmounted"));
    h.find<QPushButton>("btnUpdate")->click();
    QVERIFY(!page(h)->updating());
    QCOMPARE(h.find<QLabel>("lblUpdate")->text(),
             QStringLiteral("None of the collection's folders is there."));
    type(h, "edFindName", QStringLiteral("LETTER"));
    QCOMPARE(resultRows(h).size(), 2);
    QDir(h.Dir.path()).rename(QStringLiteral("unmounted"), QStringLiteral("disks"));

    // Remembered: a new window lists the folder and finds at once.
    h.restart();
    QCOMPARE(h.find<QListWidget>("listFolders")->count(), 1);
    page(h)->search();
    QCOMPARE(resultRows(h).size(), 6 + 6 + 3);  // the image, the card's volumes 1 and 2
}

void CollectionPageTest::aResultOpensItsDisketteOrVolumeWithTheFileSelected() {
    TWindowHarness h;
    addAndUpdate(h, makeDisks(h));
    auto* pages = h.find<QTabWidget>("pagesTI");
    auto* grid = h.find<QTableView>("gridResults");

    type(h, "edFindName", QStringLiteral("NOTICE"));
    grid->setCurrentIndex(grid->model()->index(1, 0));  // the card's volume 1
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(h.Window->CurrentDisk.Info.CFVolume, true);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabImage"));
    QCOMPARE(h.Window->catalog()
                 ->cell(h.find<QTableView>("lbCatalog")->currentIndex().row(), 0)
                 .trimmed(),
             QStringLiteral("NOTICE"));

    // Found by words: the file shown formatted.
    h.find<QLineEdit>("edFindName")->clear();
    type(h, "edFindWords", QStringLiteral("demonstration diskette"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    page(h)->gridResultsDblClick();
    QCOMPARE(h.Window->CurrentDisk.Info.CFVolume, false);
    QCOMPARE(h.Window->CurrentFile.Name, std::string("LETTER    "));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabFormatted"));
    QVERIFY(h.find<QTextEdit>("memFormatted")
                ->toPlainText()
                .contains(QStringLiteral("DEMONSTRATION DISKETTE")));

    // Words of a FORTH screen: the screens shown as FORTH.
    type(h, "edFindWords", QStringLiteral("squares"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    page(h)->gridResultsDblClick();
    QVERIFY(h.Window->FORTHDiskFlag);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabFormatted"));
    QCOMPARE(h.Window->View.CurrentSector, 40);  // screen 10
    QVERIFY(h.find<QPlainTextEdit>("memForth")->isVisible());
    QVERIFY(h.find<QPlainTextEdit>("memForth")
                ->toPlainText()
                .contains(QStringLiteral(": SQUARES  ( n -- )")));
}

void CollectionPageTest::cancelKeepsTheIndexUsableAndAnEditIsFollowed() {
    TWindowHarness h;
    const QString disks = makeDisks(h);
    addAndUpdate(h, disks);
    // Many more diskettes: an update that is cancelled at once keeps what it had.
    for (int n = 0; n < 150; ++n) {
        h.write(QStringLiteral("disks/copy%1.dsk").arg(n), demo::DemoDisketteImage());
    }
    QSignalSpy done(page(h), &TCollectionPage::updateDone);
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(page(h));
    h.find<QPushButton>("btnUpdate")->click();
    QVERIFY(page(h)->updating());
    QVERIFY(h.find<QPushButton>("btnCancelUpdate")->isVisible());
    QVERIFY(!h.find<QPushButton>("btnAddFolder")->isEnabled());
    h.find<QPushButton>("btnCancelUpdate")->click();
    QVERIFY(done.wait(20000));
    QVERIFY(h.find<QLabel>("lblUpdate")->text().startsWith(QStringLiteral("Cancelled; so far")));
    type(h, "edFindName", QStringLiteral("MEMO"));
    QVERIFY(resultRows(h).size() >= 2);
    QVERIFY(resultRows(h).size() < 152);

    // A rename in the catalog is saved and the index follows it.
    h.openImage(disks + QStringLiteral("/DEMO"));
    h.Window->renameFile(sw::FindFile(h.Window->CurrentDisk, "MEMO"), QStringLiteral("REMINDER"));
    type(h, "edFindName", QStringLiteral("REMINDER"));
    QCOMPARE(resultRows(h), QStringList{QStringLiteral("disks/DEMO|REMINDER|IV254 U|2|")});

    // Taking the folder out forgets its files.
    h.Dialogs.Confirmations.push_back(true);
    h.find<QListWidget>("listFolders")->setCurrentRow(0);
    h.find<QPushButton>("btnRemoveFolder")->click();
    QCOMPARE(h.find<QListWidget>("listFolders")->count(), 0);
    QCOMPARE(resultRows(h), QStringList());
}

}  // namespace

// A member found, by name or by words, opens its archive on its diskette with the member
// selected, or shown formatted.
void CollectionPageTest::aMemberFoundOpensItsArchiveWithTheMemberSelected() {
    TWindowHarness h;
    const std::vector<std::uint8_t> demoImage = demo::DemoDisketteImage();
    sw::TMemoryImageSource source(demoImage);
    sw::TTIDisk disk;
    sw::LoadDiskette(source, disk, {});
    std::vector<sw::TArchiveMember> members;
    for (const char* name : {"HELLO", "LETTER"}) {
        sw::TTIFile file;
        sw::TSectorViewState view;
        sw::ExtractDisketteFile(disk, sw::FindFile(disk, name), file, view, {});
        members.push_back(sw::ArchiveMemberFrom(name, sw::FileToAddFrom(file)));
    }
    sw::TWritableDiskette diskette = sw::TWritableDiskette::Blank({}, "PACKED");
    diskette.addFile("ARK", sw::ArchiveFile(members, sw::TArchiveForm::Packed));
    QDir(h.Dir.path()).mkpath(QStringLiteral("archives"));
    h.write(QStringLiteral("archives/packed.dsk"), diskette.image());
    addAndUpdate(h, h.Dir.filePath(QStringLiteral("archives")));
    auto* grid = h.find<QTableView>("gridResults");

    type(h, "edFindName", QStringLiteral("LET*"));
    QCOMPARE(resultRows(h).size(), 1);
    QVERIFY2(resultRows(h).front().contains(QStringLiteral("ARK.LETTER")),
             qPrintable(resultRows(h).front()));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    page(h)->gridResultsDblClick();
    QVERIFY(h.Window->session().Archive.has_value());
    QCOMPARE(h.Window->catalog()
                 ->cell(h.find<QTableView>("lbCatalog")->currentIndex().row(), 0)
                 .trimmed(),
             QStringLiteral("LETTER"));

    h.find<QLineEdit>("edFindName")->clear();
    type(h, "edFindWords", QStringLiteral("demonstration diskette"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    page(h)->gridResultsDblClick();
    QCOMPARE(h.Window->CurrentFile.Name, std::string("LETTER    "));
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabFormatted"));
}

QTEST_MAIN(CollectionPageTest)
#include "collection_page_test.moc"
