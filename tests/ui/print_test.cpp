#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFontComboBox>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "report/report_page.h"
#include "support/window_harness.h"
#include "ui/pages/card_page.h"
#include "ui/widgets/text_table_model.h"

#include <algorithm>
#include <numeric>

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// Runs a program to its end and returns its standard output. The wait is limited to 30 seconds,
// and a program that cannot be started gives an empty string, which callers see as missing text.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file as a PDF reader takes it out, each line's blanks run together.
QStringList pdfLines(const QString& path) {
    QStringList lines;
    // The final "-" makes pdftotext write to standard output, where runTool picks it up. The form
    // feed it puts at a page break counts as white space for simplified(), so page breaks leave no
    // trace in the lines.
    for (const QString& line : runTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), path, QStringLiteral("-")})
                                   .split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty()) {
            lines << line.simplified();
        }
    }
    return lines;
}

// A field of pdfinfo's answer, such as "Pages" or "Title".
QString pdfInfo(const QString& path, const QString& field) {
    for (const QString& line :
         runTool(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        // The colon makes the whole field name match. "Pages:   3" gives "3"; a field that is not
        // found gives an empty string, which toInt() turns into 0.
        if (line.startsWith(field + QLatin1Char(':'))) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return {};
}

// Brings a report into the same form as pdfLines, with blank lines dropped and runs of blanks
// shrunk to one, so that the two lists compare by their words and not by column spacing.
QStringList simplified(const sw::TReportPage& page) {
    QStringList lines;
    for (const sw::TReportLine& line : page.Lines) {
        if (!QString::fromLatin1(line.Text).simplified().isEmpty()) {
            lines << QString::fromLatin1(line.Text).simplified();
        }
    }
    return lines;
}

// Prints the active page through Ctrl+P and the (scripted) print dialog into `pdf`.
void printPage(TWindowHarness& h, const QString& pdf) {
    // The answer and the target file must be in place before the key is pressed, because the
    // dialog takes them from the script. If the print action is disabled the answer stays in the
    // queue, and a later print would use it.
    h.Dialogs.Prints.push_back(true);
    h.Dialogs.PrintFile = pdf;
    QTest::keyClick(h.Window.get(), Qt::Key_P, Qt::ControlModifier);
    h.settle();
}

void showPage(TWindowHarness& h, QWidget* page) {
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(page);
    h.settle();
}

// A diskette of `files` display files.
std::vector<std::uint8_t> disketteOf(int files) {
    // The files are named F0, F1 and so on and hold a single record each, so the number of catalog
    // rows is what varies.
    demo::DisketteBuilder builder("MANYFILES", 1440, 18, 40, 2, 2);
    for (int f = 0; f < files; ++f) {
        builder.addFile("F" + std::to_string(f), sw::VariableRecordsFile({"X"}, 80, false));
    }
    return builder.image();
}

// A sparse card image of `volumes` volumes and one sector more: volume 1 and the last hold the
// demo diskette, the others are unformatted.
QString largeCard(TWindowHarness& h, int volumes) {
    std::vector<std::uint8_t> one;
    demo::PutVolume(one, 1, demo::DemoDisketteImage());
    const QString path = h.Dir.filePath(QStringLiteral("LARGE.cf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const qint64 volumeBytes = 1600 * 512;
    file.resize(volumeBytes * volumes);
    for (const int volume : {1, volumes}) {
        file.seek(volumeBytes * (volume - 1));
        file.write(reinterpret_cast<const char*>(one.data()), volumeBytes);
    }
    return path;
}

// The volume numbers printed in a PDF file's lines, in the order they stand.
std::vector<int> printedVolumes(const QStringList& lines) {
    static const QRegularExpression entry(QStringLiteral("(\\d+) (?:DEMODISK|NO FORMAT)"));
    std::vector<int> numbers;
    for (const QString& line : lines) {
        // A printed line can hold entries from several columns, so it is searched for every match.
        // The numbers therefore come row by row across the columns, and callers sort them before
        // comparing.
        for (auto match = entry.globalMatch(line); match.hasNext();) {
            numbers.push_back(match.next().captured(1).toInt());
        }
    }
    return numbers;
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printsTheCatalogInOneTwoOrThreeColumns();
    void printsTheVolumeList();
    void printsAVolumeListOfManyPages();
    void printsTheForthScreenRatherThanTheTextBehindIt();
    void printsTheFormattedTextPageAfterPage();
    void printsTheSectorShown();
    void printsNothingFromOtherPagesOrWhenCancelled();
    void theCommandLineDrawsTheSamePage();
};

void PrintTest::initTestCase() {
    // Skipping here skips the whole test class. pdfinfo is not looked for separately, as it comes
    // in the same package.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
}

void PrintTest::printsTheCatalogInOneTwoOrThreeColumns() {
    // A fresh window for each size keeps the count of print dialogs at one. All three catalogs
    // have to fit on a single page.
    for (const int files : {6, 20, 60}) {
        TWindowHarness h;
        h.openImage(h.write(QStringLiteral("MANY.TIDisk"), disketteOf(files)));
        showPage(h, h.find<QWidget>("tabImage"));
        const QString pdf = h.Dir.filePath(QStringLiteral("catalog.pdf"));
        printPage(h, pdf);
        QCOMPARE(h.Dialogs.count(QStringLiteral("print")), 1);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("TI Catalog"));
        // The expected text is the report made from the disk the window has open, so this checks
        // that the PDF carries the report unchanged, whatever its contents.
        const sw::TReportPage page = sw::DisketteCatalogReport(
            h.Window->CurrentDisk.Info, sw::MakeCatalogRows(h.Window->CurrentDisk));
        QCOMPARE(pdfLines(pdf), simplified(page));
    }
}

void PrintTest::printsTheVolumeList() {
    TWindowHarness h;
    h.Dialogs.Files.push_back(h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage()));
    showPage(h, h.Window->cardPage());
    h.Window->action("actOpenCardImage")->trigger();
    const QString pdf = h.Dir.filePath(QStringLiteral("volumes.pdf"));
    printPage(h, pdf);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("CF7 Catalog"));
    // The parentheses around the list keep its commas from being taken as separators of the
    // macro's arguments.
    QCOMPARE(pdfLines(pdf), (QStringList{
                                QStringLiteral("CF Volume List"),
                                QStringLiteral("==========================="),
                                QStringLiteral("vol# diskname type mnt"),
                                QStringLiteral("---------------------------"),
                                QStringLiteral("1 DEMODISK SSSD DSK1"),
                                QStringLiteral("2 DEMOFORTH SSSD DSK2"),
                                QStringLiteral("3 NO FORMAT N/A N/A"),
                                QStringLiteral("4 VOL4 SSSD N/A"),
                            }));
}

// A list longer than a page goes on page after page, the title and headings on each, every
// volume once; the command line draws the same pages.
void PrintTest::printsAVolumeListOfManyPages() {
    TWindowHarness h;
    const QString card = largeCard(h, 600);
    h.Dialogs.Files.push_back(card);
    showPage(h, h.Window->cardPage());
    h.Window->action("actOpenCardImage")->trigger();
    QCOMPARE(h.Window->cardPage()
                 ->findChild<QTableView*>(QStringLiteral("lbVolumes"))
                 ->model()
                 ->rowCount(),
             600);
    const QString pdf = h.Dir.filePath(QStringLiteral("many.pdf"));
    printPage(h, pdf);
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QStringList lines = pdfLines(pdf);
    // The headings of the three columns stand side by side and so come out as one line of text.
    // Finding that line as often as there are pages shows that the headings are repeated.
    QCOMPARE(lines.count(QStringLiteral("CF Volumes Col #1 CF Volumes Col #2 CF Volumes Col #1")),
             pages);
    std::vector<int> numbers = printedVolumes(lines);
    // Checked before sorting, while the first number is still the first one printed.
    QCOMPARE(numbers.front(), 1);
    std::sort(numbers.begin(), numbers.end());
    // Comparing the sorted numbers with 1 to 600 catches a volume lost at a page break as well as
    // one printed twice.
    std::vector<int> expected(600);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(numbers, expected);

    const QString cliPdf = h.Dir.filePath(QStringLiteral("many-cli.pdf"));
    runTool(QStringLiteral(SW_CLI_PATH), {QStringLiteral("report"), QStringLiteral("volumes"), card,
                                          QStringLiteral("--pdf"), cliPdf});
    QCOMPARE(pdfInfo(cliPdf, QStringLiteral("Pages")).toInt(), pages);
    std::vector<int> cliNumbers = printedVolumes(pdfLines(cliPdf));
    std::sort(cliNumbers.begin(), cliNumbers.end());
    QCOMPARE(cliNumbers, expected);
}

void PrintTest::printsTheForthScreenRatherThanTheTextBehindIt() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("FORTH.TIDisk"), demo::DemoForthDisketteImage()));
    h.Window->action("actFormatFORTH")->trigger();
    // Ten steps up lead to screen 10, the number the printed header must show.
    for (int screen = 1; screen <= 10; ++screen) {
        h.Window->spinSectorUpClick();
    }
    h.settle();
    // isHidden() tells whether the widget itself was hidden, regardless of whether its parents are
    // on screen.
    QVERIFY(!h.find<QPlainTextEdit>("memForth")->isHidden());
    const QString pdf = h.Dir.filePath(QStringLiteral("forth.pdf"));
    printPage(h, pdf);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(!lines.isEmpty(), "nothing printed");
    QCOMPARE(lines[0], QStringLiteral("DEMOFORTH - Screen #10"));
    QCOMPARE(lines[1], QStringLiteral("( SECTORWISE DEMONSTRATION SCREEN )"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));

    // Going to another sector leaves the screen shown; the header names the screen shown.
    h.Dialogs.Inputs.push_back(QStringLiteral("357"));
    h.Window->actGotoTISectorExecute();
    const QString again = h.Dir.filePath(QStringLiteral("forth-again.pdf"));
    showPage(h, h.find<QWidget>("tabFormatted"));
    printPage(h, again);
    // value(0) gives an empty string when nothing was printed, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(pdfLines(again).value(0), QStringLiteral("DEMOFORTH - Screen #10"));
}

// The Sector page prints the sector it shows, under a heading naming it.
void PrintTest::printsTheSectorShown() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    showPage(h, h.find<QWidget>("tabSector"));
    QVERIFY(h.Window->action("actPrint")->isEnabled());
    const QString pdf = h.Dir.filePath(QStringLiteral("sector.pdf"));
    printPage(h, pdf);
    const QStringList lines = pdfLines(pdf);
    // One heading and 16 rows of 16 bytes make up the 256 byte sector; the last row starts at
    // offset 00F0, which is 240.
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines[0], QStringLiteral("Diskette DEMODISK - sector 0"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("0000 44 45 4D 4F 44 49 53 4B 20 20 01 68")),
             qPrintable(lines[1]));
    // The text column shows the same 16 bytes: the two blanks after DEMODISK have shrunk to one in
    // pdfLines, and byte 01 appears as a dot.
    QVERIFY2(lines[1].endsWith(QStringLiteral("DEMODISK .h.DSK")), qPrintable(lines[1]));
    QVERIFY(lines[16].startsWith(QStringLiteral("00F0 ")));

    // A file that is no diskette leaves no sector to print.
    h.openImage(h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>(600, 'x')));
    showPage(h, h.find<QWidget>("tabSector"));
    QVERIFY(!h.Window->action("actPrint")->isEnabled());
}

void PrintTest::printsTheFormattedTextPageAfterPage() {
    TWindowHarness h;
    std::vector<std::string> records;
    for (int line = 1; line <= 150; ++line) {
        records.push_back("LINE " + std::to_string(line) + " OF A LONG LETTER");
    }
    h.openImage(h.write(QStringLiteral("LONG.TIDisk"),
                        demo::DisketteBuilder("LONG", 360)
                            .addFile("LETTER", sw::VariableRecordsFile(records, 80, false))
                            .image()));
    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(0, 0));
    h.Window->action("actDisplayFile")->trigger();
    h.settle();
    QVERIFY(h.Window->action("actFormatDV80")->isEnabled());
    h.Window->action("actFormatDV80")->trigger();
    h.settle();
    QVERIFY(h.find<QPlainTextEdit>("memForth")->isHidden());
    const QString pdf = h.Dir.filePath(QStringLiteral("letter.pdf"));
    printPage(h, pdf);
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    QVERIFY(pages >= 3);
    // Named and headed by the file and its diskette; each page numbered at its foot.
    const QString title = QStringLiteral("LETTER on LONG (LONG.TIDisk)");
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), title);
    const QStringList lines = pdfLines(pdf);
    QStringList printed;
    QStringList labels;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("LINE "))) {
            printed << line;
        } else {
            labels << line;
        }
    }
    QCOMPARE(printed.size(), 150);
    QCOMPARE(printed.first(), QStringLiteral("LINE 1 OF A LONG LETTER"));
    QCOMPARE(printed.last(), QStringLiteral("LINE 150 OF A LONG LETTER"));
    QStringList expected;
    for (int page = 1; page <= pages; ++page) {
        expected << title << QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    }
    QCOMPARE(labels, expected);

    // The preview draws the same pages.
    int previewed = 0;
    h.Dialogs.OnModal = [&previewed](QDialog& dialog) {
        auto* widget = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(widget != nullptr);
        widget->updatePreview();
        previewed = widget->pageCount();
    };
    h.Window->action(QStringLiteral("actPrintPreview"))->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("modal"))->Title, QStringLiteral("Print Preview"));
    QCOMPARE(previewed, pages);
}

void PrintTest::printsNothingFromOtherPagesOrWhenCancelled() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    const QString pdf = h.Dir.filePath(QStringLiteral("nothing.pdf"));
    // The File page has nothing to print: the action is disabled there.
    showPage(h, h.find<QWidget>("tabFile"));
    QVERIFY(!h.Window->action("actPrint")->isEnabled());
    printPage(h, pdf);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(h.Dialogs.count(QStringLiteral("print")), 0);
    // The shortcut had no effect on the File page, so the answer queued by printPage is still
    // there. It has to go, or the next dialog would be accepted instead of cancelled.
    h.Dialogs.Prints.clear();
    showPage(h, h.find<QWidget>("tabImage"));
    // This time the dialog does open and is turned down: it is counted once, yet no file appears.
    h.Dialogs.Prints.push_back(false);
    h.Window->action("actPrint")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("print")), 1);
    QVERIFY(!QFile::exists(pdf));

    // A printer that cannot start (here a PDF file in a folder that does not exist) is told.
    printPage(h, h.Dir.filePath(QStringLiteral("gone/catalog.pdf")));
    QCOMPARE(h.Dialogs.last(QStringLiteral("error"))->Text,
             QStringLiteral("The printer could not be started. Nothing was printed."));
}

void PrintTest::theCommandLineDrawsTheSamePage() {
    TWindowHarness h;
    const QString card = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    const QString pdf = h.Dir.filePath(QStringLiteral("cli.pdf"));
    const QString cli = QStringLiteral(SW_CLI_PATH);
    runTool(cli, {QStringLiteral("report"), QStringLiteral("volumes"), card,
                  QStringLiteral("--pdf"), pdf});
    // Without --pdf the same command writes the report as text, which is brought into the form
    // pdfLines returns.
    QStringList text;
    for (const QString& line :
         runTool(cli, {QStringLiteral("report"), QStringLiteral("volumes"), card})
             .split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty()) {
            text << line.simplified();
        }
    }
    // Four heading lines and four volumes. The fixed count also keeps two empty outputs from
    // passing as equal.
    QCOMPARE(text.size(), 8);
    QCOMPARE(pdfLines(pdf), text);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
}

// The moc include below is needed because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(PrintTest)
#include "print_test.moc"
