// What the window says of damaged or odd data, and what it keeps after a failure: short
// images and TI files, control bytes in names and text, refusals before questions, and no
// stale rows, sectors or names once what they describe is no longer shown.
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>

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

// Every cut point and expected byte count below is a multiple of this, apart from the 128 header
// bytes that a TI file carries before its sectors.
constexpr int kSector = 256;

// ALPHA's data is sector 34, BETA's sectors 36 and 37: an image of 37 sectors holds ALPHA
// whole and one of BETA's two sectors.
std::vector<std::uint8_t> twoFiles() {
    // Three 80-byte records take 240 of a sector's 256 bytes, so BETA's four fixed records need
    // two sectors, while ALPHA's two short records fit in one. The cut in the tests relies on this
    // layout, so a change to the records moves the sectors named above.
    return demo::DisketteBuilder("WORK", 360)
        .addFile("ALPHA", sw::VariableRecordsFile({"ONE", "TWO"}, 80, false))
        .addFile("BETA", sw::FixedRecordsFile({"X", "Y", "Z", "W"}, 80, false))
        .image();
}

// Takes the image by value, so the caller's copy keeps its length. Only the bytes shrink: the
// sector count written in the image itself still says what the builder put there, and that
// mismatch is what the window has to notice.
std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> image, std::size_t sectors) {
    image.resize(sectors * kSector);
    return image;
}

// Opens without text mode, so no line ending is translated and two results can be compared byte
// for byte.
QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The path is queued first, because the action asks for its file while it is being triggered and
// takes the answer from the harness instead of a real dialog.
void openCard(TWindowHarness& h, const QString& path) {
    h.Dialogs.Files.push_back(path);
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.Window->cardPage());
    h.Window->action("actOpenCardImage")->trigger();
    h.settle();
}

// Rows count from 0, so row 3 is the last of the demo card's four volumes. The list gets the focus
// as well as the current row, as it would from a user's click.
void selectVolume(TWindowHarness& h, int row) {
    auto* list = h.find<QTableView>("lbVolumes");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(row, 0));
    h.settle();
}

// The text of a printed catalog, as a PDF reader takes it out.
QString printedCatalog(TWindowHarness& h, const QString& name) {
    const QString pdf = h.Dir.filePath(name);
    // The print action works on the page that is showing, so the catalog's page has to be in front
    // before it is triggered.
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.find<QWidget>("tabImage"));
    h.settle();
    h.Dialogs.Prints.push_back(true);
    h.Dialogs.PrintFile = pdf;
    h.Window->action("actPrint")->trigger();
    h.settle();
    QProcess text;
    // The "-" sends the text to standard output, where it is read back below. Callers look for
    // pdftotext first: without it the result would be an empty string, and a check that a name is
    // absent would then prove nothing.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

}  // namespace

class WindowStateTest : public QObject {
    Q_OBJECT

private slots:
    void aShortImageSaysWhatIsMissing();
    void aShortTIFilesFileSaysWhatItHolds();
    void aShortImageIsWrittenToACardOnlyWhenAgreed();
    void anImageThatCannotBeWrittenIsRefusedBeforeAnyQuestion();
    void controlBytesShowAsTheirPictures();
    void nothingStaleStaysAfterAFailure_data();
    void nothingStaleStaysAfterAFailure();
    void aCardThatCannotBeReadShowsNoSectorOfTheCardBefore();
    void noSaveWritesOverTheFileItComesFrom();
};

void WindowStateTest::aShortImageSaysWhatIsMissing() {
    TWindowHarness h;
    // 37 sectors are numbers 0 to 36, 9472 bytes, so the cut falls between BETA's sectors 36 and
    // 37.
    h.openImage(h.write(QStringLiteral("cut.dsk"), cutTo(twoFiles(), 37)));
    // The count shown is the one the diskette claims, not the 37 that the file's length would
    // give.
    QCOMPARE(h.text("edSectorCount"), QStringLiteral("360"));
    auto* note = h.find<QLabel>("lblContainer");
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("37 of 360 sectors present")),
             qPrintable(note->text()));
    const auto* catalog = h.Window->catalog();
    // An invalid variant means the model asks for no colour of its own: ALPHA, in row 0, is whole.
    // BETA, in row 1, lost a sector and is shown in dark red.
    QCOMPARE(catalog->index(0, 0).data(Qt::ForegroundRole), QVariant());
    QCOMPARE(catalog->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));

    h.displayCatalogRow(1);
    auto* held = h.find<QLabel>("lblSectorsHeld");
    QVERIFY(held->isVisible());
    QCOMPARE(held->text(), QStringLiteral("The file has 2 sectors; the image holds 1 of them. The "
                                          "missing sectors read as zeros."));
    h.Dialogs.Files.push_back(h.Dir.filePath(QStringLiteral("BETA.tfi")));
    h.Window->actExtractFileExecute();
    // The message gives the same counts as the label, so the user also learns of the gap when the
    // file leaves the image.
    QVERIFY(h.Dialogs.last(QStringLiteral("information"))
                ->Text.startsWith(QStringLiteral("BETA reaches past the end of the image: 1 of "
                                                 "its 2 sectors are present")));

    // A whole image says nothing of the kind.
    h.Dialogs.Calls.clear();
    // The same labels are looked at again after the second image opens, which shows that the notes
    // are taken back and not just absent at the start. The recorded calls were emptied above, so
    // the count of messages at the end covers this image alone.
    h.openImage(h.write(QStringLiteral("whole.dsk"), twoFiles()));
    QVERIFY(!note->isVisible());
    h.displayCatalogRow(1);
    QVERIFY(!held->isVisible());
    h.Dialogs.Files.push_back(h.Dir.filePath(QStringLiteral("BETA2.tfi")));
    h.Window->actExtractFileExecute();
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 0);
}

void WindowStateTest::aShortTIFilesFileSaysWhatItHolds() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("whole.dsk"), twoFiles()));
    h.displayCatalogRow(1);
    const QString whole = h.Dir.filePath(QStringLiteral("BETA.tfi"));
    h.Dialogs.Files.push_back(whole);
    h.Window->actExtractFileExecute();
    // The cut file starts from one the program extracted itself, so its header is a real one that
    // claims two sectors. Keeping 128 + 256 = 384 of its 640 bytes leaves that header and a single
    // sector.
    QByteArray bytes = readAll(whole);
    bytes.resize(128 + kSector);
    const QString cut =
        h.write(QStringLiteral("cut.tfi"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    h.Window->actTIFileOpenAccept(cut);
    h.settle();
    QVERIFY(h.Window->CurrentFile.StandAlone);
    auto* held = h.find<QLabel>("lblSectorsHeld");
    QVERIFY(held->isVisible());
    QCOMPARE(held->text(), QStringLiteral("The header claims 2 sectors; the file holds 1. The "
                                          "missing sectors read as zeros."));
    // Opening the whole file in the same window has to clear the note left by the cut one.
    h.Window->actTIFileOpenAccept(whole);
    h.settle();
    QVERIFY(!held->isVisible());
}

// The window asks before writing a short image, naming the counts; No leaves the card as it
// was.
void WindowStateTest::aShortImageIsWrittenToACardOnlyWhenAgreed() {
    TWindowHarness h;
    const QString card = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    const QString image = h.write(QStringLiteral("cut.dsk"), cutTo(demo::DemoDisketteImage(), 50));
    openCard(h, card);
    const QByteArray before = readAll(card);
    // Refusing comes first: it leaves the card unchanged, so the bytes read before the loop still
    // serve as the comparison for the round that agrees.
    for (const bool agree : {false, true}) {
        selectVolume(h, 3);
        h.Dialogs.Calls.clear();
        h.Dialogs.Files.push_back(image);
        h.Dialogs.Confirmations.push_back(agree);
        // This second answer is for the usual overwrite question, which comes only after the first
        // is agreed to. In the refusing round it stays in the queue and is used up in the next
        // round, which does no harm because every answer there is yes.
        h.Dialogs.Confirmations.push_back(true);
        h.Window->actPCtoCFExecute();
        h.settle();
        const auto* asked = h.Dialogs.last(QStringLiteral("confirm"));
        QVERIFY(asked != nullptr);
        if (!agree) {
            // The missing count is 360 - 50 = 310.
            QCOMPARE(asked->Text, image + QStringLiteral(" is cut short: 50 of 360 sectors "
                                                         "present.\r\n\r\nWrite it with zero "
                                                         "bytes for the 310 missing sectors?"));
            QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 1);
            QCOMPARE(readAll(card), before);
        } else {
            QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 2);
            // The last question recorded is now the second one, the overwrite question, and not
            // the one about the missing sectors.
            QVERIFY(asked->Text.endsWith(QStringLiteral("Are you Sure?")));
            QVERIFY(readAll(card) != before);
        }
    }
}

void WindowStateTest::anImageThatCannotBeWrittenIsRefusedBeforeAnyQuestion() {
    TWindowHarness h;
    const QString card = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    const QString big = h.write(QStringLiteral("big.dsk"),
                                demo::DisketteBuilder("BIG", 1601, 20, 40, 2, 2).image());
    const QString text = h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>(600, 'x'));
    openCard(h, card);
    const QByteArray before = readAll(card);
    // One file is a diskette image of 1601 sectors, the other 600 bytes of text that are no image
    // at all. Both have to end in one message and no question.
    for (const QString& file : {big, text}) {
        selectVolume(h, 3);
        h.Dialogs.Calls.clear();
        h.Dialogs.Files.push_back(file);
        // A yes is queued although no question should come. If one were asked, the write would go
        // ahead and the comparison of the card's bytes would show it.
        h.Dialogs.Confirmations.push_back(true);
        h.Window->actPCtoCFExecute();
        QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 0);
        QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 1);
        QVERIFY(h.Dialogs.last(QStringLiteral("information"))
                    ->Text.endsWith(QStringLiteral("Nothing was written to the card.")));
        // The unused yes is removed so that it cannot answer a question in the next round.
        h.Dialogs.Confirmations.clear();
        QCOMPARE(readAll(card), before);
    }
}

// Control bytes in names and records show as pictures; a record holding a carriage return or
// line feed stays one line.
void WindowStateTest::controlBytesShowAsTheirPictures() {
    TWindowHarness h;
    // The file name is written as two literals because a hexadecimal escape takes in every hex
    // digit that follows: in one piece, the B would become part of the number.
    std::vector<std::uint8_t> image =
        demo::DisketteBuilder("X")
            .addFile(
                "A\x07"
                "B",
                sw::VariableRecordsFile({"ONE\rTWO\nTHREE", "FOUR"}, 60, false))
            .image();
    // The diskette's name is the first ten bytes of sector 0, so these bytes replace the builder's
    // name.
    const std::uint8_t name[10] = {'N', 0x00, 'A', 0x1B, 'M', 0x7F, ' ', ' ', ' ', ' '};
    std::copy(std::begin(name), std::end(name), image.begin());
    h.openImage(h.write(QStringLiteral("controls.dsk"), image));
    // Codes below 32 map to U+2400 plus the code, so 0x1B becomes U+241B. Delete, 0x7F, lies
    // outside that run and has its own picture, U+2421.
    QCOMPARE(h.text("edDiskName"), QStringLiteral("N\u2400A\u241BM\u2421    "));
    QCOMPARE(h.Window->catalog()->cell(0, 0), QStringLiteral("A\u2407B       "));
    h.displayCatalogRow(0);
    h.Window->actFormatDV80Execute();
    h.settle();
    auto* view = h.find<QTextEdit>("memFormatted");
    // Two records give two blocks. A raw carriage return or line feed reaching the text view would
    // split the first record into more.
    QCOMPARE(view->document()->blockCount(), 2);
    QCOMPARE(view->document()->begin().text(), QStringLiteral("ONE\u240DTWO\u240ATHREE"));

    // The grid's character cell and the byte field show the picture of a control byte.
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.find<QWidget>("tabSector"));
    h.Window->DisplayTISector(0, std::span<const std::uint8_t>(image.data(), kSector));
    // In the grid's first row of data the character of byte n stands in column 9 + n: column 10 is
    // byte 1, the zero, and column 12, clicked next, is byte 3, the 0x1B.
    QCOMPARE(h.Window->sectorGrid()->index(1, 10).data().toString(), QStringLiteral("\u2400"));
    h.Window->gridSectorsClick(h.Window->sectorGrid()->index(1, 12));
    QCOMPARE(h.text("edContentchar"), QStringLiteral("\u241B"));

    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString printed = printedCatalog(h, QStringLiteral("controls.pdf"));
        QVERIFY2(printed.contains(QStringLiteral("N\u2400A\u241BM\u2421")), qPrintable(printed));
    }
}

void WindowStateTest::nothingStaleStaysAfterAFailure_data() {
    QTest::addColumn<QString>("after");
    QTest::newRow("a file that is no diskette") << QStringLiteral("diskette");
    QTest::newRow("a file that is no TI file") << QStringLiteral("tifiles");
}

// After each, the window shows, prints and pages through nothing of the diskette and file
// shown before, and its caption names none. (The CSV report reads into a diskette of its own
// and leaves the one viewed; the card page's tests show that.)
void WindowStateTest::nothingStaleStaysAfterAFailure() {
    QFETCH(QString, after);
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    h.displayCatalogRow(1);  // LETTER: the sector view pages through its three sectors
    const QString notes = h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>(600, 'x'));
    if (after == QLatin1String("diskette")) {
        h.openImage(notes);
        QCOMPARE(h.text("lblMessageRed"), QStringLiteral("notes.txt is not a TI diskette image"));
    } else {
        h.Window->actTIFileOpenAccept(notes);
    }
    h.settle();
    QVERIFY2(!h.Window->windowTitle().contains(QStringLiteral(" - ")),
             qPrintable(h.Window->windowTitle()));
    QCOMPARE(h.Window->catalog()->rowCount(), 0);
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("0"));
    QVERIFY(h.Window->sectorGrid()->cell(1, 1).isEmpty());
    h.Window->spinSectorUpClick();
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("0"));
    QVERIFY(h.Window->sectorGrid()->cell(1, 1).isEmpty());
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString printed = printedCatalog(h, QStringLiteral("after.pdf"));
        QVERIFY2(!printed.contains(QStringLiteral("LETTER")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("DEMODISK")), qPrintable(printed));
    }
}

// A card image of no bytes after a card that was read: its sector view is empty and its
// sector field says 0, nothing of the card before.
void WindowStateTest::aCardThatCannotBeReadShowsNoSectorOfTheCardBefore() {
    TWindowHarness h;
    openCard(h, h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage()));
    selectVolume(h, 2);
    // Displays the selected volume, so that there is something of the first card to be left behind
    // when the empty one is opened.
    h.Window->lbVolumesDblClick();
    openCard(h, h.write(QStringLiteral("empty.cf"), {}));
    QCOMPARE(h.find<QTableView>("lbVolumes")->model()->rowCount(), 0);
    QCOMPARE(h.text("edCFSector"), QStringLiteral("0"));
    const auto* grid = h.find<QTableView>("gridCFSectors")->model();
    // Columns 1 to 16 are the sixteen bytes of the first row.
    for (int column = 1; column <= 16; ++column) {
        QVERIFY2(grid->index(1, column).data().toString().isEmpty(),
                 qPrintable(QString::number(column)));
    }
    QVERIFY(h.find<QPlainTextEdit>("memCFRaw")->toPlainText().isEmpty());
}

// Extract, Save CF Volume to PC and the CSV report refuse a file that is the one being read.
void WindowStateTest::noSaveWritesOverTheFileItComesFrom() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage());
    h.openImage(image);
    h.displayCatalogRow(1);
    const QByteArray disk = readAll(image);
    // The answer to the save dialog is the very image the file would be extracted from.
    h.Dialogs.Files.push_back(image);
    h.Window->action("actExtractFile")->trigger();
    QVERIFY(h.Dialogs.last(QStringLiteral("error"))
                ->Text.contains(QStringLiteral("is the file being read")));
    QCOMPARE(readAll(image), disk);

    const QString card = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    openCard(h, card);
    const QByteArray before = readAll(card);
    selectVolume(h, 0);
    h.Dialogs.Files.push_back(card);
    h.Window->action("actCFtoPC")->trigger();
    // The volume is selected again, so the report starts from the same state whatever the refused
    // save did to the selection.
    selectVolume(h, 0);
    h.Dialogs.Confirmations.push_back(true);
    h.Dialogs.Files.push_back(card);
    h.Window->action("actCSVReport")->trigger();
    // The calls are not cleared in this test, so the count covers all three refusals: the
    // extraction, the volume save and the report.
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 3);
    QCOMPARE(readAll(card), before);
}

// Supplies a main function that creates the application object the widgets need and runs the
// slots. The .moc file is included because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(WindowStateTest)
#include "window_state_test.moc"
