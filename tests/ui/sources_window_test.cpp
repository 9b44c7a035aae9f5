// Several sources at once: a tab each for diskettes, card volumes and TI files, each with its
// own undo history; copies between them by Copy/Paste and by dragging onto a tab; files given
// together open a tab each, a card image on the card page.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <memory>
#include <utility>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "support/hard_disk_builder.h"
#include "support/window_harness.h"
#include "ui/edge/qt_edge.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/source_tabs.h"

using sw::test::bytesOf;
using sw::test::catalogNames;
using sw::test::catalogView;
using sw::test::selectRows;
using sw::test::trigger;
using sw::test::TWindowHarness;

namespace {

QStringList tabTexts(TWindowHarness& h) {
    auto* tabs = h.find<sw::ui::TSourceTabs>("tabSources");
    QStringList texts;
    for (int index = 0; index < tabs->count(); ++index) {
        texts << tabs->tabText(index);
    }
    return texts;
}

// Chooses a tab as a click on it does.
void choose(TWindowHarness& h, int index) {
    auto* tabs = h.find<sw::ui::TSourceTabs>("tabSources");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    h.settle();
}

QStringList LocalFilePathsOfClipboard() {
    return sw::ui::LocalFilePaths(QGuiApplication::clipboard()->mimeData());
}

// The demo diskette and a blank one named WORK, written as demo.dsk and work.dsk.
std::pair<QString, QString> writeDemoAndWork(TWindowHarness& h) {
    return {h.write(QStringLiteral("demo.dsk"), sw::demo::DemoDisketteImage()),
            h.write(QStringLiteral("work.dsk"), sw::TWritableDiskette::Blank({}, "WORK").image())};
}

// Opens the volume at row `row` of the card page's list, as Open CF Volume does.
void openVolumeRow(TWindowHarness& h, int row) {
    auto* volumes = h.find<QTableView>("lbVolumes");
    volumes->setFocus();
    volumes->setCurrentIndex(volumes->model()->index(row, 0));
    h.settle();
    trigger(h, "actOpenCFVolume");
}

// Opens the card image `card` on the card page, then its volume at row `row`.
void openCardVolume(TWindowHarness& h, const QString& card, int row) {
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.find<QWidget>("tabCF7"));
    h.Dialogs.Files.push_back(card);
    trigger(h, "actOpenCardImage");
    openVolumeRow(h, row);
}

void press(TWindowHarness& h, QKeySequence::StandardKey key) {
    QTableView* view = catalogView(h);
    view->setFocus();
    QTest::keySequence(view, QKeySequence(key));
    h.settle();
}

}  // namespace

class SourcesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void twoImagesKeepTheirOwnUndoAndCopyBetweenThem();
    void filesCutFromOneImageMoveToAnother();
    void rowsDraggedWithShiftMoveToAnotherImage();
    void filesCutFromACardVolumeLeaveItAfterTheCardsQuestion();
    void aDriveVolumeHasATabAndOpensAgainFromItsDrive();
    void aCardVolumeAndATIFileHaveTabsToo();
    void filesGivenTogetherOpenATabEach();
};

// Two diskettes side by side: a tab each, the shown one current; an edit of each is undone on
// its own tab, whichever was edited last. Files copied on one tab paste on the other, and
// rows dragged onto the other tab are added there, not moved. Ctrl+W closes a tab and shows
// its neighbour.
void SourcesWindowTest::twoImagesKeepTheirOwnUndoAndCopyBetweenThem() {
    TWindowHarness h;
    const auto [first, second] = writeDemoAndWork(h);
    const QByteArray firstBytes = bytesOf(first);
    const QByteArray secondBytes = bytesOf(second);
    auto* tabs = h.find<sw::ui::TSourceTabs>("tabSources");
    QVERIFY(!tabs->isVisible());
    h.openImage(first);
    h.openImage(second);
    QCOMPARE(tabTexts(h), (QStringList{"demo.dsk", "work.dsk"}));
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(tabs->isVisible());

    // Copy on the first, paste on the second: an edit of the second.
    choose(h, 0);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
    selectRows(h, {1});
    h.settle();
    press(h, QKeySequence::Copy);
    choose(h, 1);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("WORK      "));
    press(h, QKeySequence::Paste);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("LETTER")});

    // An edit of the first; then each tab undoes its own.
    choose(h, 0);
    QVERIFY(!h.Window->action("actUndo")->isEnabled());
    selectRows(h, {0});
    h.settle();
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    QVERIFY(bytesOf(first) != firstBytes);
    choose(h, 1);
    QVERIFY(h.Window->action("actUndo")->isEnabled());
    QVERIFY(h.Window->action("actUndo")->text().contains(QStringLiteral("Add")));
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(second), secondBytes);
    QVERIFY(bytesOf(first) != firstBytes);
    choose(h, 0);
    QVERIFY(h.Window->action("actUndo")->text().contains(QStringLiteral("Delete")));
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(first), firstBytes);

    // Rows dragged from the first onto the second's tab: the tab is chosen as the drag comes
    // over it, and the files dropped on it are added there; the first keeps them.
    selectRows(h, {2});
    h.settle();
    QAbstractItemModel* rows = catalogView(h)->model();
    QMimeData* dragged = rows->mimeData({rows->index(2, 0)});
    QVERIFY(dragged != nullptr && dragged->hasUrls());
    const QPoint onSecond = tabs->tabRect(1).center();
    QDragEnterEvent enter(onSecond, Qt::CopyAction | Qt::MoveAction, dragged, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(tabs, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent over(onSecond, Qt::CopyAction | Qt::MoveAction, dragged, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tabs, &over);
    h.settle();
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("WORK      "));
    QDropEvent drop(onSecond, Qt::CopyAction | Qt::MoveAction, dragged, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(tabs, &drop);
    h.settle();
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("MEMO")});
    QCOMPARE(bytesOf(first), firstBytes);
    delete dragged;

    // Ctrl+W closes the shown tab; its neighbour shows. The last one closed leaves nothing.
    trigger(h, "actCloseSource");
    QCOMPARE(tabTexts(h), QStringList{QStringLiteral("demo.dsk")});
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
    // A neighbour that no longer opens: the error is said, and the pages keep nothing of
    // the tab closed.
    h.openImage(second);
    QVERIFY(QFile::rename(first, first + QStringLiteral(".gone")));
    trigger(h, "actCloseSource");
    QVERIFY(h.Dialogs.last(QStringLiteral("error")) != nullptr);
    QVERIFY(catalogNames(h).isEmpty());
    QVERIFY(!h.Window->action("actUndo")->isEnabled());
    QVERIFY(QFile::rename(first + QStringLiteral(".gone"), first));
    trigger(h, "actCloseSource");
    QVERIFY(tabTexts(h).isEmpty());
    QVERIFY(!tabs->isVisible());
    QVERIFY(catalogNames(h).isEmpty());
    QVERIFY(!h.Window->action("actUndo")->isEnabled());
}

// Ctrl+X then Ctrl+V on another diskette moves the files: added there, then deleted from the
// first as an edit of its own history, which Undo on its tab takes back. A file skipped as its
// name is taken stays where it was; on the same diskette, a paste moves the files into the
// directory listed.
void SourcesWindowTest::filesCutFromOneImageMoveToAnother() {
    TWindowHarness h;
    const auto [first, second] = writeDemoAndWork(h);
    const QByteArray firstBytes = bytesOf(first);
    h.openImage(first);
    h.openImage(second);
    choose(h, 0);
    selectRows(h, {1, 2});
    h.settle();
    press(h, QKeySequence::Cut);
    choose(h, 1);
    press(h, QKeySequence::Paste);
    QCOMPARE(catalogNames(h), (QStringList{"LETTER", "MEMO"}));
    choose(h, 0);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "NAMES", "NOTICE", "SCORES"}));
    QVERIFY(h.Window->action("actUndo")->text().contains(QStringLiteral("Move LETTER, MEMO")));
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(first), firstBytes);
    // The clipboard named files that are gone: it is emptied.
    QVERIFY(LocalFilePathsOfClipboard().isEmpty());

    // LETTER cut again, skipped on the second diskette, which has one: it stays here.
    selectRows(h, {1});
    h.settle();
    press(h, QKeySequence::Cut);
    choose(h, 1);
    const QByteArray secondBytes = bytesOf(second);
    h.Dialogs.Choices.push_back(2);
    press(h, QKeySequence::Paste);
    QCOMPARE(bytesOf(second), secondBytes);
    QCOMPARE(bytesOf(first), firstBytes);

    // On one hard disk: cut in the root, pasted in a directory, moved there.
    const QString disk =
        h.write(QStringLiteral("disk.hd"), sw::test::THardDiskBuilder(4000, 2).image());
    h.openImage(disk);
    press(h, QKeySequence::Paste);  // the LETTER still on the clipboard
    h.Dialogs.Inputs.push_back(QStringLiteral("DOCS"));
    trigger(h, "actNewFolder");
    QCOMPARE(catalogNames(h), (QStringList{"DOCS", "LETTER"}));
    selectRows(h, {1});
    h.settle();
    press(h, QKeySequence::Cut);
    QTableView* view = catalogView(h);
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    press(h, QKeySequence::Paste);
    QCOMPARE(catalogNames(h), (QStringList{"..", "LETTER"}));
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("DOCS")});
}

// Rows dragged with Shift held move, as a file manager's do: dropped on another diskette's tab
// or on its catalog once the tab is chosen, they are added there and deleted from the first,
// each deletion undone on the first's tab. Dropped back on the first's own tab, they move into
// the directory listed.
void SourcesWindowTest::rowsDraggedWithShiftMoveToAnotherImage() {
    TWindowHarness h;
    const auto [first, second] = writeDemoAndWork(h);
    const QByteArray firstBytes = bytesOf(first);
    h.openImage(first);
    h.openImage(second);
    auto* tabs = h.find<sw::ui::TSourceTabs>("tabSources");
    const auto drag = [&](int row, QObject* target, QPoint at) {
        choose(h, 0);
        QAbstractItemModel* rows = catalogView(h)->model();
        std::unique_ptr<QMimeData> dragged(rows->mimeData({rows->index(row, 0)}));
        QVERIFY(dragged != nullptr);
        const QPoint onSecond = tabs->tabRect(1).center();
        QDragEnterEvent enter(onSecond, Qt::CopyAction | Qt::MoveAction, dragged.get(),
                              Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(tabs, &enter);
        QDragMoveEvent over(onSecond, Qt::CopyAction | Qt::MoveAction, dragged.get(),
                            Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(tabs, &over);
        h.settle();
        QCOMPARE(over.dropAction(), Qt::MoveAction);
        QDragEnterEvent reach(at, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton,
                              Qt::ShiftModifier);
        QApplication::sendEvent(target, &reach);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton,
                        Qt::ShiftModifier);
        QApplication::sendEvent(target, &drop);
        h.settle();
        QCOMPARE(drop.dropAction(), Qt::MoveAction);
    };
    drag(1, tabs, tabs->tabRect(1).center());
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("LETTER")});
    drag(1, catalogView(h)->viewport(), QPoint(20, 20));  // MEMO, LETTER having gone
    QCOMPARE(catalogNames(h), (QStringList{"LETTER", "MEMO"}));
    choose(h, 0);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "NAMES", "NOTICE", "SCORES"}));
    trigger(h, "actUndo");
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(first), firstBytes);

    // Onto its own tab: nothing is added; the file stays on its diskette.
    choose(h, 0);
    QAbstractItemModel* rows = catalogView(h)->model();
    std::unique_ptr<QMimeData> dragged(rows->mimeData({rows->index(1, 0)}));
    QDropEvent drop(tabs->tabRect(0).center(), Qt::CopyAction | Qt::MoveAction, dragged.get(),
                    Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(tabs, &drop);
    h.settle();
    QCOMPARE(bytesOf(first), firstBytes);
}

// Files cut from a volume of a card image are added to the diskette pasted on, then deleted
// from the volume once the card's own question is answered Yes; only that volume's bytes
// change, and Undo on the volume's tab gives the card back. Answered No, the files stay on
// the volume as well: copied.
void SourcesWindowTest::filesCutFromACardVolumeLeaveItAfterTheCardsQuestion() {
    TWindowHarness h;
    const QString work =
        h.write(QStringLiteral("work.dsk"), sw::TWritableDiskette::Blank({}, "WORK").image());
    const QString card = h.write(QStringLiteral("DEMO.cf"), sw::demo::DemoCardImage());
    const QByteArray cardBefore = bytesOf(card);
    const QByteArray workBefore = bytesOf(work);
    h.openImage(work);
    openCardVolume(h, card, 0);
    QCOMPARE(tabTexts(h), (QStringList{"work.dsk", "CF volume 1 (DEMO.cf)"}));
    selectRows(h, {2});
    h.settle();
    QVERIFY(h.Window->action("actCutFiles")->isEnabled());
    press(h, QKeySequence::Cut);

    choose(h, 0);
    h.Dialogs.Confirmations.push_back(false);
    press(h, QKeySequence::Paste);
    QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                ->Text.startsWith(QStringLiteral("Delete MEMO from volume 1 of DEMO.cf")));
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("MEMO")});
    QCOMPARE(bytesOf(card), cardBefore);
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(work), workBefore);

    h.Dialogs.Confirmations.push_back(true);
    press(h, QKeySequence::Paste);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("MEMO")});
    const QByteArray cardAfter = bytesOf(card);
    constexpr qsizetype kVolumeBytes = 1600 * 512;
    QCOMPARE(cardAfter.size(), cardBefore.size());
    QVERIFY(cardAfter.left(kVolumeBytes) != cardBefore.left(kVolumeBytes));
    QCOMPARE(cardAfter.mid(kVolumeBytes), cardBefore.mid(kVolumeBytes));
    choose(h, 1);
    QVERIFY(!catalogNames(h).contains(QStringLiteral("MEMO")));
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(card), cardBefore);
}

// A volume of a card in a drive gets a tab named by the drive's device, as one of a card image
// does: chosen again, it is read again from the drive, listed anew should the drive have
// moved; files cut from it move to another diskette. With the drive gone, choosing the tab
// says so and shows nothing of it.
void SourcesWindowTest::aDriveVolumeHasATabAndOpensAgainFromItsDrive() {
    TWindowHarness h;
    const QString work =
        h.write(QStringLiteral("work.dsk"), sw::TWritableDiskette::Blank({}, "WORK").image());
    const std::vector<std::uint8_t> card = sw::demo::DemoCardImage();
    QDir(h.Dir.path()).mkpath(QStringLiteral("dev"));
    const QString device = h.write(QStringLiteral("dev/sdz"), card);
    const QDir sysfs(h.SysfsBlock());
    sysfs.mkpath(QStringLiteral("sdz"));
    for (const auto& [name, value] :
         {std::pair{"size", QByteArray::number(static_cast<qsizetype>(card.size() / 512))},
          std::pair{"removable", QByteArray("1")}}) {
        QFile out(sysfs.filePath(QStringLiteral("sdz/%1").arg(QLatin1String(name))));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(value);
    }
    h.openImage(work);
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.find<QWidget>("tabCF7"));
    auto* drives = h.find<QListWidget>("listRDrives");
    QCOMPARE(drives->count(), 1);
    drives->setCurrentRow(0);
    h.Window->listRDrivesClick();
    openVolumeRow(h, 0);
    QCOMPARE(tabTexts(h), (QStringList{"work.dsk", "CF volume 1 (sdz)"}));

    // Chosen again after the diskette's tab, with the drive listed anew meanwhile.
    choose(h, 0);
    drives->clear();
    choose(h, 1);
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMODISK  "));
    selectRows(h, {2});
    h.settle();
    press(h, QKeySequence::Cut);
    choose(h, 0);
    h.Dialogs.Confirmations.push_back(true);
    press(h, QKeySequence::Paste);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("MEMO")});
    choose(h, 1);
    QVERIFY(!catalogNames(h).contains(QStringLiteral("MEMO")));

    // The drive gone: its tab says so.
    choose(h, 0);
    QVERIFY(QFile::remove(device));
    QVERIFY(QDir(sysfs.filePath(QStringLiteral("sdz"))).removeRecursively());
    choose(h, 1);
    QVERIFY(h.Dialogs.last(QStringLiteral("error"))->Text.contains(QStringLiteral("no card")));
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("WORK      "));
    QCOMPARE(h.find<sw::ui::TSourceTabs>("tabSources")->currentIndex(), 0);
}

// A card's volume opened from the card page gets a tab of its own, as does a TI file; each
// shows again when its tab is chosen.
void SourcesWindowTest::aCardVolumeAndATIFileHaveTabsToo() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), sw::demo::DemoDisketteImage());
    const QString card = h.write(QStringLiteral("DEMO.cf"), sw::demo::DemoCardImage());
    h.openImage(image);
    openCardVolume(h, card, 1);
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMOFORTH "));
    QCOMPARE(tabTexts(h), (QStringList{"demo.dsk", "CF volume 2 (DEMO.cf)"}));

    // A TI file saved from the diskette, opened as a file.
    choose(h, 0);
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMODISK  "));
    const QString letter = h.Dir.filePath(QStringLiteral("LETTER.tfi"));
    selectRows(h, {1});
    h.settle();
    h.Dialogs.Files.push_back(letter);
    trigger(h, "actExtractFile");
    h.Dialogs.Files.push_back(letter);
    trigger(h, "actTIFileOpen");
    QCOMPARE(tabTexts(h), (QStringList{"demo.dsk", "LETTER.tfi", "CF volume 2 (DEMO.cf)"}));
    QVERIFY(h.Window->CurrentFile.SectorsRead);
    QCOMPARE(h.Window->session().OpenFile, QStringLiteral("LETTER.tfi"));

    // A file copied on the diskette's tab pastes into the card volume, after the card's
    // question; the rest of the card keeps its bytes.
    choose(h, 0);
    selectRows(h, {1});
    h.settle();
    press(h, QKeySequence::Copy);
    choose(h, 2);
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMOFORTH "));
    QFile cardFile(card);
    QVERIFY(cardFile.open(QIODevice::ReadOnly));
    const QByteArray cardBefore = cardFile.readAll();
    cardFile.close();
    h.Dialogs.Confirmations.push_back(true);
    press(h, QKeySequence::Paste);
    QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                ->Text.contains(QStringLiteral("to volume 2 (DEMOFORTH) of the card")));
    QVERIFY(catalogNames(h).contains(QStringLiteral("LETTER")));
    const QByteArray cardAfter = bytesOf(card);
    constexpr qsizetype kVolumeBytes = 1600 * 512;
    QCOMPARE(cardAfter.size(), cardBefore.size());
    QCOMPARE(cardAfter.left(kVolumeBytes), cardBefore.left(kVolumeBytes));
    QCOMPARE(cardAfter.mid(2 * kVolumeBytes), cardBefore.mid(2 * kVolumeBytes));
    QVERIFY(cardAfter != cardBefore);
    // Opened again from elsewhere, a source chooses its tab rather than adding one.
    h.openImage(image);
    QCOMPARE(h.find<sw::ui::TSourceTabs>("tabSources")->count(), 3);
    QCOMPARE(h.find<sw::ui::TSourceTabs>("tabSources")->currentIndex(), 0);
}

// Files given together, on the command line or dropped on the window, open a tab each; a
// card image among them, told apart by its bytes whatever its name, lists on the card page.
void SourcesWindowTest::filesGivenTogetherOpenATabEach() {
    TWindowHarness h;
    const QString demo = h.write(QStringLiteral("demo.dsk"), sw::demo::DemoDisketteImage());
    const QString forth = h.write(QStringLiteral("forth.bin"), sw::demo::DemoForthDisketteImage());
    const QString card = h.write(QStringLiteral("card.img"), sw::demo::DemoCardImage());
    h.Window->OpenImageFiles({demo, forth, card});
    h.settle();
    QCOMPARE(tabTexts(h), (QStringList{"demo.dsk", "forth.bin"}));
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabCF7"));
    QCOMPARE(h.find<QTableView>("lbVolumes")->model()->rowCount(), 4);

    // Opened by the Open dialog, or dropped on a diskette's catalog, a card image lists on
    // the card page the same way, and nothing is added to the diskette.
    h.restart();
    h.openImage(card);
    QCOMPARE(h.find<QTableView>("lbVolumes")->model()->rowCount(), 4);
    QVERIFY(catalogNames(h).isEmpty());
    h.restart();
    h.openImage(demo);
    const QByteArray before = bytesOf(demo);
    QVERIFY(sw::test::dropOnCatalog(h, {card}));
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabCF7"));
    QCOMPARE(h.find<QTableView>("lbVolumes")->model()->rowCount(), 4);
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 0);
    QCOMPARE(bytesOf(demo), before);
}

QTEST_MAIN(SourcesWindowTest)
#include "sources_window_test.moc"
