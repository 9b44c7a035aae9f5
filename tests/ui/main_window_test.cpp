#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "app/app_info.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "edit/writable_diskette.h"
#include "support/pc99_writer.h"
#include "support/window_harness.h"
#include "ui/edge/dialogs.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/card_page.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/sector_grid_model.h"
#include "ui/widgets/text_table_model.h"
#include "ui/widgets/used_sector_map.h"
#include "ui/widgets/widgets.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// The files hold one short record because these tests care about names, row order and counts, not
// content. Files keep the order of the list, and an empty list gives a formatted diskette without
// files.
std::vector<std::uint8_t> disketteWithFiles(const QStringList& names, int sectors = 360) {
    demo::DisketteBuilder builder("FILES", sectors);
    for (const QString& name : names) {
        builder.addFile(name.toStdString(), sw::FixedRecordsFile({"X"}, 80, false));
    }
    return builder.image();
}

// The five cells every catalog shows (the window adds the files' figures after them).
QStringList catalogRow(const sw::ui::TTextTableModel* catalog, int row) {
    // Cells are returned untrimmed, so expected rows must include the padding, as in "HELLO     "
    // or "34,0 ".
    QStringList cells;
    for (int c = 0; c < sw::TCatalogRow::kCellCount; ++c) {
        cells << catalog->cell(row, c);
    }
    return cells;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheLayoutAtStart();
    void opensAnImageThroughTheOpenDialog();
    void reportsEachStageOfTheDisplayInOrder();
    void detectsForthDiskettes_data();
    void detectsForthDiskettes();
    void aFileWithoutTheMarkShowsTheEmptyDiskette();
    void anUnreadableFileShowsOneErrorAndKeepsRunning();
    void enablesActionsByTheRules();
    void appliesTheEnablingRulesToEachState_data();
    void appliesTheEnablingRulesToEachState();
    void hidesAndShowsPanes();
    void stepsThroughSectorsWithinTheDiskette();
    void stepsByScreensOnAForthDiskette();
    void goesToATypedSector_data();
    void goesToATypedSector();
    void clicksOnBytesFillTheByteFields_data();
    void clicksOnBytesFillTheByteFields();
    void paintsEachSectorByWhatOwnsIt();
    void keepsTheFreeCountsRoom();
    void keepsSettingsBetweenRuns();
    void keepsSettingsAndRecentFilesWithoutACleanQuit();
    void readsStoredBooleansInEveryForm_data();
    void readsStoredBooleansInEveryForm();
    void ctrlOOpensTheImageDialog();
    void cyclesTheInformationLabel();
    void tellemWithoutDisplayKeepsTheMessage();
    void coreTextsReachTheLabelWithoutListeners();
    void showsLongHintsInTheStatusLine();
    void formatsTheBuildLine();
    void opensTheHelpFile();
    void opensAFileDroppedOnTheWindow();
    void saysWhichContainerADisketteCameFrom();
    void opensAFileDoubleClickedInTheBrowser();
    void showsTheSharedFixtureImagesAsExpected();
    void aFileThatIsNoDisketteNeverWidensTheWindow();
    void windowsFiltersMatchEveryFileAtTheQtEdge_data();
    void windowsFiltersMatchEveryFileAtTheQtEdge();
    void theDirectoryTreeFollowsTheKeyboard();
    void theTreeShowsTheBrowsersFolder();
    void aNamedPipeIsRefusedWithOneMessage();
    void gridsFitEveryFontSize();
    void usesTheGeneralFontOfTheDesktopWithoutTahoma();
    void listsTheRootAndNoPseudoFileSystems();
    void theKeyboardReachesEveryControl();
    void theCaptionNamesTheOpenFile();
    void keepsTheWindowOnTheScreen_data();
    void keepsTheWindowOnTheScreen();
    void restoresAPlaceOffTheScreenOntoIt();
    void picksAFixedFontTheFontBoxOffers();
};

void MainWindowTest::showsTheLayoutAtStart() {
    TWindowHarness h;
    QCOMPARE(h.Window->windowTitle(), QStringLiteral("The Quil&Co Sectorwise"));
    auto* pages = h.find<QTabWidget>("pagesTI");
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i) {
        captions << pages->tabText(i);
    }
    QCOMPARE(captions,
             (QStringList{"Image", "Sector", "Formatted", "File", "CF7 volumes", "Collection"}));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabImage"));
    QCOMPARE(h.text("lblMessage"), h.Window->BuildString);
    QCOMPARE(h.text("lblMessageRed"), QString());
    QCOMPARE(h.text("edDiskName"), QStringLiteral("NO TI DISK"));
    QVERIFY(h.text("lblBuild").startsWith(QStringLiteral("Version: ")));
    auto* catalog = h.find<QTableView>("lbCatalog");
    QCOMPARE(catalog->model()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("cluster(s)"));
    QVERIFY(catalog->columnWidth(0) >= 100 && catalog->columnWidth(4) >= 125);
    auto* grid = h.Window->sectorGrid();
    QCOMPARE(grid->cell(1, 0), QStringLiteral("00"));
    QCOMPARE(grid->cell(16, 0), QStringLiteral("07"));
    QCOMPARE(grid->cell(0, 1), QStringLiteral("0000"));
    QCOMPARE(grid->cell(0, 64), QStringLiteral("01F8"));
    QCOMPARE(h.Window->action("actTIImageOpen")->text(), QStringLiteral("&Open..."));
    QCOMPARE(h.Window->action("actTIImageOpen")->property("hint").toString(),
             QStringLiteral("Open|Opens an existing diskette image file"));
    QCOMPARE(h.Window->action("actFormatAllVols")->text(),
             QStringLiteral("Format &All CF Volumes"));
}

void MainWindowTest::opensAnImageThroughTheOpenDialog() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage());
    const QString started = h.Window->browserDirectory();
    h.openImage(image);

    const auto* open = h.Dialogs.last(QStringLiteral("open"));
    QVERIFY(open != nullptr);
    QCOMPARE(open->Filter, sw::ui::kOpenImageFilter);
    QCOMPARE(open->Folder, started);
    // The browser, and with it the next dialog, goes where the file was chosen.
    QCOMPARE(h.Window->browserDirectory(), QFileInfo(image).absolutePath());
    h.openImage(image);
    QCOMPARE(h.Dialogs.last(QStringLiteral("open"))->Folder, QFileInfo(image).absolutePath());
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
    QCOMPARE(h.text("edSectorCount"), QStringLiteral("360"));
    QCOMPARE(h.text("edSectorsPerTrack"), QStringLiteral("9"));
    QCOMPARE(h.text("edTracksPerSide"), QStringLiteral("40"));
    QCOMPARE(h.text("edSides"), QStringLiteral("1"));
    QCOMPARE(h.text("edDensity"), QStringLiteral("1"));
    QCOMPARE(h.text("edUsed"), QStringLiteral("11"));
    QVERIFY(!h.find<QCheckBox>("ckProtected")->isChecked());
    QVERIFY(!h.find<QCheckBox>("ckFORTHDisk")->isChecked());
    auto* catalog = h.Window->catalog();
    QCOMPARE(catalog->rowCount(), 6);
    QCOMPARE(catalogRow(catalog, 0), (QStringList{"HELLO     ", "1", "IMAGE U", "34,0 ", "2"}));
    QCOMPARE(catalogRow(catalog, 1),
             (QStringList{"LETTER    ", "3", "DV 80 U", "35,0 37,2 ", "3"}));
    auto* list = h.find<QTableView>("lbCatalog");
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(list->selectionModel()->isRowSelected(0));
    QVERIFY(list->hasFocus());
    // Every cell fits its column, whatever the font.
    for (int c = 0; c < catalog->columnCount(); ++c) {
        QVERIFY(list->fontMetrics().horizontalAdvance(catalog->cell(1, c)) < list->columnWidth(c));
    }
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("TI Diskette Image in Memory"));
    QCOMPARE(h.Window->sectorGrid()->cell(1, 1), QStringLiteral("44"));
    QCOMPARE(h.Window->sectorGrid()->cell(9, 1), QStringLiteral("D"));
    QCOMPARE(h.text("edSectorNumHex"), QStringLiteral("00"));
    QVERIFY(h.Window->action("actDisplayFile")->isEnabled());
}

void MainWindowTest::reportsEachStageOfTheDisplayInOrder() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("two.dsk"), disketteWithFiles({"A", "B"}));
    // Starting the window gives messages too, so the record is emptied to leave those of the
    // loading alone.
    h.Told.clear();
    h.openImage(image);
    // Earlier contents are cleared before the image is opened, and the empty text ends the opening
    // stage. Listeners rely on the exact order, so the whole list is compared and one message too
    // many fails as well.
    QStringList expected = {"Stage One",           "Clearing File Info",   "Clearing Disk Display",
                            "Clearing Disk Array", "Opening Image.......", ""};
    for (int n = 0; n < 360; ++n) {
        expected << QStringLiteral("Reading Sector %1").arg(n);
    }
    // A message for a descriptor entry gives its index from 0 and the number of files found so
    // far, which is one more.
    expected << "FDR array entry 0 (1 files)"
             << "FDR array entry 1 (2 files)"
             << "   Building catalog..."
             << "360 sectors - 2 files" << image << "TI Diskette Image in Memory";
    QCOMPARE(h.Told, expected);
}

void MainWindowTest::detectsForthDiskettes_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("forth");
    // A diskette counts as a FORTH one when its third catalog row is SYS-SCRNS, whatever the other
    // names are and whether or not more rows follow.
    QTest::newRow("third row") << QStringList{"FBLOCKS", "HELP", "SYS-SCRNS", "ZED"} << true;
    QTest::newRow("third and last row") << QStringList{"A", "B", "SYS-SCRNS"} << true;
    QTest::newRow("first row") << QStringList{"SYS-SCRNS", "B", "C"} << false;
    QTest::newRow("second row") << QStringList{"A", "SYS-SCRNS", "C"} << false;
    // With two files there is no third row to look at, and the detection must cope with that.
    QTest::newRow("two rows") << QStringList{"A", "SYS-SCRNS"} << false;
    // The name is one letter short: the whole name has to match, not a part of it.
    QTest::newRow("other name") << QStringList{"A", "B", "SYS-SCRN"} << false;
}

void MainWindowTest::detectsForthDiskettes() {
    QFETCH(QStringList, files);
    QFETCH(bool, forth);
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("forth.dsk"), disketteWithFiles(files)));
    QCOMPARE(h.Window->FORTHDiskFlag, forth);
    // The flag steers stepping and enabling while the box shows it to the user, so both are
    // checked.
    QCOMPARE(h.find<QCheckBox>("ckFORTHDisk")->isChecked(), forth);
}

void MainWindowTest::aFileWithoutTheMarkShowsTheEmptyDiskette() {
    TWindowHarness h;
    // A real diskette is opened first, so that a name, count or catalog row left over from it
    // would show up below.
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    h.openImage(h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>(600, 'x')));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("NO TI DISK"));
    QCOMPARE(h.text("edSectorCount"), QStringLiteral("0"));
    QCOMPARE(h.Window->catalog()->rowCount(), 0);
    QVERIFY(!h.find<QTableView>("lbCatalog")->currentIndex().isValid());
    // A readable file that is no diskette is reported in the message line with its bare name.
    // Error dialogs are for files that cannot be read.
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("notes.txt is not a TI diskette image"));
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 0);
    QVERIFY(!h.Window->action("actDisplayFile")->isEnabled());
}

void MainWindowTest::anUnreadableFileShowsOneErrorAndKeepsRunning() {
    TWindowHarness h;
    // The two paths fail in different ways: one does not exist, the other is a folder.
    for (const QString& path : {h.Dir.filePath(QStringLiteral("missing.dsk")), h.Dir.path()}) {
        h.Dialogs.Calls.clear();
        h.openImage(path);
        QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 1);
        const QString message = h.Dialogs.last(QStringLiteral("error"))->Text;
        QVERIFY2(message.startsWith(path + QStringLiteral(": ")), qPrintable(message));
        // There must be text after the path, the colon and the blank, so the message says why the
        // file could not be read.
        QVERIFY(message.size() > path.size() + 2);
        // The busy cursor has to be taken back when loading fails, or the program would look as if
        // it were still working.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    // Opening a good image afterwards shows that the failures left the window usable.
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
}

void MainWindowTest::enablesActionsByTheRules() {
    TWindowHarness h;
    // The enabling rules are run by hand, so the checks do not depend on when the event loop gets
    // round to them.
    h.Window->actionMainUpdate();
    for (const char* name :
         {"actFormatCompanion", "actFormatDV80", "actFormatBASIC", "actFormatFORTH",
          "actNarrowList", "actDisplayFile", "actExtractFile", "actFormatFont", "actCFtoPC",
          "actPCtoCF", "actFormatCFVol", "actFormatAllVols", "actCSVReport"}) {
        QVERIFY2(!h.Window->action(name)->isEnabled(), name);
    }
    // These actions need no diskette, so they are enabled in a window with nothing loaded.
    for (const char* name : {"actTIImageOpen", "actTIFileOpen", "actSaveAs", "actExit", "actPrint",
                             "actAbout", "actGotoTISector", "actGotoCFVolume", "HelpContents"}) {
        QVERIFY2(h.Window->action(name)->isEnabled(), name);
    }
    // The grid font controls are off while the Image page is in front; hidesAndShowsPanes shows
    // them coming on with the volumes page.
    QVERIFY(!h.find<QFontComboBox>("cbFonts")->isEnabled());
    QVERIFY(!h.find<QSpinBox>("spinFontSize")->isEnabled());

    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    QVERIFY(h.Window->action("actDisplayFile")->isEnabled());
    QVERIFY2(!h.Window->action("actFormatFORTH")->isEnabled(), "not a FORTH diskette");
}

// Each row brings the window into a state and lists the rule-governed actions that must be
// enabled there; every other rule-governed action must be disabled.
void MainWindowTest::appliesTheEnablingRulesToEachState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("nothing loaded") << "empty" << QStringList{};
    // The first row is selected once a diskette opens: it extracts.
    QTest::newRow("diskette loaded") << "disk" << QStringList{"actDisplayFile", "actExtractFile"};
    QTest::newRow("BASIC program shown")
        << "program" << QStringList{"actDisplayFile", "actExtractFile", "actFormatBASIC"};
    QTest::newRow("DIS/VAR 80 shown")
        << "dv80" << QStringList{"actDisplayFile", "actExtractFile", "actFormatDV80"};
    QTest::newRow("INT/VAR 254 shown")
        << "iv254" << QStringList{"actDisplayFile", "actExtractFile"};
    QTest::newRow("Companion document shown")
        << "companion" << QStringList{"actDisplayFile", "actExtractFile", "actFormatCompanion"};
    QTest::newRow("TIFILES file opened") << "standalone" << QStringList{"actFormatDV80"};
    QTest::newRow("FORTH diskette, sector 0")
        << "forth0" << QStringList{"actDisplayFile", "actExtractFile", "actFormatFORTH"};
    QTest::newRow("FORTH diskette, sector 2")
        << "forth2" << QStringList{"actDisplayFile", "actExtractFile"};
    QTest::newRow("volume list focused") << "volumes"
                                         << QStringList{"actCFtoPC", "actPCtoCF", "actFormatCFVol",
                                                        "actFormatAllVols", "actCSVReport"};
}

void MainWindowTest::appliesTheEnablingRulesToEachState() {
    QFETCH(QString, state);
    QFETCH(QStringList, enabled);
    TWindowHarness h;
    // A catalog row is selected and then displayed by the action, the same path a user takes with
    // the menu.
    auto display = [&h](int row) {
        h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(row, 0));
        h.Window->action("actDisplayFile")->trigger();
        h.settle();
    };
    if (state == "disk" || state == "program" || state == "dv80" || state == "iv254") {
        h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
        // HELLO, LETTER and SCORES are rows 0, 1 and 5 of the demo diskette. The state "disk" is
        // missing here, so the diskette is loaded and nothing is displayed.
        const QMap<QString, int> rows{{"program", 0}, {"dv80", 1}, {"iv254", 5}};
        if (rows.contains(state)) {
            display(rows[state]);
        }
    } else if (state == "companion") {
        // One record whose first byte is a field length one below the record length.
        h.openImage(h.write(QStringLiteral("doc.dsk"),
                            demo::DisketteBuilder("DOCS")
                                .addFile("DOC", sw::VariableRecordsFile(
                                                    {demo::InternalField("A LETTER")}, 254, true))
                                .image()));
        display(0);
    } else if (state == "standalone") {
        h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
        display(1);
        const QString file = h.Dir.filePath(QStringLiteral("letter.tfi"));
        // The demo file is extracted to make a TIFILES file, which is then opened by path without
        // a second dialog. The queued name answers the extraction.
        h.Dialogs.Files.push_back(file);
        h.Window->action("actExtractFile")->trigger();
        h.Window->actTIFileOpenAccept(file);
    } else if (state.startsWith("forth")) {
        h.openImage(
            h.write(QStringLiteral("forth.dsk"), disketteWithFiles({"A", "B", "SYS-SCRNS"})));
        if (state == "forth2") {
            // The Goto dialog takes the typed text from this queue, and the handler is called
            // directly instead of through the menu.
            h.Dialogs.Inputs.push_back(QStringLiteral("2"));
            h.Window->actGotoTISectorExecute();
        }
    } else if (state == "volumes") {
        // The page has to be in front before its list can hold the focus.
        h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.find<QWidget>("tabCF7"));
        h.find<QTableView>("lbVolumes")->setFocus();
    }
    h.settle();
    h.Window->actionMainUpdate();
    for (const char* name :
         {"actFormatCompanion", "actFormatDV80", "actFormatBASIC", "actFormatFORTH",
          "actNarrowList", "actDisplayFile", "actExtractFile", "actFormatFont", "actCFtoPC",
          "actPCtoCF", "actFormatCFVol", "actFormatAllVols", "actCSVReport"}) {
        // Comparing with contains() checks both directions: a listed action must be on and an
        // unlisted one must be off.
        QCOMPARE(h.Window->action(name)->isEnabled(), enabled.contains(QLatin1String(name)));
    }
}

void MainWindowTest::hidesAndShowsPanes() {
    TWindowHarness h;
    auto* pages = h.find<QTabWidget>("pagesTI");
    auto* bottom = h.find<QWidget>("pnlBottom");
    auto* fonts = h.find<QFontComboBox>("cbFonts");
    pages->setCurrentWidget(h.find<QWidget>("tabCF7"));
    h.settle();
    // The bottom pane gives way on the volumes page, and the grid font box comes on with the same
    // change.
    QVERIFY(!bottom->isVisible());
    QVERIFY(fonts->isEnabled());
    pages->setCurrentWidget(h.find<QWidget>("tabImage"));
    h.settle();
    QVERIFY(bottom->isVisible());
    QVERIFY(!fonts->isEnabled());

    auto* browser = h.find<QWidget>("pnlTopRight");
    // The width is taken after the return to the Image page, so the gain measured below comes from
    // hiding the browser alone.
    const int pagesWidth = pages->width();
    h.find<QCheckBox>("ckShowDirTree")->setChecked(false);
    h.settle();
    QVERIFY(!browser->isVisible());
    QVERIFY(pages->width() > pagesWidth);
}

void MainWindowTest::stepsThroughSectorsWithinTheDiskette() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    h.Window->spinSectorDownClick();
    // A step down from sector 0 is refused without wrapping to the end of the diskette.
    QCOMPARE(h.Window->View.CurrentSector, 0);
    h.Window->spinSectorUpClick();
    QCOMPARE(h.Window->View.CurrentSector, 1);
    QCOMPARE(h.text("edSectorNumHex"), QStringLiteral("01"));
    // Going to 358 leaves one step to the last sector, 359, which is 167 in hexadecimal. The step
    // after that is refused.
    h.Dialogs.Inputs.push_back(QStringLiteral("358"));
    h.Window->actGotoTISectorExecute();
    h.Window->spinSectorUpClick();
    QCOMPARE(h.Window->View.CurrentSector, 359);
    QCOMPARE(h.text("edSectorNumHex"), QStringLiteral("167"));
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("359"));
    h.Window->spinSectorUpClick();
    QCOMPARE(h.Window->View.CurrentSector, 359);

    // A hexadecimal field the user typed nonsense into: one error naming the text, no move.
    h.find<QLineEdit>("edSectorNumHex")->setText(QStringLiteral("zz"));
    // The button is clicked here instead of calling the handler, so the connection between the two
    // is covered and the error has to be caught on that path.
    h.find<QToolButton>("spinSectorUp")->click();
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 1);
    QVERIFY(h.Dialogs.last(QStringLiteral("error"))->Text.contains(QStringLiteral("'zz'")));
    QCOMPARE(h.Window->View.CurrentSector, 359);
}

void MainWindowTest::stepsByScreensOnAForthDiskette() {
    TWindowHarness h;
    // Ninety sectors are no multiple of four, which puts the end of the diskette inside a screen
    // and tests the limit there.
    h.openImage(
        h.write(QStringLiteral("forth.dsk"), disketteWithFiles({"A", "B", "SYS-SCRNS"}, 90)));
    QVERIFY(h.Window->FORTHDiskFlag);
    QList<int> stops;
    for (int i = 0; i < 30; ++i) {
        h.Window->spinSectorUpClick();
        // The enabled state follows the sector when the rules are run, so they are run again after
        // the step.
        h.Window->actionMainUpdate();
        QVERIFY(h.Window->action("actFormatFORTH")->isEnabled());
        stops << h.Window->View.CurrentSector;
    }
    QCOMPARE(stops.mid(0, 3), (QList<int>{4, 8, 12}));
    // 88 is the last screen that fits in sectors 0..89: a step past it is refused.
    QCOMPARE(stops.last(), 88);
    h.Window->spinSectorDownClick();
    QCOMPARE(h.Window->View.CurrentSector, 84);
}

void MainWindowTest::goesToATypedSector_data() {
    QTest::addColumn<int>("sectors");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("decimalField");
    QTest::addColumn<QString>("hexField");
    QTest::newRow("last sector") << 360 << "359" << 359 << "359"
                                 << "167";
    QTest::newRow("one too far") << 360 << "360" << 0 << "360"
                                 << "00";
    QTest::newRow("negative") << 360 << "-1" << 0 << "-1"
                              << "00";
    QTest::newRow("sector 255") << 360 << "255" << 255 << "255"
                                << "FF";
    QTest::newRow("sector 256") << 360 << "256" << 256 << "256"
                                << "100";
    // Cancel gives back the preset, the sector shown: nothing moves.
    QTest::newRow("cancel stays") << 720 << "" << 0 << "0"
                                  << "00";
}

void MainWindowTest::goesToATypedSector() {
    QFETCH(int, sectors);
    QFETCH(QString, typed);
    QFETCH(int, shown);
    QFETCH(QString, decimalField);
    QFETCH(QString, hexField);
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("disk.dsk"), disketteWithFiles({"A"}, sectors)));
    h.Dialogs.Inputs.push_back(typed);
    h.Window->action("actGotoTISector")->trigger();
    const auto* input = h.Dialogs.last(QStringLiteral("input"));
    QCOMPARE(input->Title, QStringLiteral("Go to Sector"));
    QCOMPARE(input->Text, QStringLiteral("Sector number (0 to %1):").arg(sectors - 1));
    QCOMPARE(input->Preset, QStringLiteral("0"));
    QCOMPARE(h.Window->View.CurrentSector, shown);
    QCOMPARE(h.text("edSectorNum"), decimalField);
    QCOMPARE(h.text("edSectorNumHex"), hexField);
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 0);
}

void MainWindowTest::clicksOnBytesFillTheByteFields_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("offsetHex");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("character");
    // Sector 0 of the demo diskette: "DEMODISK  ", 01 68, 09, "DSK", ...
    QTest::newRow("hex cell of D") << 1 << 1 << "00"
                                   << "0"
                                   << "68"
                                   << "D";
    QTest::newRow("character cell of D") << 9 << 1 << "00"
                                         << "0"
                                         << "68"
                                         << "D";
    // Row 2, column 4 is 8 + 3 = 11, or 0B. The byte is the low half of the sector count: 360 is
    // 0168, and 68 in hexadecimal is 104, the letter h.
    QTest::newRow("row 2 column 4") << 4 << 2 << "0B"
                                    << "11"
                                    << "104"
                                    << "h";
    QTest::newRow("row 2 column 12") << 12 << 2 << "0B"
                                     << "11"
                                     << "104"
                                     << "h";
    // Byte 16 + 3 = 19 holds 1, which has no printable form, so the field shows the Unicode
    // control picture for it.
    QTest::newRow("row 3 column 4") << 4 << 3 << "13"
                                    << "19"
                                    << "1" << QStringLiteral("\u2401");
    QTest::newRow("row 3 column 12") << 12 << 3 << "13"
                                     << "19"
                                     << "1" << QStringLiteral("\u2401");
    // Row 4, column 5 is 24 + 4 = 28. A zero byte must appear as a picture too, since a text field
    // would show nothing for it.
    QTest::newRow("zero byte, hex cell") << 5 << 4 << "1C"
                                         << "28"
                                         << "0" << QStringLiteral("\u2400");
    QTest::newRow("zero byte, character cell") << 13 << 4 << "1C"
                                               << "28"
                                               << "0" << QStringLiteral("\u2400");
}

void MainWindowTest::clicksOnBytesFillTheByteFields() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, offsetHex);
    QFETCH(QString, offset);
    QFETCH(QString, content);
    QFETCH(QString, character);
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    // index() takes the row first, so the arguments are in the opposite order from the grid's
    // cell().
    h.Window->gridSectorsClick(h.Window->sectorGrid()->index(row, column));
    QCOMPARE(h.text("edByteNumHex"), offsetHex);
    QCOMPARE(h.text("edByteNum"), offset);
    QCOMPARE(h.text("edContent"), content);
    QCOMPARE(h.text("edContentchar"), character);

    // Labels change nothing.
    h.Window->gridSectorsClick(h.Window->sectorGrid()->index(0, 3));
    h.Window->gridSectorsClick(h.Window->sectorGrid()->index(5, 0));
    QCOMPARE(h.text("edByteNumHex"), offsetHex);
}

// Each sector is painted by what owns it; damage the check finds has colours of its own.
void MainWindowTest::paintsEachSectorByWhatOwnsIt() {
    using sw::ui::TUsedSectorMap;
    TWindowHarness h;
    TUsedSectorMap* map = h.Window->usedSectorMap();
    // The map has no cells before a diskette is loaded.
    QCOMPARE(map->cells(), 0);
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    h.openImage(h.write(QStringLiteral("demo.dsk"), image));
    QCOMPARE(map->cells(), 360);
    QCOMPARE(map->cellPixels(), 6);  // 15 rows of 24 fill the room the page gives
    // The cells take 24 * 6 = 144 by 15 * 6 = 90 pixels, and the map adds 4 in either direction.
    QCOMPARE(map->size(), QSize(148, 94));
    // The samples lie on both sides of the borders: sectors 0 and 1 are the system's, 2 to 7 the
    // descriptors of the six files, and the data ends at 44 with 45 free.
    const struct {
        int Sector;
        QColor Colour;
    } cells[] = {{0, TUsedSectorMap::kSystem},     {1, TUsedSectorMap::kSystem},
                 {2, TUsedSectorMap::kDescriptor}, {7, TUsedSectorMap::kDescriptor},
                 {8, TUsedSectorMap::kFree},       {34, TUsedSectorMap::kData},
                 {44, TUsedSectorMap::kData},      {45, TUsedSectorMap::kFree}};
    for (const auto& cell : cells) {
        QCOMPARE(map->cellColor(cell.Sector), cell.Colour);
    }
    // cellColor() tells who owns a sector and knows nothing of the selection; the highlight
    // appears in the painted picture, so pixels are read as well.
    const QImage painted = map->grab().toImage();
    // The catalog starts on HELLO, whose sector 34 is marked; MEMO ends in sector 44.
    QCOMPARE(painted.pixelColor(map->cellRect(34).center()), TUsedSectorMap::kHighlight);
    QCOMPARE(painted.pixelColor(map->cellRect(44).center()), TUsedSectorMap::kData);
    QCOMPARE(painted.pixelColor(map->cellRect(45).center()), TUsedSectorMap::kFree);

    // A file's sector free in the bitmap, and a used sector nobody owns.
    image[sw::vib::kBitmap + 39 / 8] &= static_cast<std::uint8_t>(~(1 << (39 % 8)));
    image[sw::vib::kBitmap + 100 / 8] |= static_cast<std::uint8_t>(1 << (100 % 8));
    h.openImage(h.write(QStringLiteral("damaged.dsk"), image));
    // The two mistakes get different colours because they mean different things: a file's sector
    // that could be given away, and a sector that is taken but belongs to no file.
    QCOMPARE(map->cellColor(39), TUsedSectorMap::kNotMarked);
    QCOMPARE(map->cellColor(100), TUsedSectorMap::kLost);
    // The text names the owner and the sector's place within the file, and adds the mismatch with
    // the bitmap.
    QCOMPARE(map->cellText(39),
             QStringLiteral("sector 39: NAMES, 2nd of 3 sectors (free in the bitmap)"));

    // A diskette of one row gets the largest cells.
    h.openImage(h.write(QStringLiteral("tiny.dsk"), disketteWithFiles({}, 20)));
    QCOMPARE(map->cells(), 20);
    QCOMPARE(map->cellPixels(), TUsedSectorMap::kLargestCell);
}

// The free count keeps the size of the longest one whatever it shows (none before a diskette
// is shown): a label changing size lays the pages out again, which repaints the whole window
// each time a diskette is shown. It shows whole, in a larger font too.
void MainWindowTest::keepsTheFreeCountsRoom() {
    TWindowHarness h;
    auto* free = h.Window->findChild<QLabel*>(QStringLiteral("lblFree"));
    // The size is taken before anything is loaded, since the room must be reserved from the start.
    const QSize empty = free->size();
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    // Marking sector 100 as used changes the free count from that of the plain demo diskette.
    image[sw::vib::kBitmap + 100 / 8] |= static_cast<std::uint8_t>(1 << (100 % 8));
    h.openImage(h.write(QStringLiteral("demo.dsk"), image));
    // The expected number comes from the class that edits diskettes, so the label and the editing
    // code must count free sectors alike.
    QCOMPARE(free->text(),
             QStringLiteral("%1 sectors free").arg(sw::TWritableDiskette(image).freeSectors()));
    QCOMPARE(free->size(), empty);
    // Five digits are the widest count a 16-bit number can give.
    const QString longest = QStringLiteral("65535 sectors free");
    QVERIFY(free->width() >= free->fontMetrics().horizontalAdvance(longest));
    // Doubling the font shows that the reserved room is worked out again from the new font and is
    // not a fixed number of pixels.
    QFont larger = free->font();
    larger.setPointSize(larger.pointSize() * 2);
    free->setFont(larger);
    QVERIFY(free->width() >= free->fontMetrics().horizontalAdvance(longest));
}

// Settings and recent files are written soon after they change: a run that ends without
// closing its window (a crash, a kill) keeps them.
void MainWindowTest::keepsSettingsAndRecentFilesWithoutACleanQuit() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.openImage(image);
    h.find<QSpinBox>("spinFormatted")->setValue(11);
    h.settle();
    QTest::qWait(600);
    h.Window.reset();  // no close, so no save at quitting
    h.start();
    QCOMPARE(h.find<QSpinBox>("spinFormatted")->value(), 11);
    QStringList listed;
    for (QAction* entry : h.Window->findChild<QMenu*>(QStringLiteral("menuRecent"))->actions()) {
        listed << entry->property("path").toString();
    }
    QCOMPARE(listed, QStringList{image});
}

void MainWindowTest::keepsSettingsBetweenRuns() {
    TWindowHarness h;
    QVERIFY(h.find<QCheckBox>("ckShowDirTree")->isChecked());
    // These options are on in a first run, before there are stored settings.
    for (const char* option : {"ckTrueCount", "ckCFSector", "ckDisplayAfterWrite"}) {
        QVERIFY2(h.find<QCheckBox>(option)->isChecked(), option);
    }
    QCOMPARE(h.find<QSpinBox>("spinFormatted")->value(), 8);
    QCOMPARE(h.find<QSpinBox>("spinFontSize")->value(), 8);
    // The fonts a first run asks for, or the desktop's own where they are not installed;
    // whatever the machine has, the fixed font is one the font box offers.
    auto* fonts = h.find<QFontComboBox>("cbFonts");
    const QStringList offered = sw::ui::OfferedFamilies(fonts);
    QVERIFY(!offered.isEmpty());
    QVERIFY2(offered.contains(fonts->currentFont().family()),
             qPrintable(fonts->currentFont().family()));
    // The expected family goes through the same choice as the window's, because the fonts on the
    // test machine are not known in advance.
    QCOMPARE(fonts->currentFont().family(),
             sw::ui::ChooseFixedFamily(
                 offered, QStringLiteral("Andale Mono"),
                 QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()));

    // The values differ from the first-run ones checked above, so a restart that fell back to
    // those would be noticed.
    h.find<QSpinBox>("spinFormatted")->setValue(12);
    h.find<QCheckBox>("ckShowDirTree")->setChecked(false);
    h.find<QCheckBox>("ckCFSector")->setChecked(false);
    const QString folder = h.Dir.filePath(QStringLiteral("browse"));
    QDir().mkpath(folder);
    h.Window->setBrowserDirectory(folder);
    // Widgets are looked up afresh after the restart; pointers taken earlier must not be used from
    // here on.
    h.restart();

    QCOMPARE(h.find<QSpinBox>("spinFormatted")->value(), 12);
    QVERIFY(!h.find<QCheckBox>("ckShowDirTree")->isChecked());
    QVERIFY(!h.find<QWidget>("pnlTopRight")->isVisible());
    QVERIFY(!h.find<QCheckBox>("ckCFSector")->isChecked());
    // An option that was not touched must come back as it was.
    QVERIFY(h.find<QCheckBox>("ckTrueCount")->isChecked());
    QCOMPARE(h.Window->browserDirectory(), folder);

    // The file is opened directly to check the stored names and forms, which a round trip through
    // the window alone would not show.
    QSettings ini(h.Dir.filePath(QStringLiteral("config/QuilEmbarcadero.INI")),
                  QSettings::IniFormat);
    // Booleans are written as the words TRUE and FALSE; the reader accepts more spellings, as the
    // next test shows.
    QCOMPARE(ini.value(QStringLiteral("NewSectorDeck/frmMain.ckShowDirTree.Checked")).toString(),
             QStringLiteral("FALSE"));
    QCOMPARE(ini.value(QStringLiteral("NewSectorDeck/frmMain.spinFormatted.Value")).toInt(), 12);
    const QStringList stored = ini.allKeys();
    for (const char* control :
         {"cbFonts.FontName", "cbDrives.Drive", "lbDirs.Directory", "JvSplitter1.Top",
          "cbFormattedFont.FontName", "ckTrueCount.Checked", "ckDisplayAfterWrite.Checked",
          "frmMain.Width"}) {
        // filter() looks for the name anywhere in a key, so a size of 1 means the setting is
        // stored, and stored under a single key.
        QVERIFY2(stored.filter(QString::fromLatin1(control)).size() == 1, control);
    }
}

void MainWindowTest::readsStoredBooleansInEveryForm_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("value");
    // The fallback is the opposite of the expected value in these rows and the next ones, so a
    // reader that just returned its fallback would fail.
    for (const char* yes : {"TRUE", "true", "YES", "Y", "y"}) {
        QTest::newRow(yes) << yes << false << true;
    }
    for (const char* no : {"FALSE", "No", "N"}) {
        QTest::newRow(no) << no << true << false;
    }
    // Text that is neither yes nor no, and a missing value, both give the fallback. They are
    // tested with different fallbacks.
    QTest::newRow("unreadable keeps the layout's value") << "maybe" << true << true;
    QTest::newRow("missing keeps the layout's value") << "" << false << false;
}

void MainWindowTest::readsStoredBooleansInEveryForm() {
    QFETCH(QString, stored);
    QFETCH(bool, fallback);
    QFETCH(bool, value);
    QCOMPARE(sw::app::ReadIniBool(stored, fallback), value);
}

void MainWindowTest::ctrlOOpensTheImageDialog() {
    TWindowHarness h;
    QTest::keyClick(h.Window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(h.Dialogs.count(QStringLiteral("open")), 1);
    QCOMPARE(h.Dialogs.last(QStringLiteral("open"))->Filter, sw::ui::kOpenImageFilter);
}

void MainWindowTest::cyclesTheInformationLabel() {
    TWindowHarness h;
    auto* label = h.find<QLabel>("statMainVariable");
    const QString first = label->text();
    QVERIFY(first.startsWith(QStringLiteral("User: ")));
    QSet<QString> seen{first};
    // Ten clicks after the first text show ten more. Eleven different entries in the set mean that
    // no text is repeated or left out.
    for (int click = 1; click < 11; ++click) {
        QTest::mouseClick(label, Qt::LeftButton);
        seen.insert(label->text());
    }
    QCOMPARE(seen.size(), 11);
    QCOMPARE(label->text(), sw::app::kCopyright);
    // One more click after the last text wraps round to the first.
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), first);
}

void MainWindowTest::tellemWithoutDisplayKeepsTheMessage() {
    TWindowHarness h;
    h.Window->Tellem(true, QStringLiteral("first"));
    // A false first argument leaves the visible message alone; with true, even an empty text
    // replaces it and so clears the line.
    h.Window->Tellem(false, QStringLiteral("second"));
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("first"));
    h.Window->Tellem(true, QString());
    QCOMPARE(h.text("lblMessageRed"), QString());
}

// Without listeners, core texts go into the label as bytes and become text when read or
// painted; UTF-8 (a file name) still reads right.
void MainWindowTest::coreTextsReachTheLabelWithoutListeners() {
    TWindowHarness h;
    // With nothing connected to the signal, a text from the core can take the direct way into the
    // label that this test is about.
    QObject::disconnect(h.Window.get(), &sw::ui::TfrmMain::told, nullptr, nullptr);
    const sw::Tellem tellem = h.Window->CoreTellem();
    tellem("Reading Sector 17");
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("Reading Sector 17"));
    // C3 A9 is the UTF-8 form of one accented letter. The bytes must be decoded together, not
    // turned into two characters.
    tellem("caf\xC3\xA9.dsk");
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("caf\u00E9.dsk"));
    // Both ways of setting the label are mixed here: the later core text must win over the earlier
    // one, and the silent call must not disturb it.
    h.Window->Tellem(true, QStringLiteral("after"));
    tellem("x");
    h.Window->Tellem(false, QString());
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("x"));
}

void MainWindowTest::showsLongHintsInTheStatusLine() {
    TWindowHarness h;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(h.find<QWidget>("lbFiles"), &enter);
    QCOMPARE(h.text("lblMessage"), QStringLiteral("Select file to load"));
    QApplication::sendEvent(h.find<QToolButton>("btnGotoSector"), &enter);
    QCOMPARE(h.text("lblMessage"), QStringLiteral("Goto specific sector of TI diskette image"));
    QApplication::sendEvent(h.find<QWidget>("edDiskName"), &enter);
    QCOMPARE(h.text("lblMessage"),
             QStringLiteral("Type a new name and press Enter to label the diskette"));
    // A control without a hint shows the hint of the panel it stands in.
    QApplication::sendEvent(h.find<QWidget>("edSectorCount"), &enter);
    QCOMPARE(h.text("lblMessage"), QStringLiteral("Diskette image information"));
    QCOMPARE(sw::ui::LongHint(QStringLiteral("no bar")), QStringLiteral("no bar"));
    QCOMPARE(sw::ui::LongHint(QStringLiteral("a|b|c")), QStringLiteral("b|c"));
}

void MainWindowTest::formatsTheBuildLine() {
    // Hours run on a 12-hour clock without a leading zero while minutes keep theirs: 9:05 am, and
    // 17:30 becomes 5:30 pm.
    QCOMPARE(sw::app::FormatBuildDate(QDateTime(QDate(2019, 3, 4), QTime(9, 5))),
             QStringLiteral("Built Monday, March 4, 2019 at 9:05 am"));
    QCOMPARE(sw::app::FormatBuildDate(QDateTime(QDate(2026, 12, 15), QTime(17, 30))),
             QStringLiteral("Built Tuesday, December 15, 2026 at 5:30 pm"));
    // The build date is read from the program file, so a path that does not exist gives a fixed
    // sentence instead of a date.
    QCOMPARE(sw::app::MakeBuildString(QStringLiteral("/no/such/program")),
             QStringLiteral("cannot determine file Date"));
    // The blanks at both ends belong to the format.
    QCOMPARE(sw::app::FormatStatusDateTime(QDateTime(QDate(2019, 3, 4), QTime(21, 5))),
             QStringLiteral(" Monday March 4, 2019 9:05 pm "));
}

// The manual is found beside the program in the build tree, and in share/sectorwise/help/
// once installed with the program in bin/. (The help window itself: window_keyboard_test.)
void MainWindowTest::opensTheHelpFile() {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("help"));
    QFile beside(folder.filePath(QStringLiteral("help/index.html")));
    // An empty file is enough, since the search looks for the name and does not read the manual.
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    // The program file itself is not created here; its path just serves as the starting point of
    // the search.
    QCOMPARE(sw::app::HelpFilePath(folder.filePath(QStringLiteral("sectorwise"))),
             beside.fileName());

    // A second folder is used so that the manual beside the program in the first one cannot be
    // found by mistake.
    QTemporaryDir prefix;
    const QDir installed(prefix.path());
    installed.mkpath(QStringLiteral("bin"));
    installed.mkpath(QStringLiteral("share/sectorwise/help"));
    QFile shared(installed.filePath(QStringLiteral("share/sectorwise/help/index.html")));
    QVERIFY(shared.open(QIODevice::WriteOnly));
    shared.close();
    // The paths are compared as text, so the result must not contain a step such as bin/.. on its
    // way to share.
    QCOMPARE(sw::app::HelpFilePath(installed.filePath(QStringLiteral("bin/sectorwise"))),
             shared.fileName());
}

// A diskette decoded from a track dump says so on the Image page, with its damaged sectors; a
// sector dump opened after it says nothing.
void MainWindowTest::saysWhichContainerADisketteCameFrom() {
    TWindowHarness h;
    std::vector<std::uint8_t> tracks =
        sw::test::MakePC99(demo::DemoDisketteImage(), 40, 1, 9, true);
    tracks[3253 * 39 + 16 + 6] = 0;  // the first ID mark of the last track spoilt
    h.openImage(h.write(QStringLiteral("DEMO.pc99"), tracks));
    auto* label = h.find<QLabel>("lblContainer");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), QStringLiteral("PC99 FM track dump: sectors missing: 351"));
    QCOMPARE(h.Window->catalog()->rowCount(), 6);
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    QVERIFY(label->isHidden());
    // A sector dump over 1600 sectors says only its allocation unit; its map draws a cell per
    // unit.
    h.openImage(h.write(QStringLiteral("LARGE.dsk"),
                        demo::DisketteBuilder("LARGE", 2880, 18, 80, 2, 2).image()));
    QCOMPARE(label->text(), QStringLiteral("Allocation unit: 2 sectors"));
    QVERIFY(!label->isHidden());
    QCOMPARE(h.Window->usedSectorMap()->cells(), 1440);
}

void MainWindowTest::opensAFileDroppedOnTheWindow() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("dropped.TIDisk"), demo::DemoDisketteImage());
    QMimeData data;
    // A drop carries URLs, not paths, so the window has to turn the URL back into a local file
    // name.
    data.setUrls({QUrl::fromLocalFile(image)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.Window.get(), &enter);
    // A window that does not accept the entering drag is not offered the drop by Qt. The test
    // sends both events itself, so the acceptance is checked separately.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.Window.get(), &drop);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));

    // OpenImageFile() reports a missing file through the same single error dialog as the Open
    // action.
    h.Window->OpenImageFile(h.Dir.filePath(QStringLiteral("gone.dsk")));
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 1);
}

void MainWindowTest::opensAFileDoubleClickedInTheBrowser() {
    TWindowHarness h;
    // The files are written in reverse order, so the list checked below must have been sorted by
    // name. They exist before the folder is set, which is when the browser reads it.
    h.write(QStringLiteral("b.txt"), {1, 2, 3});
    h.write(QStringLiteral("a.TIDisk"), demo::DemoDisketteImage());
    h.Window->setBrowserDirectory(h.Dir.path());
    auto* files = h.find<QListWidget>("lbFiles");
    QStringList names;
    for (int i = 0; i < files->count(); ++i) {
        names << files->item(i)->text();
    }
    QCOMPARE(names, (QStringList{"a.TIDisk", "b.txt"}));
    files->setCurrentRow(0);
    // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and not
    // to the list.
    const QRect cell = files->visualItemRect(files->item(0));
    // A real double click starts with a single one, which selects the row, so that is sent first.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
}

// Every image other tools wrote shows the volume information and catalog rows expected of it.
void MainWindowTest::showsTheSharedFixtureImagesAsExpected() {
    // The folder comes from the build as a macro. Where it is absent the test is skipped rather
    // than failed.
    const QDir fixtures(QStringLiteral(SW_FIXTURES_DIR));
    if (!fixtures.exists()) {
        QSKIP("no shared fixtures");
    }
    // One window opens the images in turn, so a value left over from the image before would fail
    // the comparison.
    TWindowHarness h;
    int checked = 0;
    QDirIterator it(fixtures.path(), {QStringLiteral("*.expected.info")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString info = it.next();
        // An image and its expectations share a name: cutting the ending from the info file gives
        // the image, and another ending gives its catalog.
        const QString image = info.chopped(QStringLiteral(".expected.info").size());
        h.openImage(image);
        const QMap<QString, QString> values = sw::test::ReadExpectations(info);
        // Without this check an info file that could not be read would surface as a confusing
        // mismatch of the first field.
        QVERIFY(!values.isEmpty());
        QCOMPARE(h.text("edDiskName"), values[QStringLiteral("name")]);
        QCOMPARE(h.text("edSectorCount"), values[QStringLiteral("sectors")]);
        QCOMPARE(h.text("edSectorsPerTrack"), values[QStringLiteral("sectors per track")]);
        QCOMPARE(h.text("edTracksPerSide"), values[QStringLiteral("tracks per side")]);
        QCOMPARE(h.text("edSides"), values[QStringLiteral("sides")]);
        QCOMPARE(h.text("edDensity"), values[QStringLiteral("density")]);
        QCOMPARE(h.text("edUsed"), values[QStringLiteral("used")]);
        QCOMPARE(h.find<QCheckBox>("ckProtected")->isChecked(),
                 values[QStringLiteral("protected")] == "True");
        QFile rows(image + QStringLiteral(".expected.catalog.tsv"));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = rows.readAll().split('\n');
        const auto* catalog = h.Window->catalog();
        // The row count is compared first; the loop then takes as many lines as there are rows and
        // leaves the empty piece after the last line break alone.
        QCOMPARE(catalog->rowCount(), values[QStringLiteral("files")].toInt());
        for (int r = 0; r < catalog->rowCount(); ++r) {
            QCOMPARE(catalogRow(catalog, r).join(QLatin1Char('\t')), QString::fromLatin1(lines[r]));
        }
        QCOMPARE(h.text("lblMessageRed"), QStringLiteral("TI Diskette Image in Memory"));
        QVERIFY(!h.Window->FORTHDiskFlag);
        ++checked;
    }
    // Finding too few images must fail, or an empty fixtures folder would pass without a single
    // comparison.
    QVERIFY(checked >= 7);
}

// A file of x bytes claims 0x7878 sectors: its map would be 1370 pixels wide.
void MainWindowTest::aFileThatIsNoDisketteNeverWidensTheWindow() {
    TWindowHarness h;
    // Wide enough for the pages and the browser side by side, as on a usual screen (the
    // offscreen one is 800 pixels wide, where the pages scroll).
    h.Window->resize(1000, 600);
    h.settle();
    auto* page = h.find<QWidget>("tabImage");
    const int width = h.Window->width();
    const int leastWidth = h.Window->minimumSizeHint().width();
    const int leastPageWidth = page->minimumSizeHint().width();
    h.openImage(h.write(QStringLiteral("letters.txt"), std::vector<std::uint8_t>(5000, 'x')));
    // 0x7878 sectors claimed, but without the "DSK" mark the map draws no cell at all.
    QCOMPARE(h.Window->usedSectorMap()->cells(), 0);
    QVERIFY(page->minimumSizeHint().width() <= leastPageWidth + 40);
    QVERIFY(h.Window->minimumSizeHint().width() <= leastWidth + 40);
    QCOMPARE(h.Window->width(), width);
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    QCOMPARE(h.Window->width(), width);
    auto* browser = h.find<QWidget>("pnlTopRight");
    QVERIFY(browser->isVisible());
    QVERIFY(h.Window->rect().contains(
        QRect(browser->mapTo(h.Window.get(), QPoint(0, 0)), browser->size())));
    // A real diskette's map is shown whole.
    auto* map = h.Window->usedSectorMap();
    QVERIFY(map->visibleRegion().boundingRect().width() == map->width());
}

void MainWindowTest::windowsFiltersMatchEveryFileAtTheQtEdge_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("offered");
    const QString image = QStringLiteral(
        "WIN994A images|*.TIDisk;*.dsk;*.DSK|V9T9 images|*.V9|"
        "All Files|*.*");
    QTest::newRow("extracted file under all files") << image << "MY_FILE___" << true;
    QTest::newRow("image without extension") << image << "DISK1" << true;
    QTest::newRow("dsk") << image << "game.dsk" << true;
    QTest::newRow("DSK") << image << "GAME.DSK" << true;
    QTest::newRow("TIDisk") << image << "demo.TIDisk" << true;
    // The open dialog's own choices offer every container read, each by its name.
    for (const char* name : {"laro.hfe", "laro.pc99", "game.tdf", "disk.hd", "disk.chd",
                             "disks.zip", "demo.dsk.gz", "DEMO.TIDisk", "old.V9"}) {
        QTest::newRow(name) << sw::ui::kOpenImageFilter << name << true;
    }
    QTest::newRow("TI file under Files") << "Files|*.*"
                                         << "LETTER____" << true;
}

// Each choice of the converted filter is matched as Qt's dialogs match it: by its patterns.
void MainWindowTest::windowsFiltersMatchEveryFileAtTheQtEdge() {
    QFETCH(QString, filter);
    QFETCH(QString, fileName);
    QFETCH(bool, offered);
    const QStringList choices = sw::ui::QtFileFilter(filter).split(QStringLiteral(";;"));
    // The last choice must have become a single star for names without a dot to be offered.
    QCOMPARE(choices.last().endsWith(QStringLiteral("(*)")), true);
    // The patterns are taken from the brackets at the end of a choice, where Qt expects them.
    const QRegularExpression patterns(QStringLiteral("\\((.*)\\)$"));
    bool matched = false;
    for (const QString& choice : choices) {
        const QString list = patterns.match(choice).captured(1);
        matched =
            matched || QDir::match(list.split(QLatin1Char(' ')).join(QLatin1Char(';')), fileName);
    }
    QCOMPARE(matched, offered);
    // The image filter has three choices and the plain one has a single choice, so this part is
    // for the former. Among its rows, the names with a dot are the ones its first choice must
    // match.
    if (choices.size() == 3) {
        QVERIFY(choices.first().startsWith(QStringLiteral("WIN994A images (")));
        const QString first = patterns.match(choices.first()).captured(1);
        QCOMPARE(QDir::match(first.split(QLatin1Char(' ')).join(QLatin1Char(';')), fileName),
                 fileName.contains(QLatin1Char('.')));
    }
}

// Arrow keys in the tree choose a folder as a click does.
void MainWindowTest::theDirectoryTreeFollowsTheKeyboard() {
    TWindowHarness h;
    QDir root(h.Dir.path());
    for (const char* folder : {"alpha", "beta"}) {
        root.mkpath(QString::fromLatin1(folder));
        // %1 is used twice, so folder alpha gets alpha.dsk. The file list then shows by its one
        // entry which folder it belongs to.
        QFile file(root.filePath(QStringLiteral("%1/%1.dsk").arg(QLatin1String(folder))));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    h.Window->setBrowserDirectory(root.filePath(QStringLiteral("alpha")));
    auto* tree = h.find<QTreeView>("lbDirs");
    auto* files = h.find<QListWidget>("lbFiles");
    QCOMPARE(files->item(0)->text(), QStringLiteral("alpha.dsk"));
    tree->setFocus();
    // The tree reads folders in the background, so the test waits until both neighbours are there;
    // a key pressed earlier would have no row to move to.
    QTRY_VERIFY(tree->model()->rowCount(tree->currentIndex().parent()) >= 2);
    QTest::keyClick(tree, Qt::Key_Down);
    // The browser's folder may follow a moment after the key, so this comparison is retried until
    // it holds or times out.
    QTRY_COMPARE(h.Window->browserDirectory(), root.filePath(QStringLiteral("beta")));
    QCOMPARE(files->count(), 1);
    QCOMPARE(files->item(0)->text(), QStringLiteral("beta.dsk"));
    // An empty name stands for a cancelled dialog: the test wants to see the folder the dialog
    // starts in, not to open a file.
    h.Dialogs.Files.push_back(QString());
    h.Window->action("actTIImageOpen")->trigger();
    QCOMPARE(h.Dialogs.last(QStringLiteral("open"))->Folder, root.filePath(QStringLiteral("beta")));
}

// The tree fills in the background; once it has, it shows and selects the browser's folder.
void MainWindowTest::theTreeShowsTheBrowsersFolder() {
    TWindowHarness h;
    auto* tree = h.find<QTreeView>("lbDirs");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    // The folder of a first run, set before the window shows.
    QCOMPARE(h.Window->browserDirectory(), QDir::homePath());
    // The tree may not have read the folder yet, so the check waits for the current row to become
    // the right one.
    QTRY_COMPARE(model->filePath(tree->currentIndex()), QDir::homePath());
    // Being selected is not enough: the row must also have been scrolled into view.
    QTRY_VERIFY(tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())));

    // Three levels are created at once, so the tree has to open the folders above the wanted one
    // before it can show it.
    QDir(h.Dir.path()).mkpath(QStringLiteral("deep/er/still"));
    const QString folder = h.Dir.filePath(QStringLiteral("deep/er/still"));
    h.Window->setBrowserDirectory(folder);
    QTRY_COMPARE(model->filePath(tree->currentIndex()), folder);
    QTRY_VERIFY(tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())));
}

void MainWindowTest::aNamedPipeIsRefusedWithOneMessage() {
    TWindowHarness h;
    const QString pipe = h.Dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading waits until something writes to it, so the kind of file must be
    // found out before it is opened, or the window would hang.
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    h.openImage(pipe);
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 1);
    QCOMPARE(h.Dialogs.last(QStringLiteral("error"))->Text,
             pipe + QStringLiteral(": not a regular file (a named pipe)"));
    // The other two ways to open a file, the TI file dialog and OpenImageFile(), must refuse the
    // pipe too, with one message apiece: 1 + 2 = 3.
    h.Dialogs.Files.push_back(pipe);
    h.Window->action("actTIFileOpen")->trigger();
    h.Window->OpenImageFile(pipe);
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 3);
}

// At every size of the font box every cell shows its whole text: hexadecimal bytes, offsets,
// catalog rows and header bytes.
void MainWindowTest::gridsFitEveryFontSize() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    // The sizes are tried in rising order in one window, so columns have to be fitted again after
    // a change and not just once at the start.
    for (int size = 8; size <= 14; ++size) {
        h.find<QSpinBox>("spinFontSize")->setValue(size);
        h.settle();
        for (const char* name : {"gridSectors", "gridCFSectors", "lbCatalog", "gridHeader"}) {
            auto* view = h.find<QTableView>(name);
            const QFontMetrics metrics(view->font());
            QCOMPARE(view->font().pointSize(), size);
            // The margin is on both sides of the text, so it counts twice.
            const int margin = 2 * sw::ui::CellTextMargin(view);
            // Three rows suffice for the height and width checks; a grid with fewer rows is
            // checked as far as it goes.
            for (int row = 0; row < std::min(3, view->model()->rowCount()); ++row) {
                QVERIFY2(view->rowHeight(row) >= metrics.height(), name);
                for (int column = 0; column < view->model()->columnCount(); ++column) {
                    QString text = view->model()->index(row, column).data().toString();
                    if (text.isEmpty()) {
                        // Grids without data have empty cells. They are measured as if they held a
                        // wide two-digit byte, so the columns are ready before something is
                        // loaded.
                        text = QStringLiteral("DD");
                    }
                    QVERIFY2(view->columnWidth(column) >= metrics.horizontalAdvance(text) + margin,
                             qPrintable(QStringLiteral("%1 %2 pt column %3 '%4'")
                                            .arg(QLatin1String(name))
                                            .arg(size)
                                            .arg(column)
                                            .arg(text)));
                }
            }
        }
    }
}

void MainWindowTest::usesTheGeneralFontOfTheDesktopWithoutTahoma() {
    const QFont desktop(QStringLiteral("DejaVu Sans"), 10);
    // The first argument says whether Tahoma is installed, so both outcomes can be tested on a
    // machine with or without it.
    const QFont tahoma = sw::ui::ChooseGeneralFont(true, desktop);
    QCOMPARE(tahoma.family(), QStringLiteral("Tahoma"));
    QCOMPARE(tahoma.pointSize(), 8);
    // Without Tahoma the desktop font is taken over whole, with its own size of 10 instead of 8.
    QCOMPARE(sw::ui::ChooseGeneralFont(false, desktop), desktop);
    TWindowHarness h;
    QCOMPARE(h.Window->font(), sw::ui::GeneralFont());
    // This label is checked for the family alone, so it may differ from the window's font in other
    // ways.
    QCOMPARE(h.find<QLabel>("lblTIFileType")->font().family(), sw::ui::GeneralFont().family());
}

void MainWindowTest::listsTheRootAndNoPseudoFileSystems() {
    using sw::ui::TMountedVolume;
    // The kind of file system does not settle the matter alone: tmpfs is listed at /tmp but not
    // below /run or /dev, and the root stays although it is an overlay. The order of the mounts is
    // kept.
    const QStringList roots = sw::ui::BrowserDriveRoots(
        {TMountedVolume{"/", "overlay", true}, TMountedVolume{"/proc", "proc", true},
         TMountedVolume{"/run", "tmpfs", true}, TMountedVolume{"/run/user/1000", "tmpfs", true},
         TMountedVolume{"/dev/shm", "tmpfs", true}, TMountedVolume{"/tmp", "tmpfs", true},
         TMountedVolume{"/home", "ext4", true}, TMountedVolume{"/media/usb", "vfat", true},
         TMountedVolume{"/etc/hosts", "ext4", false},
         TMountedVolume{"/snap/core/1", "squashfs", true},
         TMountedVolume{"/sys/fs/cgroup", "cgroup2", true}});
    QCOMPARE(roots, (QStringList{"/", "/tmp", "/home", "/media/usb"}));
    // Even without a list of mounts the browser needs a place to start, so the root is offered.
    QCOMPARE(sw::ui::BrowserDriveRoots({}), QStringList{"/"});
    TWindowHarness h;
    QCOMPARE(h.find<QComboBox>("cbDrives")->itemData(0).toString(), QStringLiteral("/"));
}

// Tab leaves the catalog; Enter on a catalog row displays its file; the file list follows
// the arrow keys and Enter opens the file.
void MainWindowTest::theKeyboardReachesEveryControl() {
    TWindowHarness h;
    h.write(QStringLiteral("a.txt"), {1, 2, 3});
    h.write(QStringLiteral("b.TIDisk"), demo::DemoDisketteImage());
    h.Window->setBrowserDirectory(h.Dir.path());
    h.openImage(h.Dir.filePath(QStringLiteral("b.TIDisk")));
    auto* catalog = h.find<QTableView>("lbCatalog");
    // Opening an image puts the focus in the catalog, so the keys below act on it without a click.
    QVERIFY(catalog->hasFocus());
    QTest::keyClick(catalog, Qt::Key_Down);
    // Down moves from HELLO to LETTER, and Return displays that file as the action would.
    QTest::keyClick(catalog, Qt::Key_Return);
    h.settle();
    QCOMPARE(h.Window->CurrentFile.Name, std::string("LETTER    "));

    catalog->setFocus();
    // A table normally uses Tab to move between its cells, which would keep the keyboard inside
    // the catalog.
    QTest::keyClick(catalog, Qt::Key_Tab);
    QVERIFY(!catalog->hasFocus());

    auto* files = h.find<QListWidget>("lbFiles");
    files->setFocus();
    files->setCurrentRow(0);
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(files->currentItem()->text(), QStringLiteral("b.TIDisk"));
    // A diskette with one file is opened in between, so the six rows at the end can only come from
    // Return opening b.TIDisk again.
    h.openImage(h.write(QStringLiteral("c.dsk"), disketteWithFiles({"ONLY"})));
    QCOMPARE(h.Window->catalog()->rowCount(), 1);
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Return);
    h.settle();
    QCOMPARE(h.Window->catalog()->rowCount(), 6);
}

void MainWindowTest::theCaptionNamesTheOpenFile() {
    TWindowHarness h;
    const QString caption = QStringLiteral("The Quil&Co Sectorwise");
    QCOMPARE(h.Window->windowTitle(), caption);
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    QCOMPARE(h.Window->windowTitle(), QStringLiteral("DEMO.TIDisk - ") + caption);
    h.displayCatalogRow(1);
    const QString letter = h.Dir.filePath(QStringLiteral("letter.tfi"));
    h.Dialogs.Files.push_back(letter);
    h.Window->action("actExtractFile")->trigger();
    h.Dialogs.Files.push_back(letter);
    h.Window->action("actTIFileOpen")->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 0);
    QCOMPARE(h.Window->windowTitle(), QStringLiteral("letter.tfi - ") + caption);
    h.openImage(h.write(QStringLiteral("plain.txt"), std::vector<std::uint8_t>(600, 'x')));
    QCOMPARE(h.Window->windowTitle(), caption);
}

void MainWindowTest::keepsTheWindowOnTheScreen_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("on the screen") << QRect(100, 50, 922, 550) << QRect(100, 50, 922, 550);
    // The width is cut to the 1280 of the screen, which leaves 0 as the left edge. The height of
    // 600 fits, so the top moves up to 800 - 600 = 200.
    QTest::newRow("a monitor that is gone")
        << QRect(-99999, 50000, 999999, 600) << QRect(0, 200, 1280, 600);
    // The size is kept and the window moved left until it fits: 1280 - 922 = 358.
    QTest::newRow("past the right edge") << QRect(5000, 100, 922, 550) << QRect(358, 100, 922, 550);
    // A place without a usable size is dropped together with its position. The default size is
    // centred: (1280 - 922) / 2 = 179 and (800 - 550) / 2 = 125.
    QTest::newRow("no size") << QRect(40, 40, 0, 0) << QRect(179, 125, 922, 550);
    QTest::newRow("negative size") << QRect(40, 40, -5, 300) << QRect(179, 125, 922, 550);
}

void MainWindowTest::keepsTheWindowOnTheScreen() {
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    // The last argument is the size to fall back on when the stored one is not usable.
    QCOMPARE(sw::ui::ClampPlacement(stored, QRect(0, 0, 1280, 800), QSize(922, 550)), placed);
}

void MainWindowTest::restoresAPlaceOffTheScreenOntoIt() {
    QTemporaryDir dir;
    {
        // The settings object lives in a block of its own, so its values are written to the file
        // before the window reads it.
        QSettings ini(dir.filePath(QStringLiteral("config/QuilEmbarcadero.INI")),
                      QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("NewSectorDeck"));
        ini.setValue(QStringLiteral("frmMain.Left"), -99999);
        ini.setValue(QStringLiteral("frmMain.Top"), 50000);
        ini.setValue(QStringLiteral("frmMain.Width"), 999999);
        ini.setValue(QStringLiteral("frmMain.Height"), 600);
    }
    // The harness is given the prepared folder, so the window starts with these settings as if an
    // earlier run had left them.
    TWindowHarness h(QString(), dir.path());
    // The test screen may be narrower than the window can be; it is then as narrow as it can.
    const QRect available = h.Window->screen()->availableGeometry();
    const QRect placed = h.Window->geometry();
    // The stored place lies far to the left and below the screen, so this fails if it is used
    // unchanged.
    QVERIFY(available.contains(placed.topLeft()));
    QVERIFY(placed.width() <= std::max(available.width(), h.Window->minimumSizeHint().width()));
    QVERIFY(placed.height() <= available.height());
}

void MainWindowTest::picksAFixedFontTheFontBoxOffers() {
    const QStringList offered = {"DejaVu Sans Mono", "Liberation Mono"};
    // The wanted family is not offered but the desktop's is, so the desktop's wins although it is
    // not first in the list.
    QCOMPARE(sw::ui::ChooseFixedFamily(offered, "Andale Mono", "Liberation Mono"),
             QStringLiteral("Liberation Mono"));
    // A wanted family that is offered goes before the desktop's.
    QCOMPARE(sw::ui::ChooseFixedFamily(offered, "Liberation Mono", "DejaVu Sans Mono"),
             QStringLiteral("Liberation Mono"));
    // A desktop font the box does not count as fixed-pitch gives way to one it offers.
    QCOMPARE(sw::ui::ChooseFixedFamily(offered, "Andale Mono", "Noto Sans Mono"),
             QStringLiteral("DejaVu Sans Mono"));
    // With nothing offered there is no list to choose from, and the desktop's family is the last
    // resort.
    QCOMPARE(sw::ui::ChooseFixedFamily({}, "Andale Mono", "Noto Sans Mono"),
             QStringLiteral("Noto Sans Mono"));
}

// The macro's main() creates the QApplication that the windows and fonts need before a test runs.
// The .moc include belongs to the class declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
