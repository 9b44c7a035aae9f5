#include <QAction>
#include <QFile>
#include <QFontComboBox>
#include <QPlainTextEdit>
#include <QProcess>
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
#include "ui/card_page.h"
#include "ui/text_table_model.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file as a PDF reader takes it out, each line's blanks run together.
QStringList pdfLines(const QString& path) {
    QStringList lines;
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
        if (line.startsWith(field + QLatin1Char(':'))) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return {};
}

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
    demo::DisketteBuilder builder("MANYFILES", 1440, 18, 40, 2, 2);
    for (int f = 0; f < files; ++f) {
        builder.addFile("F" + std::to_string(f), demo::VariableRecords({"X"}, 80, false));
    }
    return builder.image();
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printsTheCatalogInOneTwoOrThreeColumns();
    void printsTheVolumeList();
    void printsTheForthScreenRatherThanTheTextBehindIt();
    void printsTheFormattedTextPageAfterPage();
    void printsNothingFromOtherPagesOrWhenCancelled();
    void theCommandLineDrawsTheSamePage();
};

void PrintTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
}

void PrintTest::printsTheCatalogInOneTwoOrThreeColumns() {
    for (const int files : {6, 20, 60}) {
        TWindowHarness h;
        h.openImage(h.write(QStringLiteral("MANY.TIDisk"), disketteOf(files)));
        showPage(h, h.find<QWidget>("tabImage"));
        const QString pdf = h.Dir.filePath(QStringLiteral("catalog.pdf"));
        printPage(h, pdf);
        QCOMPARE(h.Dialogs.count(QStringLiteral("print")), 1);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("TI Catalog"));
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

void PrintTest::printsTheForthScreenRatherThanTheTextBehindIt() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("FORTH.TIDisk"), demo::DemoForthDisketteImage()));
    h.Window->action("actFormatFORTH")->trigger();
    for (int screen = 1; screen <= 10; ++screen) {
        h.Window->spinSectorUpClick();
    }
    h.settle();
    QVERIFY(!h.find<QPlainTextEdit>("memForth")->isHidden());
    const QString pdf = h.Dir.filePath(QStringLiteral("forth.pdf"));
    printPage(h, pdf);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(!lines.isEmpty(), "nothing printed");
    QCOMPARE(lines[0], QStringLiteral("DEMOFORTH - Screen #10"));
    QCOMPARE(lines[1], QStringLiteral("( SECTORWISE DEMONSTRATION SCREEN )"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
}

void PrintTest::printsTheFormattedTextPageAfterPage() {
    TWindowHarness h;
    std::vector<std::string> records;
    for (int line = 1; line <= 150; ++line) {
        records.push_back("LINE " + std::to_string(line) + " OF A LONG LETTER");
    }
    h.openImage(h.write(QStringLiteral("LONG.TIDisk"),
                        demo::DisketteBuilder("LONG", 360)
                            .addFile("LETTER", demo::VariableRecords(records, 80, false))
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
    QVERIFY(pdfInfo(pdf, QStringLiteral("Pages")).toInt() >= 3);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")),
             QString::fromStdString(h.Window->CurrentFile.PCName));
    const QStringList lines = pdfLines(pdf);
    QStringList printed;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("LINE "))) {
            printed << line;
        }
    }
    QCOMPARE(printed.size(), 150);
    QCOMPARE(printed.first(), QStringLiteral("LINE 1 OF A LONG LETTER"));
    QCOMPARE(printed.last(), QStringLiteral("LINE 150 OF A LONG LETTER"));
}

void PrintTest::printsNothingFromOtherPagesOrWhenCancelled() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    const QString pdf = h.Dir.filePath(QStringLiteral("nothing.pdf"));
    for (const char* name : {"tabSector", "tabFile"}) {
        showPage(h, h.find<QWidget>(name));
        printPage(h, pdf);
        QVERIFY2(!QFile::exists(pdf), name);
    }
    showPage(h, h.find<QWidget>("tabImage"));
    h.Dialogs.Prints.push_back(false);
    h.Window->action("actPrint")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("print")), 3);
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
    QStringList text;
    for (const QString& line :
         runTool(cli, {QStringLiteral("report"), QStringLiteral("volumes"), card})
             .split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty()) {
            text << line.simplified();
        }
    }
    QCOMPARE(text.size(), 8);
    QCOMPARE(pdfLines(pdf), text);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
