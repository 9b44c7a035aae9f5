// Archives in the window: an archive displayed from the catalog opens like a folder, its
// members displayed, extracted, deleted, renamed and added to as edits Undo takes back;
// Backspace lists the diskette again; New Archive... packs the selected files; an archive
// kept on the PC lists its members and keeps them as they are.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "archive/archive.h"
#include "archive/archive_edit.h"
#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/sector_source.h"
#include "support/window_harness.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/text_table_model.h"

using sw::test::catalogNames;
using sw::test::catalogView;
using sw::test::dropOnCatalog;
using sw::test::selectRows;
using sw::test::trigger;
using sw::test::TWindowHarness;

namespace {

std::vector<std::uint8_t> fileBytes(const QString& path) {
    const QByteArray bytes = sw::test::bytesOf(path);
    return {bytes.begin(), bytes.end()};
}

sw::TTIFile demoFile(const std::string& name) {
    const std::vector<std::uint8_t> image = sw::demo::DemoDisketteImage();
    sw::TMemoryImageSource source(image);
    sw::TTIDisk disk;
    sw::LoadDiskette(source, disk, {});
    sw::TTIFile file;
    sw::TSectorViewState view;
    sw::ExtractDisketteFile(disk, sw::FindFile(disk, name), file, view, {});
    return file;
}

std::vector<std::uint8_t> tifilesOf(const sw::TTIFile& file) {
    return sw::TIFilesBytes(sw::BuildExportHeader(file.Header), file);
}

// The demo diskette with an archive ARK of HELLO, LETTER and SCORES after its files.
std::vector<std::uint8_t> withArchive() {
    std::vector<sw::TArchiveMember> members;
    for (const char* name : {"HELLO", "LETTER", "SCORES"}) {
        members.push_back(sw::ArchiveMemberFrom(name, sw::FileToAddFrom(demoFile(name))));
    }
    sw::TWritableDiskette diskette(sw::demo::DemoDisketteImage());
    diskette.addFile("ARK", sw::ArchiveFile(members, sw::TArchiveForm::Packed));
    return diskette.image();
}

QStringList membersOn(const QString& image) {
    const sw::TArchive archive = sw::ArchiveOn(sw::TWritableDiskette(fileBytes(image)), "ARK");
    QStringList names;
    for (const sw::TArchiveMember& member : archive.Members) {
        names << QString::fromStdString(sw::TrimTI(member.Record.Filename));
    }
    return names;
}

}  // namespace

class ArchiveWindowTest : public QObject {
    Q_OBJECT
private slots:
    void anArchiveOpensLikeAFolderAndItsMembersAreEdited();
    void newArchivePacksTheSelectedFiles();
    void anArchiveOnThePCIsListedAndRewrittenAfterAQuestion();
    void membersCutFromAnArchiveMoveOutAndFilesMoveIn();
};

void ArchiveWindowTest::anArchiveOpensLikeAFolderAndItsMembersAreEdited() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("work.dsk"), withArchive());
    h.openImage(image);
    const QStringList diskette = catalogNames(h);
    QVERIFY(diskette.contains(QStringLiteral("ARK")));
    QVERIFY(!h.Window->action("actCloseArchive")->isEnabled());

    h.displayCatalogRow(static_cast<int>(diskette.indexOf(QStringLiteral("ARK"))));
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "LETTER", "SCORES"}));
    QVERIFY(h.find<QLabel>("lblArchive")->isVisible());
    QVERIFY(h.text("lblArchive").startsWith(QStringLiteral("Archive ARK on work.dsk: 3 members")));
    QVERIFY(h.Window->action("actCloseArchive")->isEnabled());
    QVERIFY(!h.Window->action("actProtectFile")->isEnabled());

    // A member displays and extracts as a diskette's file does.
    h.displayCatalogRow(1);
    QCOMPARE(h.Window->CurrentFile.Name, std::string("LETTER    "));
    QVERIFY(h.Window->CurrentFile.TIWriterFlag);
    const QString saved = h.Dir.filePath(QStringLiteral("LETTER.tfi"));
    h.Dialogs.Files.push_back(saved);
    trigger(h, "actExtractFile");
    QCOMPARE(fileBytes(saved), tifilesOf(demoFile("LETTER")));

    // Deleting a member is an edit of the diskette, which Undo takes back.
    const std::vector<std::uint8_t> before = fileBytes(image);
    selectRows(h, {2});
    h.Dialogs.Confirmations.push_back(true);
    trigger(h, "actDeleteFiles");
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QStringLiteral("Delete SCORES from the archive ARK on work.dsk?"));
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "LETTER"}));
    QCOMPARE(membersOn(image), (QStringList{"HELLO", "LETTER"}));
    QCOMPARE(h.Window->action("actUndo")->text(), QStringLiteral("&Undo Delete SCORES from ARK"));
    QTest::keyClick(h.Window.get(), Qt::Key_Z, Qt::ControlModifier);
    h.settle();
    QCOMPARE(fileBytes(image), before);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "LETTER", "SCORES"}));

    // What the name's editor in place commits.
    sw::ui::TTextTableModel* catalog = h.Window->catalog();
    catalog->setData(catalog->index(0, 0), QStringLiteral("GREETING"), Qt::EditRole);
    h.settle();
    QCOMPARE(membersOn(image), (QStringList{"GREETING", "LETTER", "SCORES"}));
    const QString names = h.write(QStringLiteral("NAMES"), tifilesOf(demoFile("NAMES")));
    QVERIFY(dropOnCatalog(h, {names}));
    QCOMPARE(catalogNames(h), (QStringList{"GREETING", "LETTER", "SCORES", "NAMES"}));
    // A name taken is refused, and nothing is written.
    const std::vector<std::uint8_t> kept = fileBytes(image);
    catalog->setData(catalog->index(3, 0), QStringLiteral("LETTER"), Qt::EditRole);
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("error"))->Text,
             QStringLiteral("the archive already holds a member named LETTER"));
    QCOMPARE(fileBytes(image), kept);

    // Backspace in the catalog lists the diskette again, the archive selected.
    catalogView(h)->setFocus();
    QTest::keyClick(catalogView(h), Qt::Key_Backspace);
    h.settle();
    QCOMPARE(catalogNames(h), diskette);
    QVERIFY(!h.find<QLabel>("lblArchive")->isVisible());
    QCOMPARE(catalogView(h)->currentIndex().row(), diskette.indexOf(QStringLiteral("ARK")));
}

void ArchiveWindowTest::newArchivePacksTheSelectedFiles() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), sw::demo::DemoDisketteImage());
    h.openImage(image);
    selectRows(h, {0, 2});
    h.settle();
    QVERIFY(h.Window->action("actNewArchive")->isEnabled());
    h.Dialogs.OnModal = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edArchiveName"))
            ->setText(QStringLiteral("PAIR"));
        dialog.findChild<QCheckBox*>(QStringLiteral("ckPacked"))->setChecked(false);
        dialog.accept();
    };
    trigger(h, "actNewArchive");
    const QStringList names = catalogNames(h);
    const int row = static_cast<int>(names.indexOf(QStringLiteral("PAIR")));
    QVERIFY(row >= 0);
    QCOMPARE(h.Window->catalog()->cell(row, 2), QStringLiteral("DF128 P"));
    const sw::TArchive archive = sw::ArchiveOn(sw::TWritableDiskette(fileBytes(image)), "PAIR");
    QCOMPARE(archive.Form, sw::TArchiveForm::Plain);
    QCOMPARE(archive.Members.size(), std::size_t{2});
    QCOMPARE(archive.Members[1].Sectors,
             sw::FileToAddFrom(demoFile(sw::TrimTI(names.value(2).toStdString()))).Sectors);
}

void ArchiveWindowTest::anArchiveOnThePCIsListedAndRewrittenAfterAQuestion() {
    TWindowHarness h;
    std::vector<sw::TArchiveMember> members = {
        sw::ArchiveMemberFrom("MEMO", sw::FileToAddFrom(demoFile("MEMO")))};
    const sw::TFileToAdd contents = sw::ArchiveFile(members, sw::TArchiveForm::Packed);
    const sw::TTIFile file = sw::TIFileFrom(contents);
    const QString path = h.write(QStringLiteral("memo.ark"),
                                 sw::TIFilesBytes(sw::BuildExportHeader(file.Header), file));
    h.Dialogs.Files.push_back(path);
    trigger(h, "actTIFileOpen");
    QCOMPARE(catalogNames(h), QStringList{"MEMO"});
    QVERIFY(h.text("lblArchive").startsWith(QStringLiteral("Archive memo.ark: 1 members")));
    h.displayCatalogRow(0);
    QCOMPARE(h.Window->CurrentFile.Name, std::string("MEMO      "));
    // A change asks first, since no undo holds it; declined, nothing is written.
    const std::vector<std::uint8_t> before = fileBytes(path);
    const QString names = h.write(QStringLiteral("NAMES"), tifilesOf(demoFile("NAMES")));
    h.Dialogs.Confirmations.push_back(false);
    QVERIFY(dropOnCatalog(h, {names}));
    QCOMPARE(h.Dialogs.last(QStringLiteral("confirm"))->Text,
             QStringLiteral("memo.ark: Add NAMES to MEMO.\r\n\r\n%1 is written anew, and this "
                            "cannot be undone. Go on?")
                 .arg(path));
    QCOMPARE(fileBytes(path), before);
    h.Dialogs.Confirmations.push_back(true);
    QVERIFY(dropOnCatalog(h, {names}));
    QCOMPARE(catalogNames(h), (QStringList{"MEMO", "NAMES"}));
    const sw::TArchive written = sw::ReadPCArchive(path.toStdString())->Contents;
    QCOMPARE(written.Members.size(), std::size_t{2});
    QCOMPARE(written.Members[1].Sectors, sw::FileToAddFrom(demoFile("NAMES")).Sectors);
}

// Ctrl+X on an archive's members and Ctrl+V elsewhere moves them: to another diskette (the
// archive changed as an edit of its own diskette, undone on its tab), out onto the archive's
// own diskette (two edits of it), and a diskette's file into the archive. Out of an archive
// kept on the PC, the archive is written anew after a question.
void ArchiveWindowTest::membersCutFromAnArchiveMoveOutAndFilesMoveIn() {
    TWindowHarness h;
    std::vector<sw::TArchiveMember> members;
    for (const char* name : {"HELLO", "LETTER", "SCORES"}) {
        members.push_back(sw::ArchiveMemberFrom(name, sw::FileToAddFrom(demoFile(name))));
    }
    sw::TWritableDiskette holder(sw::TWritableDiskette::Blank({}, "HOLDER").image());
    holder.addFile("ARK", sw::ArchiveFile(members, sw::TArchiveForm::Packed));
    const QString image = h.write(QStringLiteral("holder.dsk"), holder.image());
    const QString work =
        h.write(QStringLiteral("work.dsk"), sw::TWritableDiskette::Blank({}, "WORK").image());
    const std::vector<std::uint8_t> before = fileBytes(image);
    h.openImage(work);
    h.openImage(image);
    h.displayCatalogRow(0);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "LETTER", "SCORES"}));
    const auto press = [&](QKeySequence::StandardKey key) {
        catalogView(h)->setFocus();
        QTest::keySequence(catalogView(h), QKeySequence(key));
        h.settle();
    };
    const auto choose = [&](int index) {
        auto* tabs = h.find<QTabBar>("tabSources");
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        h.settle();
    };

    // To another diskette.
    selectRows(h, {0});
    h.settle();
    QVERIFY(h.Window->action("actCutFiles")->isEnabled());
    press(QKeySequence::Cut);
    choose(0);
    press(QKeySequence::Paste);
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("HELLO")});
    QCOMPARE(membersOn(image), (QStringList{"LETTER", "SCORES"}));
    choose(1);
    QVERIFY(h.Window->action("actUndo")->text().contains(QStringLiteral("Move HELLO")));
    trigger(h, "actUndo");
    QCOMPARE(fileBytes(image), before);

    // Out onto the archive's own diskette, then back into the archive.
    h.displayCatalogRow(0);
    selectRows(h, {1});
    h.settle();
    press(QKeySequence::Cut);
    QTest::keyClick(catalogView(h), Qt::Key_Backspace);
    h.settle();
    press(QKeySequence::Paste);
    QCOMPARE(catalogNames(h), (QStringList{"ARK", "LETTER"}));
    QCOMPARE(membersOn(image), (QStringList{"HELLO", "SCORES"}));
    selectRows(h, {1});
    h.settle();
    press(QKeySequence::Cut);
    h.displayCatalogRow(0);
    press(QKeySequence::Paste);
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "SCORES", "LETTER"}));
    QTest::keyClick(catalogView(h), Qt::Key_Backspace);
    h.settle();
    QCOMPARE(catalogNames(h), QStringList{QStringLiteral("ARK")});
    for (int step = 0; step < 4; ++step) {
        trigger(h, "actUndo");
    }
    QCOMPARE(fileBytes(image), before);

    // Out of an archive on the PC: the archive is written anew once the user agrees.
    const sw::TTIFile file = sw::TIFileFrom(sw::ArchiveFile(members, sw::TArchiveForm::Packed));
    const QString kept = h.write(QStringLiteral("kept.ark"),
                                 sw::TIFilesBytes(sw::BuildExportHeader(file.Header), file));
    h.Dialogs.Files.push_back(kept);
    trigger(h, "actTIFileOpen");
    selectRows(h, {2});
    h.settle();
    press(QKeySequence::Cut);
    choose(0);
    h.Dialogs.Confirmations.push_back(true);
    press(QKeySequence::Paste);
    QVERIFY(h.Dialogs.last(QStringLiteral("confirm"))
                ->Text.startsWith(QStringLiteral("Delete SCORES from the archive kept.ark")));
    QCOMPARE(catalogNames(h), (QStringList{"HELLO", "SCORES"}));
    QCOMPARE(sw::ReadPCArchive(kept.toStdString())->Contents.Members.size(), std::size_t{2});
}

QTEST_MAIN(ArchiveWindowTest)
#include "archive_window_test.moc"
