// Editing diskettes in the window: files dropped on the catalog are added, Delete deletes,
// F2 renames in place, Protect toggles, Extract All saves every file, New Image makes a blank
// diskette; undo and redo put back the image file's exact bytes.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "files/export_profile.h"
#include "files/file_gathering.h"
#include "files/save_all.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/sector_source.h"
#include "packed/chd_compressed.h"
#include "packed/packed_source.h"
#include "support/hard_disk_builder.h"
#include "support/pc99_writer.h"
#include "support/window_harness.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/image_page.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/text_table_model.h"

using sw::test::bytesOf;
using sw::test::catalogNames;
using sw::test::catalogView;
using sw::test::dropOnCatalog;
using sw::test::selectRows;
using sw::test::trigger;
using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// A raw hard disk packed into a CHD by the emulator's manager, with its default compression;
// whether it was made.
bool compressWithChdman(const QString& raw, const QString& chd, const QString& geometry,
                        const QString& sectorSize) {
    QProcess chdman;
    chdman.start(QStringLiteral("/usr/bin/chdman"),
                 {QStringLiteral("createhd"), QStringLiteral("-i"), raw, QStringLiteral("-o"), chd,
                  QStringLiteral("-chs"), geometry, QStringLiteral("-ss"), sectorSize});
    return chdman.waitForFinished(60000) && chdman.exitCode() == 0;
}

// The demo's catalog rows in index order.
enum DemoRow { kHello, kLetter, kMemo, kNames, kNotice, kScores };

// The QByteArray makes its own copy of the bytes, so passing the image of a temporary diskette is
// fine: the result outlives the vector. Both overloads give the same type, so a file and an image
// can be compared directly.
QByteArray bytesOf(const std::vector<std::uint8_t>& image) {
    return {reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())};
}

// The diskette or hard disk at `path`, opened as the window opens it (a compressed CHD too).
sw::TTIDisk loadImageAt(const QString& path) {
    const std::unique_ptr<sw::TSectorSource> source =
        sw::OpenLocationSource(sw::ui::CorePath(path));
    sw::TTIDisk disk;
    sw::LoadDiskette(*source, disk, {});
    return disk;
}

// The diskette or hard disk the file at `path` holds, in whatever container.
sw::TTIDisk loadImage(const QString& path) {
    const QByteArray bytes = bytesOf(path);
    const std::unique_ptr<sw::TSectorSource> source =
        sw::OpenImageBytes({bytes.begin(), bytes.end()}, "image", "image");
    sw::TTIDisk disk;
    sw::LoadDiskette(*source, disk, {});
    return disk;
}

// The file named `name` of `disk` as a TIFILES file.
QByteArray tifilesOf(const sw::TTIDisk& disk, const std::string& name) {
    sw::TTIFile file;
    sw::TSectorViewState view;
    const int index = sw::FindFile(disk, name);
    // A name missing from the directory gives an empty array, while a file that is found gives at
    // least its 128-byte header. Comparing with a file known to exist therefore also checks that
    // the name is there.
    if (index < 0) {
        return {};
    }
    // Fills both the header fields and the sectors of `file`; the next line builds the 128-byte
    // header from the former and puts the latter behind it.
    sw::ExtractDisketteFile(disk, index, file, view, {});
    return bytesOf(sw::TIFilesBytes(sw::BuildExportHeader(file.Header), file));
}

}  // namespace

class EditWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aDropAddsFilesAndUndoPutsBackTheImage();
    void aPlainFileIsAddedOnlyAsTextAndOnlyWhenAgreed();
    void deleteAsksOnceNamingTheFiles();
    void f2RenamesInPlace();
    void aRefusedEditShowsWhyAndKeepsTheBytes();
    void protectTogglesAndTheCatalogShowsTheFigures();
    void theDiskNameAndProtectionChangeWhereTheyShow();
    void filesCopiedFromOneImagePasteIntoAnother();
    void bytesTypedOnTheSectorPageAreWrittenAndUndone();
    void directoriesAreDeletedWhenEmptyAndRenamedInPlace();
    void aHeaderClickSortsAndActionsKeepTheirFile();
    void newImageMakesABlankDiskette();
    void extractAllSavesEveryFileAsExtractingItAlone();
    void filesDraggedOutAreTIFilesFiles();
    void aTrackDumpStaysATrackDump();
    void anImageChangedElsewhereIsNotUndone();
    void saveImageAsWritesTheContainerTheNameAsks();
    void anEditInsideASubdirectoryIsUndone();
    void aHardDiskShowsItsFilesAndUndoesAnEdit();
    void anIdeDiskOpensThePartitionChosen();
    void aCompressedChdIsEditedAndUndoneWhereItIs();
    void addFilesPutsAPCFileOnAsTheTypeAndUnderTheNameChosen();
    void extractFollowsTheSelectedRow();
    void importsBasicTextAndExportsItBack();
};

void EditWindowTest::aDropAddsFilesAndUndoPutsBackTheImage() {
    TWindowHarness h;
    // The image is kept as a vector beside the file written from it, since the undo at the end is
    // compared with these bytes after the file has changed twice.
    const std::vector<std::uint8_t> blank = sw::TWritableDiskette::Blank({}, "WORK").image();
    const QString image = h.write(QStringLiteral("work.dsk"), blank);
    // The demo diskette serves as the source of two real TI files and as the measure for what
    // arrives on the blank one.
    const sw::TTIDisk source =
        loadImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    QFile hello(h.Dir.filePath(QStringLiteral("HELLO")));
    hello.open(QIODevice::WriteOnly);
    hello.write(tifilesOf(source, "HELLO"));
    hello.close();
    QFile scores(h.Dir.filePath(QStringLiteral("SCORES")));
    scores.open(QIODevice::WriteOnly);
    scores.write(tifilesOf(source, "SCORES"));
    scores.close();
    h.openImage(image);

    // The files are dropped in the order SCORES, HELLO. The catalog lists them in index order,
    // HELLO first, while the undo text further down keeps the order of the drop; the two
    // expectations differ on purpose.
    QVERIFY(dropOnCatalog(h, {scores.fileName(), hello.fileName()}));
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "SCORES"}));
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 0);  // TI files go on at once
    // Kept for the redo below, which has to give these exact bytes and not just the same files.
    const QByteArray added = bytesOf(image);
    const sw::TTIDisk written = loadImage(image);
    // Compares header and sectors of the file read back from the written image with those of the
    // source, so a field lost while adding shows up just as lost data does.
    QCOMPARE(tifilesOf(written, "HELLO"), tifilesOf(source, "HELLO"));
    QCOMPARE(tifilesOf(written, "SCORES"), tifilesOf(source, "SCORES"));
    // The used-sector count follows at once.
    QCOMPARE(h.text("edUsed").toInt(),
             written.Directory[0].SectorCount + written.Directory[1].SectorCount);
    QVERIFY(h.Window->action("actUndo")->isEnabled());
    QCOMPARE(h.Window->action("actUndo")->text(), QStringLiteral("&Undo Add SCORES, HELLO"));

    // The key goes to the window, so this covers the shortcut as well as the undo. Ctrl+Shift+Z
    // below does the same for redo.
    QTest::keyClick(h.Window.get(), Qt::Key_Z, Qt::ControlModifier);
    h.settle();
    QCOMPARE(bytesOf(image), bytesOf(blank));
    QVERIFY(catalogNames(h).isEmpty());
    QTest::keyClick(h.Window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    h.settle();
    QCOMPARE(bytesOf(image), added);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "SCORES"}));
    // One undo followed by one redo leaves nothing more to redo. The drop of two files was a
    // single step, since one Ctrl+Z emptied the catalog.
    QVERIFY(!h.Window->action("actRedo")->isEnabled());
}

void EditWindowTest::aPlainFileIsAddedOnlyAsTextAndOnlyWhenAgreed() {
    TWindowHarness h;
    const QString image =
        h.write(QStringLiteral("work.dsk"), sw::TWritableDiskette::Blank({}, "WORK").image());
    const QString text = h.Dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    // Mixes both line endings and an empty line. It makes three records of 10, 0 and 10
    // characters: the final line feed ends the third record and doesn't start a fourth. The
    // catalog figures of 3 records and 20 bytes below follow from that, with neither line ends nor
    // record length bytes counted.
    file.write("first line\r\n\r\nthird line\n");
    file.close();
    h.openImage(image);
    const QByteArray before = bytesOf(image);

    // The first drop is declined: the window still takes it, but the image keeps its bytes and no
    // undo step appears.
    h.Dialogs.Confirmations.push_back(false);
    QVERIFY(dropOnCatalog(h, {text}));
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QStringLiteral("notes.txt is no TI file.\r\n\r\nAdd as DIS/VAR 80 text?"));
    QCOMPARE(bytesOf(image), before);
    QVERIFY(!h.Window->action("actUndo")->isEnabled());

    h.Dialogs.Confirmations.push_back(true);
    QVERIFY(dropOnCatalog(h, {text}));
    // The TI name comes from the PC name without its extension and in capitals, notes.txt giving
    // NOTES.
    QCOMPARE(catalogNames(h), QStringList{"NOTES"});
    QCOMPARE(h.Window->catalog()->cell(0, 2), QStringLiteral("DV 80 U"));
    QCOMPARE(h.Window->catalog()->cell(0, 6), QStringLiteral("3"));  // the blank line kept
    QCOMPARE(h.Window->catalog()->cell(0, 7), QStringLiteral("20"));

    // A diskette image dropped on the catalog is opened, not added.
    const QString other = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    QVERIFY(dropOnCatalog(h, {other}));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
    // The first image is read again from its file: it still holds just NOTES, so opening the other
    // diskette added nothing to it.
    QCOMPARE(loadImage(image).Directory.size(), std::size_t{1});
}

void EditWindowTest::deleteAsksOnceNamingTheFiles() {
    TWindowHarness h;
    const std::vector<std::uint8_t> original = demo::DemoDisketteImage();
    const QString image = h.write(QStringLiteral("demo.dsk"), original);
    h.openImage(image);
    const int used = h.text("edUsed").toInt();
    selectRows(h, {kHello, kMemo});

    h.Dialogs.Confirmations.push_back(false);
    QTest::keyClick(catalogView(h), Qt::Key_Delete);
    h.settle();
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 1);
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QStringLiteral("Delete these 2 files from demo.dsk: HELLO, MEMO?"));
    QCOMPARE(bytesOf(image), bytesOf(original));

    h.Dialogs.Confirmations.push_back(true);
    QTest::keyClick(catalogView(h), Qt::Key_Delete);
    h.settle();
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 2);
    QCOMPARE(catalogNames(h), (QStringList{"LETTER", "NAMES", "NOTICE", "SCORES"}));
    const sw::TTIDisk after = loadImage(image);
    QCOMPARE(after.Directory.size(), std::size_t{4});
    QVERIFY(h.text("edUsed").toInt() < used);
    const QByteArray bytes = bytesOf(image);
    const int free =
        sw::TWritableDiskette(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).freeSectors();
    QCOMPARE(h.text("lblFree"), QStringLiteral("%1 sectors free").arg(free));

    trigger(h, "actUndo");
    QCOMPARE(bytesOf(image), bytesOf(original));
    QCOMPARE(catalogNames(h).size(), 6);
    QCOMPARE(h.text("edUsed").toInt(), used);
    QCOMPARE(h.text("lblFree"),
             QStringLiteral("%1 sectors free").arg(sw::TWritableDiskette(original).freeSectors()));

    // A protected file is named as such in the question.
    selectRows(h, {kNotice});
    h.settle();
    h.Dialogs.Confirmations.push_back(false);
    QTest::keyClick(catalogView(h), Qt::Key_Delete);
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QStringLiteral("Delete NOTICE from demo.dsk?\r\n\r\nNOTICE is protected; it is "
                            "deleted all the same."));
    QCOMPARE(bytesOf(image), bytesOf(original));
}

void EditWindowTest::f2RenamesInPlace() {
    TWindowHarness h;
    const std::vector<std::uint8_t> original = demo::DemoDisketteImage();
    const QString image = h.write(QStringLiteral("demo.dsk"), original);
    h.openImage(image);
    selectRows(h, {kNames});
    QTableView* view = catalogView(h);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("NAMES     "));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("ADDRESSES"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(catalogNames(h),
                 (QStringList{"ADDRESSES", "HELLO", "LETTER", "MEMO", "NOTICE", "SCORES"}));
    // The renamed file stays selected where the sorted index put it.
    QCOMPARE(h.Window->catalog()->cell(view->currentIndex().row(), 0).trimmed(),
             QStringLiteral("ADDRESSES"));
    const sw::TTIDisk renamed = loadImage(image);
    QCOMPARE(renamed.Directory.front().Filename, std::string("ADDRESSES "));
    QCOMPARE(tifilesOf(renamed, "ADDRESSES").mid(128),
             tifilesOf(loadImage(h.write(QStringLiteral("o.dsk"), original)), "NAMES").mid(128));

    trigger(h, "actUndo");
    QCOMPARE(bytesOf(image), bytesOf(original));

    // A name refused keeps the catalog shown and its editor open on what was typed, after the
    // reason is said.
    selectRows(h, {kHello});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("A.B"));
    QTest::keyClick(editor, Qt::Key_Return);
    h.settle();
    QVERIFY(h.Dialogs.last(QStringLiteral("error"))->Text.contains(QStringLiteral("period")));
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget(),
             static_cast<QWidget*>(h.Window->findChild<sw::ui::TImagePage*>()));
    const auto openEditor = [view] {
        auto* open = view->findChild<QLineEdit*>();
        return open != nullptr && open->isVisible() ? open : nullptr;
    };
    QTRY_VERIFY(openEditor() != nullptr);
    QCOMPARE(openEditor()->text(), QStringLiteral("A.B"));
    QCOMPARE(bytesOf(image), bytesOf(original));
}

// Every refusal names its reason in an error box and leaves the image's bytes as they were.
void EditWindowTest::aRefusedEditShowsWhyAndKeepsTheBytes() {
    TWindowHarness h;
    const std::vector<std::uint8_t> original = demo::DemoDisketteImage();
    const QString image = h.write(QStringLiteral("demo.dsk"), original);
    h.openImage(image);
    const struct {
        const char* Name;
        const char* Reason;
    } cases[] = {
        {"A.B", "period"},
        {"TWO WORDS", "blank"},
        {"MEMO", "already"},
    };
    int errors = 0;
    for (const auto& c : cases) {
        // What the name's editor in place commits.
        sw::ui::TTextTableModel* catalog = h.Window->catalog();
        catalog->setData(catalog->index(kHello, 0), QString::fromLatin1(c.Name), Qt::EditRole);
        h.settle();
        QCOMPARE(h.Dialogs.count(QStringLiteral("error")), ++errors);
        QVERIFY2(h.Dialogs.last(QStringLiteral("error"))->Text.contains(QLatin1String(c.Reason)),
                 qPrintable(h.Dialogs.last(QStringLiteral("error"))->Text));
        QCOMPARE(bytesOf(image), bytesOf(original));
    }
    QVERIFY(!h.Window->action("actUndo")->isEnabled());

    // A TI file whose name is taken asks what to do; closing the question adds nothing.
    const QString hello = h.Dir.filePath(QStringLiteral("HELLO"));
    QFile file(hello);
    file.open(QIODevice::WriteOnly);
    file.write(tifilesOf(loadImage(image), "HELLO"));
    file.close();
    QVERIFY(dropOnCatalog(h, {hello}));
    QCOMPARE(h.Dialogs.count(QStringLiteral("ask")), 1);
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), errors);
    QCOMPARE(bytesOf(image), bytesOf(original));
}

void EditWindowTest::protectTogglesAndTheCatalogShowsTheFigures() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.openImage(image);
    const sw::ui::TTextTableModel* catalog = h.Window->catalog();
    QCOMPARE(catalog->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("P"));
    QCOMPARE(catalog->cell(kNotice, 5), QStringLiteral("P"));
    QCOMPARE(catalog->cell(kHello, 5), QString());
    QCOMPARE(catalog->cell(kHello, 6), QString());  // a program has no records
    const sw::TTIDisk disk = loadImage(image);
    const auto& hello = disk.Directory[kHello];
    // SectorCount is the number of data sectors, and all but the last are full. A last-byte value
    // of 0 stands for a full last sector: one sector with 0 gives 256 bytes, one sector with 100
    // gives 100.
    QCOMPARE(catalog->cell(kHello, 7),
             QString::number((hello.SectorCount - 1) * 256 +
                             (hello.LastByteInLastSector == 0 ? 256 : hello.LastByteInLastSector)));
    const auto& names = disk.Directory[kNames];
    QCOMPARE(catalog->cell(kNames, 6), QString::number(names.NumberRecordsSectors));
    // For fixed records the size is records times length, not sectors times 256. Four records of
    // 80 are 320 bytes, although they take two sectors because three fit in each.
    QCOMPARE(catalog->cell(kNames, 7),
             QString::number(names.NumberRecordsSectors * names.Recordlength));

    selectRows(h, {kHello});
    h.settle();
    // The action's check mark mirrors the selected file's protection, so selecting HELLO has to
    // enable it and leave it unchecked.
    QAction* protect = h.Window->action("actProtectFile");
    QVERIFY(protect->isEnabled());
    QVERIFY(!protect->isChecked());
    protect->trigger();
    h.settle();
    QCOMPARE(catalog->cell(kHello, 5), QStringLiteral("P"));
    QVERIFY(protect->isChecked());
    QVERIFY((loadImage(image).Directory[kHello].StatusFlag & sw::status::kProtected) != 0);
    protect->trigger();
    h.settle();
    QCOMPARE(catalog->cell(kHello, 5), QString());
    // Protecting and unprotecting by the action itself, without undo, returns the image to its
    // first bytes, so the toggle changes nothing but the flag.
    QCOMPARE(bytesOf(image), bytesOf(demo::DemoDisketteImage()));
}

// The disk name is typed over in its field: Enter labels the diskette, a refused name is said
// and the field shows the diskette's name again, as Escape does. A click on Protected marks
// the diskette, and Undo takes it back. A hard disk has no protection mark to click.
void EditWindowTest::theDiskNameAndProtectionChangeWhereTheyShow() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.openImage(image);
    auto* name = h.Window->findChild<QLineEdit*>(QStringLiteral("edDiskName"));
    const auto type = [&h, name](const QString& text, Qt::Key end) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, text);
        QTest::keyClick(name, end);
        h.settle();
    };
    QVERIFY(!name->isReadOnly());
    type(QStringLiteral("WORK"), Qt::Key_Return);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("WORK      "));
    QCOMPARE(bytesOf(image).mid(0, 10), QByteArray("WORK      "));
    const QByteArray labelled = bytesOf(image);

    type(QStringLiteral("NO.PERIOD"), Qt::Key_Return);
    QVERIFY(h.Dialogs.last(QStringLiteral("error"))->Text.contains(QStringLiteral("period")));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("WORK      "));
    type(QStringLiteral("DROPPED"), Qt::Key_Escape);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("WORK      "));
    QCOMPARE(bytesOf(image), labelled);

    auto* box = h.Window->findChild<QCheckBox*>(QStringLiteral("ckProtected"));
    QVERIFY(box->isEnabled() && !box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    h.settle();
    QVERIFY(box->isChecked());
    QCOMPARE(bytesOf(image).at(16), 'P');
    QVERIFY(h.Window->action(QStringLiteral("actProtectDiskette"))->isChecked());
    trigger(h, "actUndo");
    QVERIFY(!box->isChecked());
    QCOMPARE(bytesOf(image), labelled);
    trigger(h, "actUndo");
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));

    h.openImage(h.write(QStringLiteral("disk.hd"), sw::test::THardDiskBuilder(4000, 2).image()));
    QVERIFY(!box->isEnabled());
    QVERIFY(!h.Window->action(QStringLiteral("actProtectDiskette"))->isEnabled());
    QVERIFY(h.Window->action(QStringLiteral("actLabelDiskette"))->isEnabled());
}

// Ctrl+C on catalog rows and Ctrl+V on another diskette's catalog copy the files, every byte
// of their data kept; a name already there asks Replace, Keep both or Skip, once for every
// such file when the box is ticked. Files go back the other way, and into a hard disk's
// directory, the same way.
void EditWindowTest::filesCopiedFromOneImagePasteIntoAnother() {
    TWindowHarness h;
    const QString demoImage = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    const QString work =
        h.write(QStringLiteral("work.dsk"), sw::TWritableDiskette::Blank({}, "WORK").image());
    const auto keys = [&h](QKeySequence::StandardKey key) {
        QTableView* view = catalogView(h);
        view->setFocus();
        QTest::keySequence(view, QKeySequence(key));
        h.settle();
    };
    h.openImage(demoImage);
    selectRows(h, {0, 1});
    h.settle();
    keys(QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls().size(), 2);

    h.openImage(work);
    keys(QKeySequence::Paste);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "LETTER"}));
    const sw::TTIDisk source = loadImage(demoImage);
    for (const char* name : {"HELLO", "LETTER"}) {
        QCOMPARE(tifilesOf(loadImage(work), name), tifilesOf(source, name));
    }
    const QByteArray once = bytesOf(work);

    // Skip, for both: nothing is written.
    h.Dialogs.Choices.push_back(2);
    h.Dialogs.Checks.push_back(true);
    keys(QKeySequence::Paste);
    QCOMPARE(h.Dialogs.count(QStringLiteral("ask")), 1);
    const auto* asked = h.Dialogs.last(QStringLiteral("ask"));
    QCOMPARE(asked->Text, QStringLiteral("A file named HELLO is already there."));
    QCOMPARE(asked->Folder, QStringLiteral("&Replace\n&Keep both (as HELLO-2)\n&Skip"));
    QCOMPARE(asked->Filter, QStringLiteral("Do the same for the other file whose name is there"));
    QCOMPARE(bytesOf(work), once);

    // Keep both, for both: each beside the first under a numbered name.
    h.Dialogs.Choices.push_back(1);
    h.Dialogs.Checks.push_back(true);
    keys(QKeySequence::Paste);
    QCOMPARE(h.Dialogs.count(QStringLiteral("ask")), 2);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "HELLO-2", "LETTER", "LETTER-2"}));
    QCOMPARE(tifilesOf(loadImage(work), "LETTER-2").mid(128), tifilesOf(source, "LETTER").mid(128));

    // Replace, asked for each: the names stay and the files are the ones pasted (here
    // LETTER, protected on this diskette, comes back as it was copied); one Undo takes both
    // back.
    selectRows(h, {2});
    h.settle();
    trigger(h, "actProtectFile");
    const QByteArray both = bytesOf(work);
    QVERIFY(tifilesOf(loadImage(work), "LETTER") != tifilesOf(source, "LETTER"));
    h.Dialogs.Choices.push_back(0);
    h.Dialogs.Choices.push_back(0);
    keys(QKeySequence::Paste);
    QCOMPARE(h.Dialogs.count(QStringLiteral("ask")), 4);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "HELLO-2", "LETTER", "LETTER-2"}));
    QCOMPARE(tifilesOf(loadImage(work), "LETTER"), tifilesOf(source, "LETTER"));
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(work), both);
    // Closing the question writes nothing.
    keys(QKeySequence::Paste);
    QCOMPARE(bytesOf(work), both);

    // The other way: a copied file goes back onto the first diskette.
    selectRows(h, {3});
    h.settle();
    keys(QKeySequence::Copy);
    h.openImage(demoImage);
    keys(QKeySequence::Paste);
    QVERIFY(catalogNames(h).contains(QStringLiteral("LETTER-2")));

    // Into the directory a hard disk's catalog lists.
    const QString disk =
        h.write(QStringLiteral("disk.hd"), sw::test::THardDiskBuilder(4000, 2).image());
    h.openImage(disk);
    h.Dialogs.Inputs.push_back(QStringLiteral("DOCS"));
    trigger(h, "actNewFolder");
    QTableView* view = catalogView(h);
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    keys(QKeySequence::Paste);
    QCOMPARE(catalogNames(h), (QStringList{"..", "LETTER-2"}));
    QVERIFY(sw::FindFile(loadImage(disk), "DOCS.LETTER-2") >= 0);
}

// On the Sector page a byte of the diskette is typed over, in hexadecimal or as a character:
// Enter writes it as an edit, the page stays on that sector, and Undo and Redo take it back
// and make it again. What is no byte is not written, and a file's sectors are not typed over.
void EditWindowTest::bytesTypedOnTheSectorPageAreWrittenAndUndone() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    const QByteArray original = bytesOf(image);
    h.openImage(image);
    auto* pages = h.Window->findChild<QTabWidget*>(QStringLiteral("pagesTI"));
    pages->setCurrentWidget(h.Window->findChild<QWidget*>(QStringLiteral("tabSector")));
    h.Dialogs.Inputs.push_back(QStringLiteral("1"));
    trigger(h, "actGotoTISector");
    auto* grid = h.Window->findChild<QTableView*>(QStringLiteral("gridSectors"));
    const auto type = [&h, grid](int row, int column, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor != grid);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        h.settle();
    };
    type(1, 1, QStringLiteral("4f"));  // byte 0, in hexadecimal
    type(1, 10, QStringLiteral("Z"));  // byte 1, as a character
    type(2, 3, QStringLiteral("XY"));  // no hexadecimal byte: nothing written
    QByteArray expected = original;
    expected[256] = '\x4F';
    expected[257] = 'Z';
    QCOMPARE(bytesOf(image), expected);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabSector"));
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("1"));
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("4F"));

    trigger(h, "actUndo");
    expected[257] = original[257];
    QCOMPARE(bytesOf(image), expected);
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("1"));
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(image), original);
    trigger(h, "actRedo");
    QCOMPARE(bytesOf(image), expected);

    // Sixteen bytes a row, on request: row 2, column 2 is byte 17, its character 16 columns
    // right; the choice is kept for the next run.
    const QString seventeen = grid->model()->index(3, 10).data().toString();
    trigger(h, "actWideSectorRows");
    QCOMPARE(grid->model()->columnCount(), 33);
    QCOMPARE(grid->model()->rowCount(), 33);
    QCOMPARE(grid->model()->index(2, 0).data().toString(), QStringLiteral("0010"));
    QCOMPARE(grid->model()->index(2, 18).data().toString(), seventeen);
    type(2, 2, QStringLiteral("aa"));
    expected[256 + 17] = '\xAA';
    QCOMPARE(bytesOf(image), expected);
    QCOMPARE(grid->model()->index(2, 2).data().toString(), QStringLiteral("AA"));

    // A file's sectors shown: its cells take no typing.
    h.displayCatalogRow(1);
    QVERIFY(!(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsEditable));
    h.restart();
    QVERIFY(h.Window->action(QStringLiteral("actWideSectorRows"))->isChecked());
    QCOMPARE(
        h.Window->findChild<QTableView*>(QStringLiteral("gridSectors"))->model()->columnCount(),
        33);
}

// A directory's row is deleted as a file's is, once the directory is empty (a full one is
// refused, saying why, and nothing changes), and renamed in place; on a floppy's
// subdirectories as on a hard disk's directories, each undone.
void EditWindowTest::directoriesAreDeletedWhenEmptyAndRenamedInPlace() {
    sw::TWritableDiskette floppy = sw::TWritableDiskette::Blank({}, "FLOPPY");
    floppy.makeDirectory("DOCS");
    floppy.makeDirectory("GAMES");
    sw::TWritableDiskette hard(sw::test::THardDiskBuilder(4000, 2).image());
    hard.makeDirectory("DOCS");
    hard.makeDirectory("GAMES");
    for (const auto& [name, image] : {std::pair{QStringLiteral("floppy.dsk"), floppy.image()},
                                      std::pair{QStringLiteral("disk.hd"), hard.image()}}) {
        TWindowHarness h;
        const sw::TTIDisk demoDisk =
            loadImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
        const QString path = h.write(name, image);
        const QByteArray original = bytesOf(path);
        h.openImage(path);
        QCOMPARE(catalogNames(h), (QStringList{"DOCS", "GAMES"}));
        // A file in GAMES, so that it is not empty.
        QTableView* view = catalogView(h);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        const QString hello = h.Dir.filePath(QStringLiteral("HELLO.tfi"));
        QFile helloFile(hello);
        QVERIFY(helloFile.open(QIODevice::WriteOnly));
        helloFile.write(tifilesOf(demoDisk, "HELLO"));
        helloFile.close();
        QVERIFY(dropOnCatalog(h, {hello}));
        QTest::keyClick(view, Qt::Key_Backspace);
        const QByteArray filled = bytesOf(path);

        selectRows(h, {1});
        h.settle();
        QVERIFY(h.Window->action("actDeleteFiles")->isEnabled());
        const int errors = h.Dialogs.count(QStringLiteral("error"));
        h.Dialogs.Confirmations.push_back(true);
        trigger(h, "actDeleteFiles");
        QCOMPARE(h.Dialogs.count(QStringLiteral("error")), errors + 1);
        QCOMPARE(bytesOf(path), filled);

        selectRows(h, {0});
        h.settle();
        h.Dialogs.Confirmations.push_back(true);
        trigger(h, "actDeleteFiles");
        QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                    ->Text.startsWith(QStringLiteral("Delete the directory DOCS from")));
        QCOMPARE(catalogNames(h), QStringList{QStringLiteral("GAMES")});

        // Renamed in place, as the name's editor commits it.
        sw::ui::TTextTableModel* rows = h.Window->catalog();
        rows->setData(rows->index(0, 0), QStringLiteral("PLAY"), Qt::EditRole);
        h.settle();
        QCOMPARE(catalogNames(h), QStringList{QStringLiteral("PLAY")});
        QVERIFY(sw::FindFile(loadImageAt(path), "PLAY.HELLO") >= 0);
        for (int undo = 0; undo < 3; ++undo) {
            trigger(h, "actUndo");
        }
        QCOMPARE(bytesOf(path), original);
    }
}

void EditWindowTest::aHeaderClickSortsAndActionsKeepTheirFile() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    QTableView* view = catalogView(h);
    const sw::ui::TTextTableModel* catalog = h.Window->catalog();
    QHeaderView* header = view->horizontalHeader();
    // Aims five pixels into section 1, the sector count, at half the header's height. The position
    // is asked of the header because it depends on column widths and scrolling.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    h.settle();
    QList<int> sizes;
    for (int row = 0; row < catalog->rowCount(); ++row) {
        sizes << catalog->cell(row, 1).toInt();
    }
    QVERIFY(std::is_sorted(sizes.begin(), sizes.end()));
    // Equal sizes throughout would count as sorted too; this makes sure that the order checked
    // above means something.
    QVERIFY(sizes.front() < sizes.back());
    // The file shown last now is displayed, not the one last in the index.
    const int last = catalog->rowCount() - 1;
    view->setCurrentIndex(catalog->index(last, 0));
    const QString largest = catalog->cell(last, 0);
    // SCORES is last in index order. If it were also the largest, the test couldn't tell a row of
    // the sorted view from a row of the index.
    QVERIFY(largest.trimmed() != QStringLiteral("SCORES"));
    trigger(h, "actDisplayFile");
    QVERIFY2(h.text("lblTIFileName").startsWith(largest), qPrintable(h.text("lblTIFileName")));
    // Clicks go descending, then back to index order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    h.settle();
    QCOMPARE(catalogNames(h),
             (QStringList{"HELLO", "LETTER", "MEMO", "NAMES", "NOTICE", "SCORES"}));
}

void EditWindowTest::newImageMakesABlankDiskette() {
    TWindowHarness h;
    h.Dialogs.OnModal = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cbSides"))->setCurrentIndex(0);
        dialog.findChild<QComboBox*>(QStringLiteral("cbDensity"))->setCurrentIndex(0);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edVolumeName"));
        // A name no diskette may have is refused in the dialog, its entries kept.
        for (const char* bad : {"A.B", ""}) {
            name->setText(QString::fromLatin1(bad));
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lblProblem"))->isHidden());
            QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbSides"))->currentIndex(), 0);
        }
        name->setText(QStringLiteral("WORK"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblSize"))->text(),
                 QStringLiteral("360 sectors, 92,160 bytes"));
        dialog.accept();
    };
    const QString path = h.Dir.filePath(QStringLiteral("WORK.dsk"));
    h.Dialogs.Files.push_back(path);
    QTest::keyClick(h.Window.get(), Qt::Key_N, Qt::ControlModifier);
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("save"))->Text, QStringLiteral("WORK.dsk"));
    QCOMPARE(bytesOf(path),
             bytesOf(sw::TWritableDiskette::Blank(sw::TGeometry::of(1, 40, 1), "WORK").image()));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("WORK      "));
    QCOMPARE(h.text("edSectorCount"), QStringLiteral("360"));
    QCOMPARE(h.Window->catalog()->rowCount(), 0);

    // Cancel writes nothing.
    h.Dialogs.OnModal = [](QDialog& dialog) { dialog.reject(); };
    const int saves = h.Dialogs.count(QStringLiteral("save"));
    trigger(h, "actNewImage");
    QCOMPARE(h.Dialogs.count(QStringLiteral("save")), saves);
}

void EditWindowTest::extractAllSavesEveryFileAsExtractingItAlone() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.openImage(image);
    const QString folder = h.Dir.filePath(QStringLiteral("out"));
    h.Dialogs.OnModal = [](QDialog& dialog) { dialog.accept(); };  // TIFILES, proposed names
    h.Dialogs.Files.push_back(folder);
    trigger(h, "actExtractAll");
    const sw::TTIDisk disk = loadImage(image);
    for (const auto& record : disk.Directory) {
        const std::string name = record.Filename.substr(0, record.Filename.find(' '));
        QCOMPARE(bytesOf(folder + QLatin1Char('/') +
                         QString::fromStdString(sw::ProposedPCName(record.Filename))),
                 tifilesOf(disk, name));
    }
    // A second time asks before replacing them.
    h.Dialogs.Files.push_back(folder);
    trigger(h, "actExtractAll");
    QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                ->Text.startsWith(folder + QStringLiteral(" already holds HELLO_____")));

    // The form and names chosen: plain data under TIPI names, as the core writes them for the
    // command line.
    h.Dialogs.OnModal = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cbForm"))->setCurrentIndex(2);
        dialog.findChild<QComboBox*>(QStringLiteral("cbNames"))->setCurrentIndex(2);
        dialog.accept();
    };
    const QString plain = h.Dir.filePath(QStringLiteral("plain"));
    h.Dialogs.Files.push_back(plain);
    trigger(h, "actExtractAll");
    const QString byCommand = h.Dir.filePath(QStringLiteral("by-command"));
    sw::SaveFilesAs(disk, sw::EveryFile(disk), sw::ui::CorePath(byCommand), sw::TExportForm::Plain,
                    sw::TNameProfile::Tipi, {}, {});
    for (const char* name : {"HELLO", "LETTER", "MEMO", "NAMES", "NOTICE", "SCORES"}) {
        const QString file = QString::fromLatin1(name);
        QCOMPARE(bytesOf(plain + QLatin1Char('/') + file),
                 bytesOf(byCommand + QLatin1Char('/') + file));
    }
    // The dialog starts from the choice made last.
    h.Dialogs.OnModal = [](QDialog& dialog) {
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbForm"))->currentIndex(), 2);
        dialog.reject();
    };
    const int folders = h.Dialogs.count(QStringLiteral("folder"));
    trigger(h, "actExtractAll");
    QCOMPARE(h.Dialogs.count(QStringLiteral("folder")), folders);  // cancelled before the folder
}

// What a file manager receives from a drag out of the catalog: a TIFILES file of each file
// dragged, with the bytes extracting it alone gives.
void EditWindowTest::filesDraggedOutAreTIFilesFiles() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.openImage(image);
    sw::ui::TTextTableModel* catalog = h.Window->catalog();
    QCOMPARE(catalog->mimeTypes(), QStringList{QStringLiteral("text/uri-list")});
    // The caller owns what mimeData returns, hence the unique_ptr. The indexes name SCORES before
    // LETTER, and LETTER twice through two columns; the result has to be two files in row order,
    // LETTER first.
    const std::unique_ptr<QMimeData> data(catalog->mimeData(
        {catalog->index(kScores, 0), catalog->index(kLetter, 0), catalog->index(kLetter, 3)}));
    QVERIFY(data != nullptr);
    const QList<QUrl> urls = data->urls();
    QCOMPARE(urls.size(), 2);
    const sw::TTIDisk disk = loadImage(image);
    QCOMPARE(QFileInfo(urls[0].toLocalFile()).fileName(), QStringLiteral("LETTER____"));
    QCOMPARE(bytesOf(urls[0].toLocalFile()), tifilesOf(disk, "LETTER"));
    QCOMPARE(bytesOf(urls[1].toLocalFile()), tifilesOf(disk, "SCORES"));
}

// A diskette read from a track dump is changed in the track dump, which stays one; undo puts
// back its bytes.
void EditWindowTest::aTrackDumpStaysATrackDump() {
    TWindowHarness h;
    const std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    const QString dump =
        h.write(QStringLiteral("demo.pc99"), sw::test::MakePC99(image, 40, 1, 9, true));
    const QByteArray before = bytesOf(dump);
    h.openImage(dump);
    selectRows(h, {kMemo});
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "LETTER", "NAMES", "NOTICE", "SCORES"}));
    const QByteArray after = bytesOf(dump);
    // The dump keeps its length because the change goes into the sectors inside it. A plain sector
    // image written in its place would differ in size and in the container name checked next.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(h.Window->CurrentDisk.Container, std::string("PC99 FM track dump"));
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(dump), before);
}

void EditWindowTest::anImageChangedElsewhereIsNotUndone() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.openImage(image);
    selectRows(h, {kMemo});
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    const std::vector<std::uint8_t> elsewhere = sw::TWritableDiskette::Blank({}, "OTHER").image();
    // Overwrites the file behind the window's back, between the edit and its undo, as another
    // program might.
    h.write(QStringLiteral("demo.dsk"), elsewhere);
    trigger(h, "actUndo");
    QVERIFY(
        h.Dialogs.last(QStringLiteral("error"))->Text.contains(QLatin1String("has changed since")));
    // The refused undo leaves the other program's bytes alone, and the step is no longer offered
    // afterwards.
    QCOMPARE(bytesOf(image), bytesOf(elsewhere));
    QVERIFY(!h.Window->action("actUndo")->isEnabled());
}

void EditWindowTest::saveImageAsWritesTheContainerTheNameAsks() {
    TWindowHarness h;
    const std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    h.openImage(h.write(QStringLiteral("demo.dsk"), image));
    const struct {
        const char* Name;
        const char* Told;
    } cases[] = {{"out.hfe", "out.hfe saved as a HFE image (FM)"},
                 {"out.pc99", "out.pc99 saved as a PC99 FM track dump"},
                 {"out.dsk", "out.dsk saved as a sector dump"}};
    for (const auto& c : cases) {
        const QString path = h.Dir.filePath(QString::fromLatin1(c.Name));
        h.Dialogs.Files.push_back(path);
        trigger(h, "actSaveImageAs");
        QCOMPARE(h.text("lblMessageRed"), QString::fromLatin1(c.Told));
        // Whatever the container, the diskette's sectors are the same.
        sw::TTIDisk disk;
        QVERIFY(sw::ReadImageFile(sw::ui::CorePath(path), disk, {}));
        QCOMPARE(disk.SectorList.size(), std::size_t{360});
        for (std::size_t n = 0; n < 360; ++n) {
            QVERIFY(std::equal(disk.SectorList[n].Contents.begin(),
                               disk.SectorList[n].Contents.end(), image.begin() + n * 256));
        }
    }
    QCOMPARE(h.Dialogs.last(QStringLiteral("save"))->Text, QStringLiteral("demo.dsk"));
}

// The bytes of the shared fixture at `relative`; empty when the fixtures are absent.
QByteArray fixtureBytes(const char* relative) {
    return bytesOf(QStringLiteral(SW_FIXTURES_DIR "/") + QLatin1String(relative));
}

// Writes `bytes` as `name` in the harness's folder; yields its path.
QString writeCopy(const TWindowHarness& h, const QString& name, const QByteArray& bytes) {
    const QString path = h.Dir.filePath(name);
    QFile copy(path);
    copy.open(QIODevice::WriteOnly);
    copy.write(bytes);
    return path;
}

// A floppy formatted by a hard-disk controller lists its root with its subdirectories first;
// Enter opens one, its path shows above the catalog, Backspace goes up to it again. Deleting a
// file inside one changes that directory alone, and Undo gives the image back.
void EditWindowTest::anEditInsideASubdirectoryIsUndone() {
    const QByteArray original = fixtureBytes("harddisks/hfdcfl-dsdd.dsk");
    if (original.isEmpty()) {
        QSKIP("no shared fixtures");
    }
    TWindowHarness h;
    const QString image = writeCopy(h, QStringLiteral("hfdc.dsk"), original);
    h.openImage(image);
    QCOMPARE(catalogNames(h), (QStringList{"BASIC", "DATA", "TEXT", "LETTER", "TBASIC1"}));
    auto* folder = h.Window->findChild<QLabel*>(QStringLiteral("lblFolder"));
    QVERIFY(folder->isHidden());
    QTableView* view = catalogView(h);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // ".." stands for the directory above, first.
    QCOMPARE(catalogNames(h), (QStringList{"..", "LONGPROG", "SPECIAL", "XBASIC1"}));
    QVERIFY(folder->isVisible());
    QVERIFY(folder->text().contains(QLatin1String("BASIC")));
    selectRows(h, {1});
    h.settle();  // the actions follow the selection
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    QCOMPARE(catalogNames(h), (QStringList{"..", "SPECIAL", "XBASIC1"}));
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(catalogNames(h), (QStringList{"BASIC", "DATA", "TEXT", "LETTER", "TBASIC1"}));
    QCOMPARE(view->currentIndex().row(), 0);
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(image), original);
}

// The fixtures' hard disk, in its CHD container, shows its geometry as cylinders and heads and
// its files; deleting one writes the container again, and Undo gives its bytes back. New
// Folder makes a directory, listed first; a file dropped while it is open goes into it.
void EditWindowTest::aHardDiskShowsItsFilesAndUndoesAnEdit() {
    const QByteArray original = fixtureBytes("harddisks/hfdc10flat.hd");
    if (original.isEmpty()) {
        QSKIP("no shared fixtures");
    }
    TWindowHarness h;
    const QString image = writeCopy(h, QStringLiteral("disk.hd"), original);
    // Dropped on a diskette's catalog, the hard disk opens, as a diskette image would.
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    QVERIFY(dropOnCatalog(h, {image}));
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 0);
    QCOMPARE(catalogNames(h).size(), 9);
    QCOMPARE(catalogNames(h).first(), QStringLiteral("ARCHIVE"));
    // The descriptor's dates, as the other tool lists them, to the minute.
    const QAbstractItemModel* rows = catalogView(h)->model();
    QCOMPARE(rows->headerData(8, Qt::Horizontal).toString(), QStringLiteral("created"));
    QCOMPARE(rows->index(0, 8).data().toString(), QStringLiteral("2026-12-31 04:22"));
    QCOMPARE(rows->index(1, 9).data().toString(), QStringLiteral("2026-12-15 04:17"));
    QCOMPARE(h.text("edTracksPerSide"), QStringLiteral("615"));
    QCOMPARE(h.text("edSides"), QStringLiteral("2"));
    QStringList captions;
    for (const QLabel* label : h.Window->findChildren<QLabel*>()) {
        captions << label->text();
    }
    QVERIFY(captions.contains(QStringLiteral("Cylinders")));
    QVERIFY(captions.contains(QStringLiteral("Heads")));
    QVERIFY(!captions.contains(QStringLiteral("Tracks/Side")));
    const QByteArray letter = tifilesOf(loadImage(image), "LETTER");
    selectRows(h, {4});
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    QCOMPARE(catalogNames(h).size(), 8);
    QVERIFY(!catalogNames(h).contains(QStringLiteral("LETTER")));
    QVERIFY(bytesOf(image) != original);
    QCOMPARE(bytesOf(image).size(), original.size());
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(image), original);
    QCOMPARE(catalogNames(h).size(), 9);

    h.Dialogs.Inputs.push_back(QStringLiteral("PROGS"));
    trigger(h, "actNewFolder");
    QCOMPARE(catalogNames(h).first(), QStringLiteral("PROGS"));
    QTableView* view = catalogView(h);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("..")});
    QVERIFY(dropOnCatalog(h, {writeCopy(h, QStringLiteral("LETTER.tfi"), letter)}));
    QCOMPARE(catalogNames(h), (QStringList{QStringLiteral(".."), QStringLiteral("LETTER")}));
    QVERIFY(sw::FindFile(loadImage(image), "PROGS.LETTER") >= 0);
    // Enter on ".." goes up, as Backspace does.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(catalogNames(h).first(), QStringLiteral("PROGS"));
    // Rows dragged onto a directory's row move there, onto ".." to the directory above (as
    // the catalog hands the drop on).
    auto* page = h.Window->findChild<sw::ui::TImagePage*>();
    emit page->filesMoved({sw::FindFile(loadImage(image), "BIGTEXT")}, "PROGS");
    h.settle();
    QVERIFY(!catalogNames(h).contains(QStringLiteral("BIGTEXT")));
    QVERIFY(sw::FindFile(loadImage(image), "PROGS.BIGTEXT") >= 0);
    emit page->filesMoved({sw::FindFile(loadImage(image), "PROGS.BIGTEXT")}, "");
    h.settle();
    QVERIFY(catalogNames(h).contains(QStringLiteral("BIGTEXT")));
    for (int undo = 0; undo < 4; ++undo) {
        trigger(h, "actUndo");
    }
    QCOMPARE(bytesOf(image), original);
}

// An IDE disk of several partitions asks which to open; the one chosen opens as IMAGE:N, and
// an edit of it and its undo leave the rest of the disk as it was.
void EditWindowTest::anIdeDiskOpensThePartitionChosen() {
    std::vector<std::vector<std::uint8_t>> partitions;
    for (const char* name : {"ONE", "TWO", "THREE"}) {
        sw::test::THardDiskBuilder partition(2048, 2, name);
        sw::test::THardDiskFile file;
        file.Sectors.assign(2, sw::SectorBytes{});
        file.Status = sw::status::kProgram;
        partition.scsi().addFile(std::string("GAMES.") + name, file);
        partitions.push_back(partition.image());
    }
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("ide.hd"), sw::test::IdeDiskOf(partitions));
    const QByteArray original = bytesOf(image);
    h.openImage(image);
    QCOMPARE(h.Dialogs.count(QStringLiteral("choose")), 1);
    QCOMPARE(
        h.Dialogs.Calls.back().Text,
        QStringLiteral("1: ONE (2048 sectors)\n2: TWO (2048 sectors)\n3: THREE (2048 sectors)"));
    QVERIFY(!h.Window->catalog()->rowCount());

    h.Dialogs.Choices.push_back(1);
    h.openImage(image);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("GAMES")});
    QVERIFY(h.Window->windowTitle().contains(QStringLiteral("ide.hd:2")));
    h.Dialogs.Inputs.push_back(QStringLiteral("DOCS"));
    trigger(h, "actNewFolder");
    QCOMPARE(catalogNames(h), (QStringList{QStringLiteral("DOCS"), QStringLiteral("GAMES")}));
    const QByteArray changed = bytesOf(image);
    QCOMPARE(changed.size(), original.size());
    const qsizetype from = 512 + 2 * 2048 * 256 / 2;
    const qsizetype to = from + 2048 * 256;
    QCOMPARE(changed.left(from), original.left(from));
    QCOMPARE(changed.mid(to), original.mid(to));
    QVERIFY(changed != original);
    trigger(h, "actUndo");
    QCOMPARE(bytesOf(image), original);

    // Open Recent finds the partition again by the disk it is on, and asks nothing.
    h.restart();
    const int asked = h.Dialogs.count(QStringLiteral("choose"));
    QAction* recent = nullptr;
    for (QAction* entry : h.Window->findChild<QMenu*>(QStringLiteral("menuRecent"))->actions()) {
        if (entry->property("path").toString() == image + QStringLiteral(":2")) {
            recent = entry;
        }
    }
    QVERIFY(recent != nullptr);
    recent->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.count(QStringLiteral("choose")), asked);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("TWO       "));

    // Compressed by the emulator's manager, the disk asks the same, and the partition chosen
    // opens read only: an edit offers to save it unpacked, and the CHD keeps its bytes.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chdman"))) {
        return;
    }
    const QString packed = h.Dir.filePath(QStringLiteral("ide.chd"));
    QVERIFY(compressWithChdman(image, packed, QStringLiteral("96,1,32"), QStringLiteral("512")));
    const QByteArray compressed = bytesOf(packed);
    h.Dialogs.Choices.push_back(2);
    h.openImage(packed);
    QCOMPARE(h.Dialogs.Calls.back().Text,
             QStringLiteral("1: ONE (2048 sectors)\n2: TWO (2048 sectors)\n"
                            "3: THREE (2048 sectors)"));
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("GAMES")});
    QCOMPARE(h.text("edDiskName"), QStringLiteral("THREE     "));
    QVERIFY(h.Window->windowTitle().contains(QStringLiteral("ide.chd:3")));
    QTableView* view = catalogView(h);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(catalogNames(h), (QStringList{QStringLiteral(".."), QStringLiteral("THREE")}));
    selectRows(h, {1});
    h.settle();                                // the actions follow the selection
    h.Dialogs.Confirmations.push_back(false);  // do not save the partition unpacked
    const int confirmations = h.Dialogs.count(QStringLiteral("confirm"));
    trigger(h, "actDeleteFiles");
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), confirmations + 1);
    QVERIFY(h.Dialogs.Calls.back().Text.contains(QStringLiteral("Save the image unpacked")));
    QCOMPARE(catalogNames(h).size(), 2);
    QCOMPARE(bytesOf(packed), compressed);
}

// A CHD the emulator's manager compressed opens as its hard disk and is edited where it is,
// without an offer to save it unpacked; it stays compressed, and Undo gives the disk's bytes
// back.
void EditWindowTest::aCompressedChdIsEditedAndUndoneWhereItIs() {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chdman"))) {
        QSKIP("no chdman (package mame-tools)");
    }
    sw::test::THardDiskBuilder builder(4000, 2);
    sw::test::THardDiskFile file;
    file.Sectors.assign(3, sw::SectorBytes{});
    file.Status = sw::status::kProgram;
    builder.addFile("GAME", file);
    const std::vector<std::uint8_t> raw = builder.image();
    TWindowHarness h;
    const QString input = h.write(QStringLiteral("disk.raw"), raw);
    const QString image = h.Dir.filePath(QStringLiteral("disk.chd"));
    QVERIFY(compressWithChdman(input, image, QStringLiteral("125,1,32"), QStringLiteral("256")));
    h.openImage(image);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("GAME")});
    selectRows(h, {0});
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 1);  // the delete's, no offer to unpack
    QCOMPARE(catalogNames(h), QStringList{});
    QVERIFY(sw::IsCompressedChd(
        std::span(reinterpret_cast<const std::uint8_t*>(bytesOf(image).constData()), 32)));
    QCOMPARE(sw::FindFile(loadImageAt(image), "GAME"), -1);
    trigger(h, "actUndo");
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("GAME")});
    QVERIFY(sw::SectorDumpOf(loadImageAt(image)) == raw);
    QVERIFY(bytesOf(image).size() < static_cast<qsizetype>(raw.size()) / 4);
}

// Add Files... (Ctrl+Shift+A) proposes the TI name and lets it be changed; a PC file with no
// TI header goes on as the type chosen, a TIFILES file as its header says; Cancel writes
// nothing.
void EditWindowTest::addFilesPutsAPCFileOnAsTheTypeAndUnderTheNameChosen() {
    TWindowHarness h;
    const QString image =
        h.write(QStringLiteral("work.dsk"),
                sw::TWritableDiskette::Blank(sw::TGeometry::of(1, 40, 1), "WORK").image());
    h.openImage(image);
    QAction* add = h.Window->action(QStringLiteral("actAddFiles"));
    QCOMPARE(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    h.settle();
    QVERIFY(add->isEnabled());
    const QString program =
        h.write(QStringLiteral("game.bin"), std::vector<std::uint8_t>(300, 0xA5));
    h.Dialogs.Files.push_back(program);
    h.Dialogs.OnModal = [](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edTIName"));
        QCOMPARE(name->text(), QStringLiteral("GAME"));
        name->setText(QStringLiteral("MYGAME"));
        dialog.findChild<QComboBox*>(QStringLiteral("cbType"))->setCurrentIndex(1);  // PROGRAM
        dialog.accept();
    };
    add->trigger();
    h.settle();
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("MYGAME")});
    const sw::TTIDisk disk = loadImage(image);
    QCOMPARE(disk.Directory.front().StatusFlag & sw::status::kProgram, sw::status::kProgram);
    QCOMPARE(disk.Directory.front().LastByteInLastSector, 300 - 256);

    const QByteArray before = bytesOf(image);
    h.Dialogs.Files.push_back(program);
    h.Dialogs.OnModal = [](QDialog& dialog) { dialog.reject(); };
    add->trigger();
    h.settle();
    QCOMPARE(bytesOf(image), before);

    const QByteArray tifiles = tifilesOf(
        loadImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage())), "LETTER");
    h.Dialogs.Files.push_back(h.write(QStringLiteral("letter.tfi"),
                                      std::vector<std::uint8_t>(tifiles.begin(), tifiles.end())));
    h.Dialogs.OnModal = [](QDialog& dialog) {
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edTIName"))->text(),
                 QStringLiteral("LETTER"));
        QVERIFY(!dialog.findChild<QComboBox*>(QStringLiteral("cbType"))->isEnabled());
        dialog.accept();
    };
    add->trigger();
    h.settle();
    QCOMPARE(catalogNames(h), (QStringList{QStringLiteral("LETTER"), QStringLiteral("MYGAME")}));
    QCOMPARE(tifilesOf(loadImage(image), "LETTER").mid(128), tifiles.mid(128));
}

// Extract File is there for the row selected once a diskette opens, and not on a blank
// diskette, whatever file was displayed before.
void EditWindowTest::extractFollowsTheSelectedRow() {
    TWindowHarness h;
    QAction* extract = h.Window->action(QStringLiteral("actExtractFile"));
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    h.settle();
    QVERIFY(h.Window->findChild<sw::ui::TImagePage*>()->selectedRow() >= 0);
    QVERIFY(extract->isEnabled());
    h.displayCatalogRow(1);
    h.openImage(
        h.write(QStringLiteral("blank.dsk"),
                sw::TWritableDiskette::Blank(sw::TGeometry::of(1, 40, 1), "BLANK").image()));
    h.settle();
    QVERIFY(!extract->isEnabled());
}

QTEST_MAIN(EditWindowTest)
// Import BASIC... tokenises a text file into a program in the form chosen, as one undoable
// edit; Export as BASIC Text writes the program shown as text that tokenises back to it.
void EditWindowTest::importsBasicTextAndExportsItBack() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("work.dsk"),
                        sw::TWritableDiskette::Blank(sw::TGeometry::of(1, 40, 1), "WORK").image()));
    const QString source = h.write(
        QStringLiteral("game.bas"),
        std::vector<std::uint8_t>{'1', '0',  ' ', 'p', 'r', 'i', 'n', 't', ' ', '"', 'H', 'I',
                                  '"', '\n', '2', '0', ' ', 'g', 'o', 't', 'o', ' ', '1', '0'});
    h.Dialogs.Files.push_back(source);
    h.Dialogs.OnModal = [](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("rbLong"))->setChecked(true);
        dialog.accept();
    };
    trigger(h, "actImportBasic");
    QCOMPARE(h.Window->catalog()->rowCount(), 1);
    QCOMPARE(h.Window->catalog()->cell(0, 0).trimmed(), QStringLiteral("GAME"));
    QCOMPARE(h.Window->catalog()->cell(0, 2), QStringLiteral("IV254 U"));
    QVERIFY(h.Window->action("actUndo")->isEnabled());

    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(0, 0));
    trigger(h, "actDisplayFile");
    QVERIFY(h.Window->action("actExportBasic")->isEnabled());
    const QString exported = h.Dir.filePath(QStringLiteral("GAME.bas"));
    h.Dialogs.Files.push_back(exported);
    trigger(h, "actExportBasic");
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The long form pads a program shorter than one record with a line 32767.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2),
             (QStringList{QStringLiteral("10 PRINT \"HI\""), QStringLiteral("20 GOTO 10")}));
    QVERIFY(lines[2].startsWith(QStringLiteral("32767 !")));

    trigger(h, "actUndo");
    QCOMPARE(h.Window->catalog()->rowCount(), 0);
}

#include "edit_window_test.moc"
