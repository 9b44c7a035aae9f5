// Diskette images inside packed PC files in the window: a zip of several asks which to open,
// the image opens read only, and an edit offers to save it unpacked and goes on there.
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "demo/demo_diskette.h"
#include "support/window_harness.h"
#include "ui/shell/main_window.h"

using sw::test::bytesOf;
using sw::test::catalogNames;
using sw::test::selectRows;
using sw::test::trigger;
using sw::test::TWindowHarness;

class PackedWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aZipOfSeveralAsksWhichAndAnEditOffersToSaveItUnpacked();
    void aTIFileInsideAPackedFileOpensAsATIFile();
};

void PackedWindowTest::aZipOfSeveralAsksWhichAndAnEditOffersToSaveItUnpacked() {
    if (!QFile::exists(QStringLiteral("/usr/bin/zip"))) {
        QSKIP("zip is not installed");
    }
    TWindowHarness h;
    h.write(QStringLiteral("demo.dsk"), sw::demo::DemoDisketteImage());
    h.write(QStringLiteral("forth.dsk"), sw::demo::DemoForthDisketteImage());
    QProcess zip;
    zip.setWorkingDirectory(h.Dir.path());
    zip.start(QStringLiteral("/usr/bin/zip"),
              {QStringLiteral("-q"), QStringLiteral("disks.zip"), QStringLiteral("forth.dsk"),
               QStringLiteral("demo.dsk")});
    QVERIFY(zip.waitForFinished());
    const QString packed = h.Dir.filePath(QStringLiteral("disks.zip"));

    h.Dialogs.Choices.push_back(1);
    h.openImage(packed);
    QCOMPARE(h.Dialogs.last(QStringLiteral("choose"))->Text, QStringLiteral("forth.dsk\ndemo.dsk"));
    QCOMPARE(h.Dialogs.last(QStringLiteral("choose"))->Preset,
             QStringLiteral("disks.zip holds 2 files. Open:"));
    QCOMPARE(catalogNames(h),
             (QStringList{"HELLO", "LETTER", "MEMO", "NAMES", "NOTICE", "SCORES"}));
    QCOMPARE(h.Window->session().OpenFile, QStringLiteral("disks.zip:demo.dsk"));

    // Declined: nothing changes.
    const QByteArray before = bytesOf(packed);
    selectRows(h, {0});
    h.Dialogs.Confirmations.push_back(false);
    trigger(h, "actDeleteFiles");
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             packed + QStringLiteral(":demo.dsk is packed, and Sectorwise changes unpacked "
                                     "images only.\r\n\r\nSave the image unpacked now, and "
                                     "change that?"));
    QCOMPARE(bytesOf(packed), before);
    QCOMPARE(catalogNames(h).size(), 6);
    // Cut is an edit of the image as well: the same offer.
    h.Dialogs.Confirmations.push_back(false);
    trigger(h, "actCutFiles");
    QVERIFY(
        h.Dialogs.last(QStringLiteral("confirm"))->Text.endsWith(QStringLiteral("change that?")));
    QCOMPARE(h.Dialogs.count(QStringLiteral("confirm")), 2);

    // Agreed: saved unpacked, and that image is the one shown and changed.
    const QString unpacked = h.Dir.filePath(QStringLiteral("demo-unpacked.dsk"));
    h.Dialogs.Confirmations.push_back(true);
    h.Dialogs.Files.push_back(unpacked);
    trigger(h, "actDeleteFiles");
    QCOMPARE(bytesOf(unpacked), bytesOf(h.Dir.filePath(QStringLiteral("demo.dsk"))));
    QCOMPARE(h.Window->session().EditImage, unpacked);
    QVERIFY(h.Window->session().PackedImage.isEmpty());
    QCOMPARE(bytesOf(packed), before);
}

void PackedWindowTest::aTIFileInsideAPackedFileOpensAsATIFile() {
    if (!QFile::exists(QStringLiteral("/usr/bin/gzip"))) {
        QSKIP("gzip is not installed");
    }
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), sw::demo::DemoDisketteImage());
    h.openImage(image);
    const QString letter = h.Dir.filePath(QStringLiteral("LETTER.tfi"));
    h.displayCatalogRow(1);
    h.Dialogs.Files.push_back(letter);
    trigger(h, "actExtractFile");
    QProcess gzip;
    gzip.setWorkingDirectory(h.Dir.path());
    gzip.start(QStringLiteral("/usr/bin/gzip"),
               {QStringLiteral("-k"), QStringLiteral("LETTER.tfi")});
    QVERIFY(gzip.waitForFinished());

    h.openImage(letter + QStringLiteral(".gz"));
    QCOMPARE(h.Window->CurrentFile.Header.StoredName, std::string("LETTER    "));
    QVERIFY(h.Window->CurrentFile.StandAlone);
    QVERIFY(h.Window->CurrentFile.TIWriterFlag);
    QCOMPARE(h.Window->session().OpenFile, QStringLiteral("LETTER.tfi.gz:LETTER.tfi"));
    QVERIFY(h.Window->CurrentDisk.Directory.empty());
}

QTEST_MAIN(PackedWindowTest)
#include "packed_window_test.moc"
