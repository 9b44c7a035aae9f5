#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "model/ti_file.h"
#include "support/v9t9_writer.h"
#include "support/window_harness.h"
#include "ui/widgets/radio_group.h"
#include "ui/widgets/sector_grid_model.h"
#include "ui/widgets/text_table_model.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// Demo rows: 0 HELLO (program), 1 LETTER (DV80, runs 36 and 38-39), 2 NAMES (DF80),
// 3 NOTICE (DF80, protected), 4 SCORES (IV254).
enum DemoRow { kHello, kLetter, kMemo, kNames, kNotice, kScores };

// Making the row current comes before Told is cleared, so messages caused by the selection are
// dropped and Told holds just those of the display action afterwards.
void displayRow(TWindowHarness& h, int row) {
    h.find<QTableView>("lbCatalog")->setCurrentIndex(h.Window->catalog()->index(row, 0));
    h.Told.clear();
    h.Window->action("actDisplayFile")->trigger();
    h.settle();
}

void openDemoAndDisplay(TWindowHarness& h, int row) {
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    displayRow(h, row);
}

// Extracts the current file through the (scripted) save dialog to `name` in the harness's
// folder; yields the path.
QString extractAs(TWindowHarness& h, const QString& name) {
    const QString path = h.Dir.filePath(name);
    // The path has to be queued before the action runs, since the save dialog takes it from there.
    // The path is returned whether or not the save succeeded, which lets a test look for a file
    // that should be missing.
    h.Dialogs.Files.push_back(path);
    h.Window->action("actExtractFile")->trigger();
    return path;
}

// Reads eight header bytes as the page shows them in hexadecimal: column c of row r is byte r * 8
// + c. Row 1, column 1 is thus byte 9, the low byte of the sector count, and column 2 is byte 10,
// the status. A cell without an item reads as empty text.
QStringList headerRow(TWindowHarness& h, int row) {
    auto* grid = h.find<QTableWidget>("gridHeader");
    QStringList cells;
    for (int c = 0; c < 8; ++c) {
        cells << (grid->item(row, c) != nullptr ? grid->item(row, c)->text() : QString());
    }
    return cells;
}

// isVisible also asks the parents, so a widget on a tab that isn't in front counts as not shown.
// Use it after the file page has been brought up.
bool shown(TWindowHarness& h, const char* name) {
    return h.find<QWidget>(name)->isVisible();
}

QString choice(TWindowHarness& h, const char* group) {
    return h.find<sw::ui::TRadioGroup>(group)->itemText();
}

}  // namespace

// Each slot works on its own harness, so a loaded file, a check box or a queued answer can't carry
// over. The slot ending in _data feeds the slot of the same name, which runs once for each of its
// rows.
class FilePageTest : public QObject {
    Q_OBJECT

private slots:
    void asksForASelection();
    void displaysAProgramImage();
    void gathersAFragmentedDisplayFile();
    void showsFixedAndInternalFiles_data();
    void showsFixedAndInternalFiles();
    void pagesThroughTheFileSectors();
    void contentBoxesFlipTheirFlags();
    void showingAnotherDisketteClearsCheckedFlags();
    void extractsAndReopensTheSameFile();
    void cancellingTheSaveChangesNothing();
    void aFailedSaveShowsOneErrorAndLeavesNothing();
    void opensAPlainFileAsNotATIFile();
    void refusesAHeaderCutShort();
    void namesThePCFileInUpperCase();
    void showsAFileWithoutDataSectors();
    void opensEveryFixtureTIFilesFile();
    void extractsNothingWithoutASelectedRow();
    void theSaveDialogNamesTheFileAndItsDiskette();
    void aTIFilesFileGivenFromOutsideOpensAsATIFile();
    void aV9t9FileOpensWithItsHeaderFields();
};

void FilePageTest::asksForASelection() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage()));
    // Opening a diskette can leave a row selected, so the selection is taken away explicitly
    // before the action runs.
    h.find<QTableView>("lbCatalog")->setCurrentIndex(QModelIndex());
    h.Window->action("actDisplayFile")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 1);
    QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
             QStringLiteral("Please Select a File."));
    QCOMPARE(h.text("lblTIFileName"), QStringLiteral("NO TI FILE"));
    QVERIFY(!h.Window->CurrentFile.SectorsRead);
}

void FilePageTest::displaysAProgramImage() {
    TWindowHarness h;
    openDemoAndDisplay(h, kHello);
    QCOMPARE(h.Told, (QStringList{"", "Reading Sector 34 into File Sector 0", "Read 1 Sectors"}));
    QCOMPARE(h.find<QTabWidget>("pagesTI")->currentWidget()->objectName(),
             QStringLiteral("tabFile"));
    QCOMPARE(h.text("lblTIFileName"), QStringLiteral("HELLO      (not saved to the PC)"));
    QCOMPARE(h.text("lblTIFileType"), QStringLiteral("IMAGE U"));
    QVERIFY(h.find<QCheckBox>("ckTIFILESHeader")->isChecked());
    QCOMPARE(headerRow(h, 0), (QStringList{"07", "54", "49", "46", "49", "4C", "45", "53"}));
    QCOMPARE(headerRow(h, 1)[2], QStringLiteral("01"));  // status: program image
    QCOMPARE(choice(h, "rgProgram"), QStringLiteral("Program Image"));
    QCOMPARE(choice(h, "rgProtected"), QStringLiteral("Unprotected"));
    QVERIFY(!shown(h, "rgDataSize") && !shown(h, "lblRecordSize") && !shown(h, "edRecCount"));
    QCOMPARE(h.text("edTISectorCount"), QStringLiteral("1"));
    QCOMPARE(h.text("edTISectorCountHex"), QStringLiteral("0001"));
    auto* basic = h.find<QCheckBox>("ckBASIC");
    QVERIFY(basic->isChecked() && basic->isEnabled());
    QVERIFY(!h.find<QCheckBox>("ckTIWriter")->isEnabled() &&
            !h.find<QCheckBox>("ckCompanion")->isEnabled());
    QVERIFY(h.Window->CurrentFile.BasicFlag);
    QVERIFY(h.Window->action("actFormatBASIC")->isEnabled());
    QVERIFY(!h.Window->action("actFormatDV80")->isEnabled());
    QVERIFY(h.Window->action("actExtractFile")->isEnabled());
    QVERIFY(h.Window->View.FileSectorsShown && !h.Window->View.DiskSectorsShown);
    const auto& data = h.Window->CurrentDisk.SectorList[34].Contents;
    QCOMPARE(h.Window->sectorGrid()->cell(1, 1),
             QStringLiteral("%1").arg(data[0], 2, 16, QLatin1Char('0')).toUpper());
}

void FilePageTest::gathersAFragmentedDisplayFile() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    // LETTER lies in two pieces, sector 35 and sectors 37 to 38. The file's sectors are numbered
    // without a gap, so diskette sector 37 becomes file sector 1.
    QCOMPARE(h.Told, (QStringList{"", "Reading Sector 35 into File Sector 0",
                                  "Reading Sector 37 into File Sector 1",
                                  "Reading Sector 38 into File Sector 2", "Read 3 Sectors"}));
    const auto& file = h.Window->CurrentFile;
    // Compares the contents as well, since the messages alone would also be right if the wrong
    // sector had been copied.
    QCOMPARE(file.SectorList[1].Contents, h.Window->CurrentDisk.SectorList[37].Contents);
    QVERIFY(file.TIWriterFlag);
    auto* writer = h.find<QCheckBox>("ckTIWriter");
    QVERIFY(writer->isChecked() && writer->isEnabled());
    QVERIFY(!h.find<QCheckBox>("ckBASIC")->isEnabled());
    QVERIFY(shown(h, "lblVarRecordCount") && shown(h, "edRecCount") && shown(h, "edRecCountHex"));
    // The same record length in both notations: hexadecimal 50 is 5 * 16 = 80.
    QCOMPARE(h.text("edRecSizeHex"), QStringLiteral("0050"));
    QCOMPARE(h.text("edRecSize"), QStringLiteral("80"));
    QCOMPARE(choice(h, "rgDataSize"), QStringLiteral("VARiable"));
    QCOMPARE(choice(h, "rgDataType"), QStringLiteral("DISplay"));
    QVERIFY(h.Window->action("actFormatDV80")->isEnabled());
}

void FilePageTest::showsFixedAndInternalFiles_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("protection");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("recordCountShown");
    // Names the one content box that may be used, or is empty when none may. The test compares
    // this text with each box's name, and an empty text equals none of them.
    QTest::addColumn<QString>("enabledBox");
    QTest::addColumn<bool>("dv80");
    // The enum value is turned into an int because the column was declared as int, and QtTest
    // checks a row's types against its columns. Formatting as DV80 is expected for this fixed file
    // too, so the last column follows the display type and not the variable length.
    QTest::newRow("DIS/FIX 80") << int(kNames) << "Unprotected"
                                << "FIXed"
                                << "DISplay" << false << "" << true;
    QTest::newRow("protected DIS/FIX 80") << int(kNotice) << "Protected"
                                          << "FIXed"
                                          << "DISplay" << false << "" << true;
    QTest::newRow("INT/VAR 254") << int(kScores) << "Unprotected"
                                 << "VARiable"
                                 << "INTernal" << true << "ckCompanion" << false;
}

void FilePageTest::showsFixedAndInternalFiles() {
    QFETCH(int, row);
    QFETCH(QString, protection);
    QFETCH(QString, size);
    QFETCH(QString, type);
    QFETCH(bool, recordCountShown);
    QFETCH(QString, enabledBox);
    QFETCH(bool, dv80);
    TWindowHarness h;
    openDemoAndDisplay(h, row);
    QCOMPARE(choice(h, "rgProtected"), protection);
    QCOMPARE(choice(h, "rgProgram"), QStringLiteral("Data"));
    QCOMPARE(choice(h, "rgDataSize"), size);
    QCOMPARE(choice(h, "rgDataType"), type);
    QCOMPARE(shown(h, "lblVarRecordCount"), recordCountShown);
    QCOMPARE(shown(h, "edRecCount"), recordCountShown);
    // Records per sector are shown for fixed and variable files alike, while the record count
    // above depends on the kind of file.
    QVERIFY(shown(h, "lblRecordsPerSector") && shown(h, "edRecPerSector"));
    // Goes through all three boxes, so the one enabled box is checked along with the two that must
    // stay disabled. None is checked in these rows, not even an enabled one.
    for (const char* box : {"ckBASIC", "ckCompanion", "ckTIWriter"}) {
        QCOMPARE(h.find<QCheckBox>(box)->isEnabled(), enabledBox == QLatin1String(box));
        QVERIFY(!h.find<QCheckBox>(box)->isChecked());
    }
    QVERIFY(!h.Window->CurrentFile.TIWriterFlag && !h.Window->CurrentFile.CompanionFlag);
    QCOMPARE(h.Window->action("actFormatDV80")->isEnabled(), dv80);
}

void FilePageTest::pagesThroughTheFileSectors() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    // Sectors count from 0, so a file of three sectors ends at 2.
    QCOMPARE(h.Window->View.LastSector, 2);
    h.Window->spinSectorUpClick();
    QCOMPARE(h.Window->View.CurrentSector, 1);
    const auto& second = h.Window->CurrentDisk.SectorList[37].Contents;
    // Cell (9, 1) shows the same first byte as a character. It comes from diskette sector 37,
    // which proves that stepping follows the file over the gap and doesn't move on to the next
    // diskette sector.
    QCOMPARE(h.Window->sectorGrid()->cell(9, 1), QString(QChar(second[0])));
    h.Window->spinSectorUpClick();
    // Two more steps from sector 1: the first reaches 2, the second has nowhere to go and leaves
    // the view there.
    h.Window->spinSectorUpClick();
    QCOMPARE(h.Window->View.CurrentSector, 2);
    // Sector 3 is one past the end of a three-sector file, so the view has to stay on sector 2.
    h.Dialogs.Inputs.push_back(QStringLiteral("3"));
    h.Window->actGotoTISectorExecute();
    QCOMPARE(h.Window->View.CurrentSector, 2);
}

void FilePageTest::contentBoxesFlipTheirFlags() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    auto* writer = h.find<QCheckBox>("ckTIWriter");
    // click works as the user's mouse would and sends the box's signals, so it tests the path from
    // the box to CurrentFile. Setting the flag directly would skip that path.
    writer->click();
    h.settle();
    QVERIFY(!writer->isChecked());
    QVERIFY(!h.Window->CurrentFile.TIWriterFlag);
    writer->click();
    QVERIFY(h.Window->CurrentFile.TIWriterFlag);

    displayRow(h, kHello);
    auto* basic = h.find<QCheckBox>("ckBASIC");
    basic->click();
    h.settle();
    QVERIFY(!h.Window->CurrentFile.BasicFlag);
    // The BASIC formatter depends on the flag and not just on the file being a program: switching
    // the box off takes the action away.
    QVERIFY(!h.Window->action("actFormatBASIC")->isEnabled());
}

void FilePageTest::showingAnotherDisketteClearsCheckedFlags() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    QVERIFY(h.Window->CurrentFile.TIWriterFlag);
    // The other image has the same contents as the first, so the flags can't go because the data
    // differs; opening a diskette has to clear them by itself.
    h.openImage(h.write(QStringLiteral("other.dsk"), demo::DemoDisketteImage()));
    QVERIFY(!h.find<QCheckBox>("ckTIWriter")->isChecked());
    QVERIFY(!h.Window->CurrentFile.TIWriterFlag);
    QVERIFY2(h.Window->CurrentFile.SectorsRead, "the file itself stays");
}

void FilePageTest::extractsAndReopensTheSameFile() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    // A copy, not a reference: opening the PC file below replaces CurrentFile, and the comparison
    // needs the values from before.
    const sw::TTIFile displayed = h.Window->CurrentFile;
    const QString target = extractAs(h, QStringLiteral("LETTER.tfi"));
    const auto* save = h.Dialogs.last(QStringLiteral("save"));
    // The proposed PC name fills the ten-character TI name with underscores in place of blanks,
    // six letters and four underscores here.
    QCOMPARE(save->Text, QStringLiteral("LETTER____"));
    QCOMPARE(save->Filter, QStringLiteral("All Files|*.*"));
    QCOMPARE(save->Folder, h.Window->browserDirectory());
    QCOMPARE(h.text("lblTIFileName"), QStringLiteral("LETTER     SAVED"));
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("LETTER.tfi stored in 3 sectors"));
    // The header takes 128 bytes and each sector 256, so three sectors give 128 + 768 = 896 bytes.
    // The last sector is written in full even when the file ends inside it.
    QCOMPARE(QFileInfo(target).size(), 128 + 3 * 256);

    h.Dialogs.Files.push_back(target);
    h.Told.clear();
    h.Window->action("actTIFileOpen")->trigger();
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("open"))->Filter, QStringLiteral("Files|*.*"));
    const sw::TTIFile& opened = h.Window->CurrentFile;
    // Field by field, the header read back from the PC file has to equal the one built from the
    // diskette's directory entry, so nothing may get lost or swapped in writing or in reading.
    QCOMPARE(opened.Header.Sectors, displayed.Header.Sectors);
    QCOMPARE(opened.Header.StatusFlag, displayed.Header.StatusFlag);
    QCOMPARE(opened.Header.RecordsPerSec, displayed.Header.RecordsPerSec);
    QCOMPARE(opened.Header.EOFOffset, displayed.Header.EOFOffset);
    QCOMPARE(opened.Header.RecSize, displayed.Header.RecSize);
    QCOMPARE(opened.Header.RecCount, displayed.Header.RecCount);
    for (std::size_t n = 0; n < displayed.SectorList.size(); ++n) {
        QCOMPARE(opened.SectorList[n].Contents, displayed.SectorList[n].Contents);
    }
    // A file opened on its own is marked StandAlone and has no TI name: the one it had on the
    // diskette isn't taken from the PC file.
    QVERIFY(opened.StandAlone && opened.SectorsRead && opened.Name.empty());
    QCOMPARE(h.Told.first(), QString());
    QVERIFY(h.Told.contains(QStringLiteral("Reading TI Sector #...3")));
    QCOMPARE(h.Told.last(), QStringLiteral("TIFILES PC File in memory"));
    // Extraction takes a file out of a diskette, and there is none any more: the disk name, the
    // catalog and the display action are checked next for the same reason.
    QVERIFY(!h.Window->action("actExtractFile")->isEnabled());
    QCOMPARE(h.text("edDiskName"), QStringLiteral("NO TI DISK"));
    QCOMPARE(h.Window->catalog()->rowCount(), 0);
    QVERIFY(!h.Window->action("actDisplayFile")->isEnabled());
    QCOMPARE(headerRow(h, 1)[1], QStringLiteral("03"));
}

void FilePageTest::cancellingTheSaveChangesNothing() {
    TWindowHarness h;
    openDemoAndDisplay(h, kNames);
    h.Window->action("actExtractFile")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("save")), 1);
    QVERIFY(h.text("lblTIFileName").endsWith(QStringLiteral(" (not saved to the PC)")));
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("Read 3 Sectors"));
}

void FilePageTest::aFailedSaveShowsOneErrorAndLeavesNothing() {
    TWindowHarness h;
    openDemoAndDisplay(h, kNames);
    const QString target = extractAs(h, QStringLiteral("no/such/folder/NAMES"));
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 1);
    QVERIFY(
        h.Dialogs.last(QStringLiteral("error"))->Text.startsWith(target + QStringLiteral(": ")));
    QVERIFY(h.text("lblTIFileName").endsWith(QStringLiteral(" (not saved to the PC)")));
    QVERIFY(!QFileInfo::exists(target));
}

void FilePageTest::opensAPlainFileAsNotATIFile() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    // With 300 bytes the file is longer than a 128-byte header, so it is turned away for its
    // contents and not for being short.
    const QString plain = h.write(QStringLiteral("notes.txt"), std::vector<std::uint8_t>(300, 'a'));
    h.Told.clear();
    h.Window->actTIFileOpenAccept(plain);
    h.settle();
    QCOMPARE(h.Told, (QStringList{"", plain, "  Not a TI File?"}));
    QVERIFY(!h.find<QCheckBox>("ckTIFILESHeader")->isChecked());
    // The fields are reset and not taken from the file. Its bytes are all hexadecimal 61, whose
    // lowest bit is set; read as a status byte, that would say Program Image, while the page has
    // to say Data. The sector count of 0 below is explained in the same way.
    QCOMPARE(choice(h, "rgProgram"), QStringLiteral("Data"));
    QCOMPARE(choice(h, "rgDataSize"), QStringLiteral("VARiable"));
    QCOMPARE(choice(h, "rgDataType"), QStringLiteral("INTernal"));
    QCOMPARE(choice(h, "rgProtected"), QStringLiteral("Unprotected"));
    QCOMPARE(h.text("lblTIFileType"), QString());
    QCOMPARE(h.text("edTISectorCount"), QStringLiteral("0"));
    QVERIFY(h.Window->CurrentFile.SectorList.empty());
    // The first eight bytes found are kept as the header text, so the page can show what stood
    // where the signature belongs.
    QCOMPARE(QString::fromLatin1(h.Window->CurrentFile.Header.HeaderString.c_str()),
             QStringLiteral("aaaaaaaa"));
    QVERIFY(!h.Window->action("actExtractFile")->isEnabled());
    QVERIFY(!h.Window->action("actFormatDV80")->isEnabled());
}

void FilePageTest::refusesAHeaderCutShort() {
    TWindowHarness h;
    sw::TTIFilesHeader header;
    header.Sectors = 1;
    const sw::TExportHeader bytes = sw::BuildExportHeader(header);
    // The built header has 128 bytes, and just the first 100 are written. The signature is intact,
    // so the length alone makes reading fail.
    const QString file = h.write(QStringLiteral("cut.tfi"),
                                 std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100));
    h.Window->actTIFileOpenAccept(file);
    h.settle();
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("Error Reading TI Header"));
    // A failed read must not pass for a loaded file. No file was open before, so both flags show
    // what this attempt left behind.
    QVERIFY(!h.Window->CurrentFile.StandAlone && !h.Window->CurrentFile.SectorsRead);
    QVERIFY(!h.Window->action("actExtractFile")->isEnabled());
}

void FilePageTest::namesThePCFileInUpperCase() {
    TWindowHarness h;
    sw::TTIFilesHeader header;
    header.Sectors = 1;
    header.StatusFlag = 1;
    const sw::TExportHeader bytes = sw::BuildExportHeader(header);
    std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    // Adds the one data sector the header announces, filled with zeros. Status 1 marks the file as
    // a program image, the kind that is examined for BASIC.
    file.resize(file.size() + 256, 0);
    h.Window->actTIFileOpenAccept(h.write(QStringLiteral("myprog.tfi"), file));
    QCOMPARE(h.text("lblTIFileName"), QStringLiteral("MYPROG.TFI"));
    QVERIFY2(h.Window->CurrentFile.BasicFlag, "an all-zero check word matches");
}

// A file without data sectors has no sector 0: the view shows an empty sector 0, nothing
// can be stepped to, and no formatter is offered.
void FilePageTest::showsAFileWithoutDataSectors() {
    TWindowHarness h;
    // A program of no bytes and a DIS/VAR 80 file of no records: neither takes a data sector, so
    // each is a directory entry without a single run of sectors.
    const QString image = h.write(QStringLiteral("empty.dsk"),
                                  demo::DisketteBuilder("EMPTY")
                                      .addFile("NOTHING", sw::ProgramFile({}))
                                      .addFile("NOTEXT", sw::VariableRecordsFile({}, 80, false))
                                      .image());
    h.openImage(image);
    QCOMPARE(h.Window->catalog()->cell(0, 1), QStringLiteral("0"));
    QCOMPARE(h.Window->catalog()->cell(0, 3), QStringLiteral("0,0 "));
    displayRow(h, 0);
    QCOMPARE(h.Told.last(), QStringLiteral("Read 0 Sectors"));
    // Reading nothing still counts as read. The page is filled and extraction allowed, so later
    // code can't take SectorsRead to mean that a first sector exists.
    QVERIFY(h.Window->CurrentFile.SectorsRead);
    QVERIFY(!h.Window->CurrentFile.BasicFlag);
    QVERIFY(!h.Window->action("actFormatBASIC")->isEnabled());
    QCOMPARE(h.Window->sectorGrid()->cell(1, 1), QString());
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("0"));
    // The last sector is the count less one, so -1 for an empty file, while the current sector
    // stays at 0. A bound check that expects the last sector to be 0 or more would go wrong here.
    QCOMPARE(h.Window->View.LastSector, -1);
    h.Window->spinSectorUpClick();
    QCOMPARE(h.Window->View.CurrentSector, 0);
    QVERIFY(h.Window->action("actExtractFile")->isEnabled());
    const QString target = h.Dir.filePath(QStringLiteral("NOTHING"));
    h.Dialogs.Files.push_back(target);
    h.Window->action("actExtractFile")->trigger();
    // Extracting gives the header alone, 128 bytes with no sector after it.
    QCOMPARE(QFileInfo(target).size(), 128);
}

// Every TIFILES file other tools wrote opens with the header fields its expectations list
// and the sector bytes the file holds.
void FilePageTest::opensEveryFixtureTIFilesFile() {
    const QDir fixtures(QStringLiteral(SW_FIXTURES_DIR));
    // Skips the test when the folder named at build time isn't there. Once it is there, the count
    // at the end demands that the files are found in it.
    if (!fixtures.exists()) {
        QSKIP("no shared fixtures");
    }
    TWindowHarness h;
    int opened = 0;
    QDirIterator it(fixtures.path(), {QStringLiteral("*.expected.header")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString expectation = it.next();
        // Each expectation lies beside its file and has that file's full name plus this suffix, so
        // cutting the suffix off gives the path to open.
        const QString path = expectation.chopped(QStringLiteral(".expected.header").size());
        const QMap<QString, QString> values = sw::test::ReadExpectations(expectation);
        QVERIFY(!values.isEmpty());
        // One window opens all the files in turn, so each also has to replace whatever fields and
        // flags the one before it left on the page.
        h.Window->actTIFileOpenAccept(path);
        h.settle();
        const bool tifiles = values[QStringLiteral("tifiles")] == QLatin1String("True");
        QCOMPARE(h.find<QCheckBox>("ckTIFILESHeader")->isChecked(), tifiles);
        // Some fixtures are expected not to be TIFILES files. They have to be turned away with the
        // message, and they don't count as opened.
        if (!tifiles) {
            QCOMPARE(h.text("lblMessageRed"), QStringLiteral("  Not a TI File?"));
            continue;
        }
        QCOMPARE(h.text("edTISectorCount"), values[QStringLiteral("sectors")]);
        QCOMPARE(h.text("edEOFOffset"), values[QStringLiteral("eof offset")]);
        const bool program = values[QStringLiteral("program")] == QLatin1String("True");
        QCOMPARE(choice(h, "rgProgram"),
                 program ? QStringLiteral("Program Image") : QStringLiteral("Data"));
        QCOMPARE(choice(h, "rgProtected"),
                 values[QStringLiteral("protected")] == QLatin1String("True")
                     ? QStringLiteral("Protected")
                     : QStringLiteral("Unprotected"));
        // Record fields have no meaning for a program image, so they are compared for data files
        // alone.
        if (!program) {
            QCOMPARE(h.text("edRecSize"), values[QStringLiteral("record length")]);
            QCOMPARE(h.text("edRecPerSector"), values[QStringLiteral("records per sector")]);
            // The page writes "DISplay" and the expectation "DIS", so the first three letters are
            // compared in capitals. The next check does the same with "VARiable" and "FIXed".
            QCOMPARE(choice(h, "rgDataType").left(3).toUpper(),
                     values[QStringLiteral("data type")]);
            QCOMPARE(choice(h, "rgDataSize").left(3).toUpper(),
                     values[QStringLiteral("data size")]);
        }
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        const auto& sectors = h.Window->CurrentFile.SectorList;
        for (std::size_t n = 0; n < sectors.size(); ++n) {
            // Sector n starts behind the header at 128 + 256 * n, sector 2 at byte 640. At the end
            // of the file mid may return fewer than 256 bytes, and the comparison then covers just
            // as many as are stored.
            const QByteArray stored = bytes.mid(128 + 256 * static_cast<qsizetype>(n), 256);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(sectors[n].Contents.data()),
                                stored.size()),
                     stored);
        }
        QCOMPARE(h.text("lblMessageRed"), QStringLiteral("TIFILES PC File in memory"));
        ++opened;
    }
    // Without a lower limit the test would pass when the search found nothing at all. Files that
    // were turned away aren't in this count.
    QVERIFY(opened >= 43);
}

// Ctrl+click takes the selection away; with no row selected neither action takes the row
// Qt still keeps as current.
void FilePageTest::extractsNothingWithoutASelectedRow() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    auto* catalog = h.find<QTableView>("lbCatalog");
    // The click needs a point inside the row, and the view gives its rectangle in viewport
    // coordinates, the same ones mouseClick uses on the viewport.
    const QRect row = catalog->visualRect(h.Window->catalog()->index(kLetter, 0));
    QTest::mouseClick(catalog->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    QVERIFY(!catalog->selectionModel()->hasSelection());
    // This is the state the test is about: nothing is selected, yet the current index is still
    // valid. Code that asks for the current row would extract LETTER; it has to ask for the
    // selection.
    QVERIFY(catalog->currentIndex().isValid());
    h.Window->action("actExtractFile")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("save")), 0);
    QCOMPARE(h.Dialogs.last(QStringLiteral("information"))->Text,
             QStringLiteral("Please Select a File."));
    h.Window->action("actDisplayFile")->trigger();
    QCOMPARE(h.Dialogs.count(QStringLiteral("information")), 2);
}

// The save dialog says what it writes: the file selected in the catalog of the diskette shown,
// never a file kept from the diskette shown before.
void FilePageTest::theSaveDialogNamesTheFileAndItsDiskette() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    // The new diskette has a single file under another name, so a title or proposal that still
    // came from LETTER would be noticed at once.
    h.openImage(h.write(QStringLiteral("other.dsk"),
                        demo::DisketteBuilder("OTHER")
                            .addFile("MEMO", sw::FixedRecordsFile({"A"}, 80, false))
                            .image()));
    QCOMPARE(h.text("lblTIFileName"), QStringLiteral("NO TI FILE"));
    // The test selects no row itself; opening the diskette has already done so, and extraction is
    // available without displaying the file first.
    QVERIFY(h.Window->action("actExtractFile")->isEnabled());
    // No path is queued, so nothing is saved. The dialog's title and proposed name are recorded
    // all the same, and they are what this test reads.
    h.Window->action("actExtractFile")->trigger();
    const auto* save = h.Dialogs.last(QStringLiteral("save"));
    QVERIFY(save != nullptr);
    QCOMPARE(save->Title, QStringLiteral("Extract TI File MEMO from OTHER (other.dsk)"));
    QCOMPARE(save->Text, QStringLiteral("MEMO______"));
}

// A TIFILES file given as the program's argument, dropped on the window or opened from the
// browser opens as the TIFILES action opens it, not as an empty diskette.
void FilePageTest::aTIFilesFileGivenFromOutsideOpensAsATIFile() {
    TWindowHarness h;
    openDemoAndDisplay(h, kLetter);
    const QString letter = extractAs(h, QStringLiteral("LETTER.tfi"));

    // Puts a diskette back in the window, so that the later "NO TI DISK" shows that opening the
    // file really put it away.
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    // The same entry point takes diskette images and TI files, so it has to tell them apart
    // itself. A TIFILES file read as a diskette would leave a disk name here instead.
    h.Window->OpenImageFile(letter);
    h.settle();
    QVERIFY(h.Window->CurrentFile.StandAlone);
    QCOMPARE(h.text("lblTIFileName"), QStringLiteral("LETTER.TFI"));
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("TIFILES PC File in memory"));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("NO TI DISK"));
    QCOMPARE(h.Dialogs.count(QStringLiteral("error")), 0);
}

// A v9t9 file given from outside opens as a TI file; the page says what its header is and
// shows the name and time stamp it keeps. A file from a diskette shows the extended fields
// its exported header will carry.
void FilePageTest::aV9t9FileOpensWithItsHeaderFields() {
    TWindowHarness h;
    const QString v9 = h.write(
        QStringLiteral("letter.v9"),
        sw::test::V9t9File("LETTER", sw::VariableRecordsFile({"DEAR SIR", "YOURS"}, 80, false),
                           0x2318358F, 0));
    h.Window->OpenImageFile(v9);
    h.settle();
    QVERIFY(h.Window->CurrentFile.StandAlone);
    QCOMPARE(h.text("lblMessageRed"), QStringLiteral("v9t9 PC File in memory"));
    QVERIFY(!h.find<QCheckBox>("ckTIFILESHeader")->isChecked());
    auto* fields = h.find<QLabel>("lblExtendedHeader");
    QVERIFY(!fields->isHidden());
    QCOMPARE(fields->text(), QStringLiteral("v9t9 file: the header is the descriptor record\n"
                                            "Stored name: LETTER    \n"
                                            "Created: 2026-12-15 04:24"));
    QVERIFY(h.Window->CurrentFile.TIWriterFlag);

    openDemoAndDisplay(h, kLetter);
    QVERIFY(!fields->isHidden());
    QVERIFY2(fields->text().startsWith(QStringLiteral("Stored name: LETTER    \n"
                                                      "Extended flags: 0xFFFF")),
             qPrintable(fields->text()));
}

QTEST_MAIN(FilePageTest)
#include "file_page_test.moc"
