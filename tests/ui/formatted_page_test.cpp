#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "format/basic_lister.h"
#include "support/window_harness.h"
#include "ui/widgets/text_table_model.h"
#include "ui/widgets/used_sector_map.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// Demo rows: HELLO (BASIC), LETTER (TI-Writer), NAMES (DF80), NOTICE, SCORES, MEMO (Companion).
enum DemoRow { kHello, kLetter, kMemo, kNames, kNotice, kScores };

// The row is the zero-based catalog row, so the enumerators of DemoRow must stay in catalog order:
// kMemo is 2 because MEMO is the third row shown. The file is displayed first because the
// formatting actions work on the file on display.
void openDemoAndDisplay(TWindowHarness& h, int row) {
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(row, 0));
    h.Window->action("actDisplayFile")->trigger();
    h.settle();
}

// Requiring the action to be enabled first makes a wrong enabling rule fail under the action's
// name. Told is emptied before the trigger, so afterwards it holds the messages of this action
// alone. Dialog answers must already be queued when this is called.
void run(TWindowHarness& h, const char* action) {
    QVERIFY2(h.Window->action(action)->isEnabled(), action);
    h.Told.clear();
    h.Window->action(action)->trigger();
    h.settle();
}

// An empty view gives a list with one empty string, not an empty list, so a caller may read
// element 0 without a check.
QStringList viewLines(TWindowHarness& h) {
    return h.find<QTextEdit>("memFormatted")->toPlainText().split(QLatin1Char('\n'));
}

// The character format at `position` of the formatted view.
QTextCharFormat formatAt(TWindowHarness& h, int position) {
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor goes one
    // place past the wanted character: position 0 is read with the cursor at 1.
    QTextCursor cursor(h.find<QTextEdit>("memFormatted")->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Offsets in the plain text match document positions because a block end counts as one character
// in both. A missing text gives -1.
int positionOf(TWindowHarness& h, const QString& text) {
    return h.find<QTextEdit>("memFormatted")->toPlainText().indexOf(text);
}

// Pages are told apart by object name, so these checks do not depend on the order or the captions
// of the tabs.
QString activePage(TWindowHarness& h) {
    return h.find<QTabWidget>("pagesTI")->currentWidget()->objectName();
}

}  // namespace

class FormattedPageTest : public QObject {
    Q_OBJECT

private slots:
    void listsABasicProgramAndNarrowsIt();
    void interpretsTIWriterCommands();
    void asksBeforeShowingAFixedFile();
    void formatsACompanionDocument();
    void followsTheScreensOfAForthDiskette();
    void goesToAForthScreenByNumberOfADisketteOrABlockFile();
    void keepsTheFormattedViewsFontApart();
    void savesTheViewAsRichText();
    void aFileFormattedOnAForthDisketteComesToTheFront();
    void changesTheFontOfASelection();
    void listsProgramsSavedInTheLongAndMergeForms();
};

void FormattedPageTest::listsABasicProgramAndNarrowsIt() {
    TWindowHarness h;
    openDemoAndDisplay(h, kHello);
    QVERIFY(!h.Window->action("actNarrowList")->isEnabled());
    // Display File leaves the default rendering on the page, unasked and without showing it;
    // the used-sector map stays drawn.
    QCOMPARE(viewLines(h).size(), 12);
    QCOMPARE(viewLines(h)[0], QStringLiteral("100 REM SECTORWISE DEMO PROGRAM"));
    QVERIFY(activePage(h) != QStringLiteral("tabFormatted"));
    h.find<QTabWidget>("pagesTI")->setCurrentIndex(0);
    h.settle();
    QVERIFY(h.Window->usedSectorMap()->cells() > 0);
    h.Told.clear();
    run(h, "actFormatBASIC");
    const QStringList lines = viewLines(h);
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines[0], QStringLiteral("100 REM SECTORWISE DEMO PROGRAM"));
    QCOMPARE(lines[7], QStringLiteral("170 IF A$ = \"Y\" THEN   110"));
    QCOMPARE(h.Told, QStringList{QStringLiteral("   Formatted 12 lines...")});
    QCOMPARE(activePage(h), QStringLiteral("tabFormatted"));
    QVERIFY(h.Window->CurrentFile.FormattedFlag);
    QVERIFY(h.find<QTextEdit>("memFormatted")->hasFocus());
    // A listing keeps its columns: a fixed-pitch font.
    QVERIFY(QFontInfo(h.find<QTextEdit>("memFormatted")->document()->defaultFont()).fixedPitch());

    run(h, "actNarrowList");
    const QStringList narrow = viewLines(h);
    QVERIFY(narrow.size() > lines.size());
    for (const QString& line : narrow) {
        QVERIFY2(line.size() <= 28, qPrintable(line));
    }
    QCOMPARE(narrow.join(QString()), lines.join(QString()));
}

void FormattedPageTest::interpretsTIWriterCommands() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    QVERIFY(!h.Window->action("actFormatBASIC")->isEnabled());
    QVERIFY(!h.Window->action("actFormatCompanion")->isEnabled());
    run(h, "actFormatDV80");
    const QStringList lines = viewLines(h);
    QCOMPARE(lines[0], QString());  // line spacing 1 opens with an empty line
    // The title is centred with leading spaces, so it is trimmed for the comparison and the indent
    // is checked separately below.
    QCOMPARE(lines[1].trimmed(), QStringLiteral("THE SECTORWISE DEMONSTRATION DISKETTE"));
    QVERIFY(lines[1].startsWith(QStringLiteral("   ")));
    QVERIFY(!lines.join(QString()).contains(QStringLiteral(".LM")));
    // The format is read at the first letter of the phrase. Together with the check on "program,"
    // below, it shows that bold covers the word BASIC and ends before the next word.
    QVERIFY(formatAt(h, positionOf(h, QStringLiteral("BASIC program"))).fontWeight() ==
            QFont::Bold);
    QVERIFY(formatAt(h, positionOf(h, QStringLiteral("TI-Writer letter"))).fontItalic());
    QVERIFY(formatAt(h, positionOf(h, QStringLiteral("program,"))).fontWeight() != QFont::Bold);
    QCOMPARE(h.Told.first(), QStringLiteral("   converting sector 0.........."));
    QCOMPARE(h.Told.last(), QStringLiteral("  conversion complete"));

    // With the TI-Writer box cleared, the records show as they are.
    h.find<QCheckBox>("ckTIWriter")->click();
    // The box is read when the action runs, so the same file has to be formatted again before the
    // view shows the raw commands.
    run(h, "actFormatDV80");
    QCOMPARE(viewLines(h)[0], QStringLiteral(".LM 5"));
}

void FormattedPageTest::asksBeforeShowingAFixedFile() {
    TWindowHarness h;
    openDemoAndDisplay(h, kNames);
    // The refusal is queued before the action, since the question is asked and answered while the
    // trigger is still running.
    h.Dialogs.Confirmations.push_back(false);
    run(h, "actFormatDV80");
    const auto* question = h.Dialogs.last(QStringLiteral("confirm"));
    QVERIFY(question != nullptr);
    QCOMPARE(question->Text,
             QStringLiteral("This is a DISplay FIXed file, which is usually an object file.\n"
                            "Text display may not make sense. Proceed?"));
    // A refused question leaves the view empty and the file's flag unset, so later actions do not
    // take the file for a formatted one.
    QCOMPARE(h.find<QTextEdit>("memFormatted")->toPlainText(), QString());
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("  conversion cancelled"));
    QVERIFY(!h.Window->CurrentFile.FormattedFlag);

    h.Dialogs.Confirmations.push_back(true);
    run(h, "actFormatDV80");
    QCOMPARE(viewLines(h).size(), 9);
    QVERIFY(viewLines(h)[0].startsWith(QStringLiteral("ADA LOVELACE")));
}

void FormattedPageTest::formatsACompanionDocument() {
    TWindowHarness h;
    openDemoAndDisplay(h, kMemo);
    QVERIFY(h.Window->CurrentFile.CompanionFlag);
    // A Companion document has its own action, and the plain text one is switched off for it.
    QVERIFY(!h.Window->action("actFormatDV80")->isEnabled());
    run(h, "actFormatCompanion");
    auto* view = h.find<QTextEdit>("memFormatted");
    // Text wraps at the width of the view here, so a block is a whole paragraph and alignment can
    // be checked block by block.
    QCOMPARE(view->lineWrapMode(), QTextEdit::WidgetWidth);
    const QTextBlock heading = view->document()->begin();
    QCOMPARE(heading.text(), QStringLiteral("A COMPANION DOCUMENT"));
    QVERIFY(heading.blockFormat().alignment().testFlag(Qt::AlignHCenter));
    // Centring must end with the heading's paragraph and not run on into the text after it.
    QVERIFY(!heading.next().blockFormat().alignment().testFlag(Qt::AlignHCenter));
    QVERIFY(formatAt(h, positionOf(h, QStringLiteral("Companion word"))).fontItalic());
    QVERIFY(!formatAt(h, positionOf(h, QStringLiteral("word processor"))).fontItalic());
    QCOMPARE(h.Told.last(), QStringLiteral("  conversion complete"));
}

// On a FORTH diskette the FORTH view stands in front once a screen is listed, and follows the
// stepping screen by screen; the action is enabled only on a screen's first sector.
void FormattedPageTest::followsTheScreensOfAForthDiskette() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("FORTH.TIDisk"), demo::DemoForthDisketteImage()));
    QVERIFY(h.Window->FORTHDiskFlag);
    auto* forth = h.find<QPlainTextEdit>("memForth");
    QVERIFY(forth->isHidden());
    run(h, "actFormatFORTH");
    QVERIFY(!forth->isHidden());
    QCOMPARE(activePage(h), QStringLiteral("tabFormatted"));
    // A FORTH screen has 16 lines of 64 characters, which is 1024 bytes or four sectors of 256.
    QCOMPARE(forth->document()->blockCount(), 16);
    for (int screen = 1; screen <= 10; ++screen) {
        h.Window->spinSectorUpClick();
    }
    // Ten steps of four sectors lead from 0 to 40, which is 28 in hexadecimal.
    QCOMPARE(h.Window->View.CurrentSector, 40);
    QCOMPARE(h.text("edSectorNumHex"), QStringLiteral("28"));
    const QStringList lines = forth->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines[0].trimmed(), QStringLiteral("( SECTORWISE DEMONSTRATION SCREEN )"));
    // Trailing blanks are kept, so a line has its full 64 characters even where the text is
    // shorter.
    QCOMPARE(lines[0].size(), 64);

    h.find<QCheckBox>("ckFORTHDisk")->setChecked(false);
    h.settle();
    QVERIFY(forth->isHidden());
    // With the box cleared a step is one sector, from 40 to 41. Setting the box again does not
    // move back to the start of the screen, and 41 is no multiple of four, so the action stays
    // disabled.
    h.Window->spinSectorUpClick();
    h.find<QCheckBox>("ckFORTHDisk")->setChecked(true);
    h.settle();
    QCOMPARE(h.Window->View.CurrentSector, 41);
    QVERIFY(!h.Window->action("actFormatFORTH")->isEnabled());
}

// Go to FORTH Screen... lists the screen asked for and says which it is, of a FORTH diskette
// or of a real block file of DIS/FIX 128 records (whose sectors then step a screen at a time);
// a number outside the screens is said and nothing moves.
void FormattedPageTest::goesToAForthScreenByNumberOfADisketteOrABlockFile() {
    TWindowHarness h;
    const std::vector<std::uint8_t> image = demo::DemoForthDisketteImage();
    h.openImage(h.write(QStringLiteral("FORTH.TIDisk"), image));
    auto* forth = h.find<QPlainTextEdit>("memForth");
    auto* label = h.find<QLabel>("lblForthScreen");
    h.Dialogs.Inputs.push_back(QStringLiteral("10"));
    run(h, "actGotoForthScreen");
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Preset, QStringLiteral("0"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Text,
             QStringLiteral("Screen number (0 to 89):"));
    QCOMPARE(activePage(h), QStringLiteral("tabFormatted"));
    QCOMPARE(label->text(), QStringLiteral("Screen 10 of 90 (0 to 89)"));
    QCOMPARE(forth->toPlainText().split(QLatin1Char('\n'))[0].trimmed(),
             QStringLiteral("( SECTORWISE DEMONSTRATION SCREEN )"));
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("40"));
    h.Dialogs.Inputs.push_back(QStringLiteral("90"));
    run(h, "actGotoForthScreen");
    QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
             QStringLiteral("There is no screen 90: the screens are 0 to 89."));
    QCOMPARE(label->text(), QStringLiteral("Screen 10 of 90 (0 to 89)"));

    const QByteArray fixture = [] {
        QFile file(QStringLiteral(SW_FIXTURES_DIR "/classic99/FBFORTH200.dsk"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    if (fixture.isEmpty()) {
        QSKIP("no shared fixtures");
    }
    h.openImage(h.write(QStringLiteral("FBFORTH200.dsk"),
                        std::vector<std::uint8_t>(fixture.begin(), fixture.end())));
    h.find<QCheckBox>("ckFORTHDisk")->setChecked(false);
    const int row = static_cast<int>(h.Window->catalog()->rowCount());
    int blocks = -1;
    for (int r = 0; r < row; ++r) {
        if (h.Window->catalog()->index(r, 0).data().toString().trimmed() ==
            QStringLiteral("FBLOCKS")) {
            blocks = r;
        }
    }
    QVERIFY(blocks >= 0);
    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(blocks, 0));
    run(h, "actDisplayFile");
    h.Dialogs.Inputs.push_back(QStringLiteral("1"));
    run(h, "actGotoForthScreen");
    QCOMPARE(label->text(), QStringLiteral("Screen 1 of 80 (0 to 79)"));
    QVERIFY(forth->toPlainText().startsWith(
        QStringLiteral("PAGE  .\"   Utilities 19FEB2021 fbForth 2.0:\"")));
    h.Window->spinSectorUpClick();
    h.settle();
    QCOMPARE(h.Window->View.CurrentSector, 8);
    QCOMPARE(label->text(), QStringLiteral("Screen 2 of 80 (0 to 79)"));
}

void FormattedPageTest::keepsTheFormattedViewsFontApart() {
    TWindowHarness h;
    openDemoAndDisplay(h, kHello);
    auto* formatted = h.find<QTextEdit>("memFormatted");
    auto* forth = h.find<QPlainTextEdit>("memForth");
    QCOMPARE(formatted->font().family(),
             h.find<QFontComboBox>("cbFormattedFont")->currentFont().family());
    QCOMPARE(formatted->font().pointSize(), 8);
    h.find<QSpinBox>("spinFontSize")->setValue(14);
    // The general size box changes the FORTH view and leaves the formatted view alone; the
    // formatted box below does the reverse.
    QCOMPARE(forth->font().pointSize(), 14);
    QCOMPARE(formatted->font().pointSize(), 8);
    h.find<QSpinBox>("spinFormatted")->setValue(12);
    QCOMPARE(formatted->font().pointSize(), 12);
    QCOMPARE(forth->font().pointSize(), 14);
}

// The saved file is rich text whatever its name; a real RTF reader finds the text, the bold
// and the italic words.
void FormattedPageTest::savesTheViewAsRichText() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    run(h, "actFormatDV80");
    const QString target = h.Dir.filePath(QStringLiteral("letter.txt"));
    // The target name ends in .txt on purpose: the content must be rich text even when the
    // extension says otherwise.
    h.Dialogs.Files.push_back(target);
    h.Window->action("actSaveAs")->trigger();
    const auto* save = h.Dialogs.last(QStringLiteral("save"));
    QCOMPARE(save->Filter, QStringLiteral("Files|*.*"));
    QCOMPARE(save->Folder, h.Window->browserDirectory());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));

    const QString reader = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // The checks above have already run by now; without the reader just the look inside the file
    // is skipped.
    if (reader.isEmpty()) {
        QSKIP("unrtf is not installed (./test installs it)");
    }
    QProcess unrtf;
    unrtf.start(reader, {QStringLiteral("--html"), target});
    QVERIFY(unrtf.waitForFinished(10000));
    const QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    QVERIFY(html.contains(QStringLiteral("THE SECTORWISE DEMONSTRATION DISKETTE")));
    // On a failure the first 2000 characters of the converted page are printed, enough to see how
    // the words were marked up.
    QVERIFY2(html.contains(QStringLiteral("<b>BASIC</b>")), qPrintable(html.left(2000)));
    QVERIFY(html.contains(QStringLiteral("<i>TI-Writer</i>")));
}

// On a FORTH diskette, a file formatted after a screen was listed is what the page shows,
// prints and saves; listing a screen again brings the screen back, and Save As then writes it.
void FormattedPageTest::aFileFormattedOnAForthDisketteComesToTheFront() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("FORTH.TIDisk"), demo::DemoForthDisketteImage()));
    auto* forth = h.find<QPlainTextEdit>("memForth");
    run(h, "actFormatFORTH");
    QVERIFY(!forth->isHidden());
    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(1, 0));
    h.Window->action("actDisplayFile")->trigger();
    h.settle();
    h.Dialogs.Confirmations.push_back(true);  // a fixed-record file: show it anyway
    run(h, "actFormatDV80");
    QVERIFY(forth->isHidden());
    QCOMPARE(activePage(h), QStringLiteral("tabFormatted"));
    QVERIFY(viewLines(h).first().startsWith(QStringLiteral("FORTH KERNEL PLACEHOLDER")));

    // The sector is set directly, without the stepping code, so the window needs to settle before
    // the FORTH action is enabled. Sector 40 is the first of a screen.
    h.Window->View.CurrentSector = 40;
    h.settle();
    run(h, "actFormatFORTH");
    QVERIFY(!forth->isHidden());
    const QString target = h.Dir.filePath(QStringLiteral("screen.rtf"));
    h.Dialogs.Files.push_back(target);
    h.Window->action("actSaveAs")->trigger();
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY2(rtf.contains("SECTORWISE DEMONSTRATION SCREEN"), rtf.left(400).constData());
    // Save As has to follow the view in front: the file's text is still known to the page but must
    // not end up in the screen's file.
    QVERIFY(!rtf.contains("FORTH KERNEL PLACEHOLDER"));
}

void FormattedPageTest::changesTheFontOfASelection() {
    TWindowHarness h;
    openDemoAndDisplay(h, kHello);
    run(h, "actFormatBASIC");
    auto* view = h.find<QTextEdit>("memFormatted");
    // Without a selection there is nothing to apply a font to, so the action is disabled.
    QVERIFY(!h.Window->action("actFormatFont")->isEnabled());
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection of characters 0 to 2 takes effect once the
    // cursor is handed back to the view.
    view->setTextCursor(cursor);
    h.settle();
    QFont chosen(QStringLiteral("DejaVu Sans"), 13);
    chosen.setBold(true);
    h.Dialogs.Fonts.push_back(chosen);
    run(h, "actFormatFont");
    QCOMPARE(formatAt(h, 0).font().pointSize(), 13);
    QCOMPARE(formatAt(h, 0).fontWeight(), QFont::Bold);
    // Character 5 lies outside the selection and must keep its weight.
    QVERIFY(formatAt(h, 5).fontWeight() != QFont::Bold);
}

QTEST_MAIN(FormattedPageTest)
// A program saved in the long form (INT/VAR 254) or the merge form (DIS/VAR 163) is a BASIC
// program to the window: Format BASIC lists it, as does the first rendering the collection
// opens with, and the text formatter is still offered for the merge form's records.
void FormattedPageTest::listsProgramsSavedInTheLongAndMergeForms() {
    using namespace sw::basic_token;
    const std::vector<demo::TBasicLine> lines = {{10, {kPrint, kQuoted, 2, 'H', 'I'}},
                                                 {20, {kGoto, kLineNumber, 0x00, 0x0A}}};
    TWindowHarness h;
    h.openImage(
        h.write(QStringLiteral("FORMS.dsk"), demo::DisketteBuilder("FORMS")
                                                 .addFile("LONG", demo::LongFormProgram(lines))
                                                 .addFile("MERGE", demo::MergeFormProgram(lines))
                                                 .image()));
    for (const int row : {0, 1}) {
        h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(row, 0));
        h.Window->action("actDisplayFile")->trigger();
        h.settle();
        QVERIFY(h.Window->CurrentFile.BasicFlag);
        QCOMPARE(h.Window->action("actFormatDV80")->isEnabled(), row == 1);
        run(h, "actFormatBASIC");
        QCOMPARE(viewLines(h),
                 (QStringList{QStringLiteral("10 PRINT \"HI\""), QStringLiteral("20 GOTO   10")}));
        QVERIFY(h.Window->action("actNarrowList")->isEnabled());
    }
}

#include "formatted_page_test.moc"
