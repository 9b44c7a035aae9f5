// The window from the keyboard: the menu bar, shortcuts, the pages walked by keys alone, the
// help window, recently opened files, and a least size that shows every control.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "support/window_harness.h"
#include "ui/pages/card_page.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/text_table_model.h"

using sw::test::TWindowHarness;
namespace demo = sw::demo;

namespace {

// The controls of the window that show less than their text needs, or tool bars that hide
// buttons behind their extension arrow.
QStringList clippedControls(QWidget* window) {
    QStringList clipped;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty() &&
            label->width() < label->minimumSizeHint().width()) {
            clipped << QStringLiteral("label %1 \"%2\" %3 < %4")
                           .arg(label->objectName(), label->text())
                           .arg(label->width())
                           .arg(label->minimumSizeHint().width());
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty() &&
            button->width() < button->minimumSizeHint().width()) {
            clipped << QStringLiteral("button \"%1\" %2 < %3")
                           .arg(button->text())
                           .arg(button->width())
                           .arg(button->minimumSizeHint().width());
        }
    }
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button") &&
                button->isVisible() && bar->isVisible()) {
                clipped << QStringLiteral("tool bar %1 hides buttons").arg(bar->objectName());
            }
        }
    }
    return clipped;
}

// Presses a key where the keyboard's input goes now.
void press(const QKeySequence& keys) {
    QWidget* target = QApplication::activePopupWidget() != nullptr
                          ? QApplication::activePopupWidget()
                          : QApplication::focusWidget();
    QVERIFY(target != nullptr);
    QTest::keySequence(target, keys);
    TWindowHarness::settle();
}

// Opens a menu of the menu bar by its access key and picks an entry by its access key.
void pickFromMenu(Qt::Key menu, Qt::Key entry) {
    press(QKeySequence(Qt::ALT | menu));
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY2(popup != nullptr, "no menu opened");
    QTest::keyClick(popup, entry);
    TWindowHarness::settle();
}

QString activePage(TWindowHarness& h) {
    return h.find<QTabWidget>("pagesTI")->currentWidget()->objectName();
}

// Presses Tab until `reached` is true of the focused widget; false after a round of the
// whole window without it.
bool tabUntil(const std::function<bool(QWidget*)>& reached) {
    for (int step = 0; step < 300; ++step) {
        if (QApplication::focusWidget() != nullptr && reached(QApplication::focusWidget())) {
            return true;
        }
        press(QKeySequence(Qt::Key_Tab));
    }
    return false;
}

// A manual with two sections and a link between them, beside a program file in `folder`.
QString writeManual(const QTemporaryDir& folder) {
    QDir(folder.path()).mkpath(QStringLiteral("help"));
    const QString manual = folder.filePath(QStringLiteral("help/index.html"));
    QFile file(manual);
    file.open(QIODevice::WriteOnly);
    file.write(
        "<html><body><h1>Sectorwise manual</h1><p><a href=\"#cards\">Cards</a></p>"
        "<h2 id=\"cards\">Cards</h2><p>CF7a+ cards.</p></body></html>");
    return manual;
}

}  // namespace

class WindowKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void theLeastSizeShowsEveryControl();
    void everyPageWorksFromTheKeyboard();
    void theMenusHoldEveryActionOfTheToolBars();
    void everyMenuEntryHasAnAccessKeyOfItsOwn();
    void rowsOfferTheirActionsOnRightClickAndTheMenuKey();
    void helpOpensInAWindowOfItsOwn();
    void reopensRecentFilesAndTheLastCardImage();
    void theFontDialogStartsUpright();
    void theWindowFitsASmallScreenAtOneAndAHalfTimesTheScale();
};

// However small the user makes the window, every page shows each control whole.
void WindowKeyboardTest::theLeastSizeShowsEveryControl() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    auto* pages = h.find<QTabWidget>("pagesTI");
    for (const bool tree : {true, false}) {
        h.find<QCheckBox>("ckShowDirTree")->setChecked(tree);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            h.settle();
            h.Window->resize(600, 400);
            h.settle();
            const QStringList clipped = clippedControls(h.Window.get());
            QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1, tree %2, %3x%4: %5")
                                                       .arg(pages->tabText(page))
                                                       .arg(tree)
                                                       .arg(h.Window->width())
                                                       .arg(h.Window->height())
                                                       .arg(clipped.join(QStringLiteral("; ")))));
        }
    }
}

// A desktop at 1.5 times the usual scale (or font size) makes a 1366 x 768 screen, less a
// panel of 40 pixels, 910 x 485 of the window's own units: the window may be made that small,
// the pages scrolling, and every page still shows each control whole.
void WindowKeyboardTest::theWindowFitsASmallScreenAtOneAndAHalfTimesTheScale() {
    TWindowHarness h;
    h.openImage(h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage()));
    const QSize room(1366 * 2 / 3, (768 - 40) * 2 / 3);
    const QSize least = h.Window->minimumSizeHint().expandedTo(h.Window->minimumSize());
    QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    auto* pages = h.find<QTabWidget>("pagesTI");
    h.Window->resize(room);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        h.settle();
        QCOMPARE(h.Window->size(), room);
        const QStringList clipped = clippedControls(h.Window.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(pages->tabText(page) + QStringLiteral(": ") +
                                               clipped.join(QStringLiteral("; "))));
    }
    // Shown again, the window grows towards its pages where the screen has room, never past
    // it (the offscreen screen is narrower than the pages need).
    h.Window->resize(700, 300);
    h.settle();
    h.restart();
    const QRect screen = h.Window->screen()->availableGeometry();
    QCOMPARE(h.Window->width(), screen.width());
    QVERIFY(h.Window->height() > 300 && h.Window->height() <= screen.height());
}

// A session by key presses alone: open a diskette, display and format a file, find text,
// step through the pages, go to a sector, print it, open a card and display a volume, and
// reach the tool bar by Tab.
void WindowKeyboardTest::everyPageWorksFromTheKeyboard() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage());
    const QString card = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    h.Window->activateWindow();
    QApplication::setActiveWindow(h.Window.get());

    h.Dialogs.Files.push_back(image);
    press(QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lbCatalog"));
    press(QKeySequence(Qt::Key_Down));
    press(QKeySequence(Qt::Key_Return));
    QCOMPARE(h.Window->CurrentFile.Name, std::string("LETTER    "));
    QCOMPARE(activePage(h), QStringLiteral("tabFile"));

    pickFromMenu(Qt::Key_V, Qt::Key_D);  // View > Format DV80
    QCOMPARE(activePage(h), QStringLiteral("tabFormatted"));
    auto* formatted = h.find<QTextEdit>("memFormatted");
    QVERIFY(formatted->toPlainText().contains(QStringLiteral("DEMONSTRATION DISKETTE")));
    h.Dialogs.Inputs.push_back(QStringLiteral("separate runs"));
    press(QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(formatted->textCursor().selectedText(), QStringLiteral("separate runs"));

    // Pages in turn: Ctrl+PgDn, Ctrl+Tab, and back with Ctrl+PgUp.
    press(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QCOMPARE(activePage(h), QStringLiteral("tabFile"));
    press(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QCOMPARE(activePage(h), QStringLiteral("tabCF7"));
    press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QCOMPARE(activePage(h), QStringLiteral("tabCollection"));
    press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QCOMPARE(activePage(h), QStringLiteral("tabImage"));
    press(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QCOMPARE(activePage(h), QStringLiteral("tabSector"));
    press(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QCOMPARE(activePage(h), QStringLiteral("tabImage"));

    // The diskette's sector 3 on the Sector page, printed.
    press(QKeySequence(Qt::ALT | Qt::Key_2));
    h.Dialogs.Inputs.push_back(QStringLiteral("3"));
    press(QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(h.text("edSectorNum"), QStringLiteral("3"));
    const QString pdf = h.Dir.filePath(QStringLiteral("sector.pdf"));
    h.Dialogs.Prints.push_back(true);
    h.Dialogs.PrintFile = pdf;
    press(QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY(QFile::exists(pdf));

    // A card: opened from the Card menu, its second volume displayed from the list.
    press(QKeySequence(Qt::ALT | Qt::Key_5));
    h.Dialogs.Files.push_back(card);
    pickFromMenu(Qt::Key_C, Qt::Key_I);  // Card > Open Card Image...
    QCOMPARE(h.find<QTableView>("lbVolumes")->model()->rowCount(), 4);
    QVERIFY(tabUntil([](QWidget* w) { return w->objectName() == QLatin1String("lbVolumes"); }));
    press(QKeySequence(Qt::Key_Down));
    press(QKeySequence(Qt::Key_Return));
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMOFORTH "));
    // Back on the card page, with the list's row chosen, the card's actions are enabled.
    press(QKeySequence(Qt::ALT | Qt::Key_5));
    QVERIFY(tabUntil([](QWidget* w) { return w->objectName() == QLatin1String("lbVolumes"); }));
    QVERIFY(h.Window->action("actCFtoPC")->isEnabled());
    // Tab goes on from the list to the card's tool bar, whose buttons stay usable.
    QVERIFY(tabUntil([](QWidget* w) { return qobject_cast<QToolButton*>(w) != nullptr; }));
    QVERIFY(QApplication::focusWidget()->isEnabled());

    // Tab reaches the tool strip's buttons too.
    QVERIFY(tabUntil([&h](QWidget* w) {
        auto* button = qobject_cast<QToolButton*>(w);
        return button != nullptr && button->defaultAction() == h.Window->action("actTIImageOpen");
    }));
    // And every button of the catalog's tool bar, the editing ones added to it included.
    press(QKeySequence(Qt::ALT | Qt::Key_1));
    const QList<QAction*> catalogBar = h.find<QToolBar>("tbCatalog")->actions();
    QVERIFY(catalogBar.contains(h.Window->action("actProtectFile")));
    for (QAction* act : catalogBar) {
        if (!act->isSeparator() && act->isEnabled()) {
            QVERIFY2(tabUntil([act](QWidget* w) {
                         auto* button = qobject_cast<QToolButton*>(w);
                         return button != nullptr && button->defaultAction() == act;
                     }),
                     qPrintable(act->objectName()));
        }
    }
}

// Every action of the tool strip and of the pages' tool bars stands in a menu, with the usual
// shortcuts.
void WindowKeyboardTest::theMenusHoldEveryActionOfTheToolBars() {
    TWindowHarness h;
    QSet<QAction*> inMenus;
    QStringList menuTitles;
    for (QAction* top : h.Window->menuBar()->actions()) {
        menuTitles << top->text();
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* item : menu->actions()) {
                inMenus.insert(item);
                if (item->menu() != nullptr) {
                    collect(item->menu());
                }
            }
        };
        collect(top->menu());
    }
    QCOMPARE(menuTitles,
             (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                          QStringLiteral("&Card"), QStringLiteral("&Help")}));
    for (QToolBar* bar : h.Window->findChildren<QToolBar*>()) {
        for (QAction* act : bar->actions()) {
            if (!act->isSeparator() && qobject_cast<QWidgetAction*>(act) == nullptr) {
                QVERIFY2(inMenus.contains(act),
                         qPrintable(bar->objectName() + QLatin1Char(' ') + act->objectName()));
            }
        }
    }
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"actTIImageOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"actPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"actExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"HelpContents", QKeySequence(Qt::Key_F1)},
        {"actGotoTISector", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"actFind", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"actNextPage", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
    };
    for (const auto& [name, keys] : shortcuts) {
        QVERIFY2(h.Window->action(name)->shortcuts().contains(keys), name);
    }
    // No caption reads as a name from the code.
    for (QAction* act : inMenus) {
        QVERIFY2(!act->text().startsWith(QLatin1String("act")), qPrintable(act->text()));
    }
}

// The access key of a caption: the character after its single '&', upper-cased; none when
// it has no '&'.
QChar accessKey(const QString& caption) {
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at < 0 || at + 1 >= caption.size() ? QChar() : caption.at(at + 1).toUpper();
}

// Each menu of the menu bar, each submenu and each row menu: every entry has an access key,
// and no two entries of one menu share one (Alt+F and then a letter picks one entry only).
void WindowKeyboardTest::everyMenuEntryHasAnAccessKeyOfItsOwn() {
    TWindowHarness h;
    QList<QMenu*> menus = h.Window->findChildren<QMenu*>();
    QVERIFY(h.Window->findChild<QMenu*>(QStringLiteral("menuCatalogRows")) != nullptr);
    QVERIFY(h.Window->findChild<QMenu*>(QStringLiteral("menuVolumeRows")) != nullptr);
    QStringList clashes;
    const auto check = [&clashes](const QString& where, const QList<QAction*>& entries) {
        QMap<QChar, QString> taken;
        for (const QAction* entry : entries) {
            if (entry->isSeparator() || qobject_cast<const QWidgetAction*>(entry) != nullptr) {
                continue;
            }
            const QChar key = accessKey(entry->text());
            if (key.isNull()) {
                clashes << where + QStringLiteral(": no access key in ") + entry->text();
            } else if (taken.contains(key)) {
                clashes << where + QStringLiteral(": ") + taken[key] + QStringLiteral(" and ") +
                               entry->text();
            } else {
                taken.insert(key, entry->text());
            }
        }
    };
    check(QStringLiteral("menu bar"), h.Window->menuBar()->actions());
    for (const QMenu* menu : menus) {
        if (!menu->actions().isEmpty() && !menu->objectName().isEmpty()) {
            check(menu->objectName(), menu->actions());
        }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

// A right click on a catalog row, or the Menu key in the catalog, opens the row menu, whose
// entries act on the row as the menu bar's do: the file protected, the diskette labelled and
// protected. A volume row of a card offers the card's actions and opens the volume.
void WindowKeyboardTest::rowsOfferTheirActionsOnRightClickAndTheMenuKey() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("demo.dsk"), demo::DemoDisketteImage());
    h.Window->activateWindow();
    QApplication::setActiveWindow(h.Window.get());
    h.openImage(image);
    auto* catalog = h.find<QTableView>("lbCatalog");
    auto* rows = h.Window->findChild<QMenu*>(QStringLiteral("menuCatalogRows"));
    QStringList entries;
    for (const QAction* entry : rows->actions()) {
        entries << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
    }
    QCOMPARE(entries,
             (QStringList{"actDisplayFile", "actExtractFile", "actExtractAll", "-", "actCopyFiles",
                          "actCutFiles", "actPasteFiles", "-", "actAddFiles", "actNewFolder", "-",
                          "actRenameFile", "actDeleteFiles", "actProtectFile", "-",
                          "actLabelDiskette", "actProtectDiskette"}));

    // Right click on the second row: it is selected, and Protect protects it. The press
    // selects; the platform then sends the row under the pointer this event.
    const QRect second = catalog->visualRect(catalog->model()->index(1, 0));
    QTest::mousePress(catalog->viewport(), Qt::RightButton, Qt::NoModifier, second.center());
    QContextMenuEvent click(QContextMenuEvent::Mouse, second.center(),
                            catalog->viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(catalog->viewport(), &click);
    h.settle();
    QVERIFY(rows->isVisible());
    QTest::keyClick(rows, Qt::Key_P);
    h.settle();
    QVERIFY(!rows->isVisible());
    const sw::TTIDisk protectedOne = h.Window->CurrentDisk;
    QVERIFY((protectedOne.Directory[1].StatusFlag & sw::status::kProtected) != 0);

    // The Menu key opens it at the current row. The offscreen platform sends no event for
    // the key; an X server sends the window this one, which Qt hands to the focus widget.
    catalog->setFocus();
    const auto menuKey = [&h] {
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(h.Window->windowHandle(), &key);
        h.settle();
    };
    menuKey();
    QVERIFY(rows->isVisible());
    QVERIFY(rows->geometry().intersects(
        QRect(catalog->viewport()->mapToGlobal(second.topLeft()), second.size())
            .adjusted(-4, -4, 4, 4)));
    h.Dialogs.Inputs.push_back(QStringLiteral("RELABELLED"));
    QTest::keyClick(rows, Qt::Key_B);
    h.settle();
    QCOMPARE(h.Dialogs.last(QStringLiteral("input"))->Preset, QStringLiteral("DEMODISK"));
    QCOMPARE(h.text("edDiskName"), QStringLiteral("RELABELLED"));
    menuKey();
    QTest::keyClick(rows, Qt::Key_K);
    h.settle();
    QVERIFY(h.find<QCheckBox>("ckProtected")->isChecked());
    QFile written(image);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().at(16), 'P');
    QVERIFY(h.Window->action("actProtectDiskette")->isChecked());
    h.Window->action("actUndo")->trigger();
    h.settle();
    QVERIFY(!h.find<QCheckBox>("ckProtected")->isChecked());

    // A card's volume row: its menu opens the volume.
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.find<QWidget>("tabCF7"));
    h.Dialogs.Files.push_back(h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage()));
    h.Window->action("actOpenCardImage")->trigger();
    h.settle();
    auto* volumes = h.find<QTableView>("lbVolumes");
    QCOMPARE(volumes->model()->rowCount(), 4);
    auto* volumeRows = h.Window->findChild<QMenu*>(QStringLiteral("menuVolumeRows"));
    volumes->setFocus();
    volumes->setCurrentIndex(volumes->model()->index(1, 0));
    h.settle();
    menuKey();
    QVERIFY(volumeRows->isVisible());
    QVERIFY(h.Window->action("actCFtoPC")->isEnabled());
    QTest::keyClick(volumeRows, Qt::Key_O);
    h.settle();
    QCOMPARE(h.Window->CurrentDisk.Info.Diskname, std::string("DEMOFORTH "));
}

// F1 shows the manual in the program's own window, links inside it included; no web browser
// is asked for. Escape closes it.
void WindowKeyboardTest::helpOpensInAWindowOfItsOwn() {
    QTemporaryDir folder;
    const QString manual = writeManual(folder);
    TWindowHarness h(folder.filePath(QStringLiteral("sectorwise")));
    h.ViewerAvailable = false;
    h.Window->activateWindow();
    QApplication::setActiveWindow(h.Window.get());
    press(QKeySequence(Qt::Key_F1));
    auto* help = h.Window->findChild<QWidget*>(QStringLiteral("helpWindow"));
    QVERIFY(help != nullptr && help->isVisible());
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    QCOMPARE(browser->source(), QUrl::fromLocalFile(manual));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Sectorwise manual")));
    QCOMPARE(h.Dialogs.Calls.size(), std::size_t(0));
    emit browser->anchorClicked(QUrl(QStringLiteral("#cards")));
    QCOMPARE(browser->source().fragment(), QStringLiteral("cards"));
    QVERIFY(h.Opened.empty());
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    // Asked again, the same window comes back.
    h.Window->action("HelpContents")->trigger();
    QCOMPARE(h.Window->findChildren<QWidget*>(QStringLiteral("helpWindow")).size(), 1);
    QVERIFY(help->isVisible());

    // Without a manual the user learns where it was looked for.
    QTemporaryDir bare;
    TWindowHarness without(bare.filePath(QStringLiteral("sectorwise")));
    without.Window->action("HelpContents")->trigger();
    QCOMPARE(without.Dialogs.count(QStringLiteral("information")), 1);
    QVERIFY(without.Dialogs.last(QStringLiteral("information"))
                ->Text.contains(bare.filePath(QStringLiteral("help/index.html"))));
}

// File > Open Recent lists the diskettes, TI files and card images opened last, newest
// first, and opens each as it was opened; the card image opened last is listed again the
// first time the card page shows in a later run.
void WindowKeyboardTest::reopensRecentFilesAndTheLastCardImage() {
    TWindowHarness h;
    const QString image = h.write(QStringLiteral("DEMO.TIDisk"), demo::DemoDisketteImage());
    const QString card = h.write(QStringLiteral("DEMO.cf"), demo::DemoCardImage());
    auto* recent = h.Window->findChild<QMenu*>(QStringLiteral("menuRecent"));
    QVERIFY(!recent->isEnabled());
    h.openImage(image);
    h.displayCatalogRow(1);
    const QString letter = h.Dir.filePath(QStringLiteral("LETTER.tfi"));
    h.Dialogs.Files.push_back(letter);
    h.Window->action("actExtractFile")->trigger();
    h.Dialogs.Files.push_back(letter);
    h.Window->action("actTIFileOpen")->trigger();
    h.Dialogs.Files.push_back(card);
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.Window->cardPage());
    h.Window->action("actOpenCardImage")->trigger();
    h.openImage(image);  // again: it moves to the top, once
    h.settle();

    h.restart();
    recent = h.Window->findChild<QMenu*>(QStringLiteral("menuRecent"));
    QStringList listed;
    for (QAction* entry : recent->actions()) {
        listed << entry->property("path").toString();
    }
    QCOMPARE(listed, (QStringList{image, card, letter}));
    QCOMPARE(recent->actions()[0]->text(), QStringLiteral("&1 DEMO.TIDisk"));

    const auto openRecent = [&h](const QString& path) {
        for (QAction* entry :
             h.Window->findChild<QMenu*>(QStringLiteral("menuRecent"))->actions()) {
            if (entry->property("path").toString() == path) {
                entry->trigger();
                h.settle();
                return;
            }
        }
        QFAIL(qPrintable(path + QStringLiteral(" is not listed")));
    };
    openRecent(letter);
    QVERIFY(h.Window->CurrentFile.StandAlone);
    QCOMPARE(h.Window->CurrentFile.Header.Sectors, 3);
    openRecent(image);
    QCOMPARE(h.text("edDiskName"), QStringLiteral("DEMODISK  "));

    // The card image opened last is listed when the card page first shows.
    h.find<QTabWidget>("pagesTI")->setCurrentWidget(h.Window->cardPage());
    h.settle();
    QCOMPARE(h.find<QTableView>("lbVolumes")->model()->rowCount(), 4);

    // A file that is gone is said to be gone.
    QFile::remove(letter);
    openRecent(letter);
    QVERIFY(h.Dialogs.last(QStringLiteral("information"))->Text.contains(letter));
}

// The font dialog starts on the upright style of the chosen family, even where the family's
// first style is oblique.
void WindowKeyboardTest::theFontDialogStartsUpright() {
    int tried = 0;
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "FreeSans", "Nimbus Sans"}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            continue;
        }
        ++tried;
        QFont font{QString::fromLatin1(family)};
        font.setPointSize(8);
        QFontDialog dialog(sw::ui::WithMatchingStyleName(font));
        QVERIFY2(!dialog.currentFont().italic(), family);
        QCOMPARE(dialog.currentFont().weight(), QFont::Normal);
        font.setItalic(true);
        QVERIFY2(QFontDialog(sw::ui::WithMatchingStyleName(font)).currentFont().italic(), family);
    }
    if (tried == 0) {
        QSKIP("none of the families tried is installed");
    }
}

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
