/*
 * Checks the About box by opening it from the main window or as a splash box and reading its
 * widgets while it is up; the placement function and the scrolling text are also tried on their
 * own. For the modal openings the checks run inside the Dialogs.OnModal callback, so it has to be
 * set before the box is opened. The splash tests instead reach the form through ActiveAboutForm,
 * which points to it between Execute and Exit.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <set>

#include "about/about_dialog.h"
#include "about/moon_phase.h"
#include "about/quil_about.h"
#include "app/about_texts.h"
#include "app/app_info.h"
#include "support/window_harness.h"

using sw::test::TWindowHarness;
using sw::ui::AboutBoxPlace;
using sw::ui::TfrmQuilAboutBox;
using sw::ui::TQuilAboutBox;

namespace {

// The cast is unchecked, so this may be used only where the modal dialog is known to be the About
// box.
TfrmQuilAboutBox& box(QDialog& dialog) {
    return static_cast<TfrmQuilAboutBox&>(dialog);
}

}  // namespace

// Qt Test runs the private slots in the order declared here. The class holds no state and each
// test builds its own window or box, so the tests do not depend on that order.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheProgramsInformationCentredOnTheWindow();
    void moreShowsTheScrollingTextAndLessHidesIt();
    void drawsEveryQuipOverManyOpenings();
    void placesTheBoxInsideTheWorkArea();
    void staysOnScreenWhenTheWindowIsPartlyOff();
    void scrollingStartsAgainOnlyWhenCycled();
    void splashModeShowsProgressUntilExit();
    void showsTheMoonOfTheDay();
};

void AboutTest::showsTheProgramsInformationCentredOnTheWindow() {
    TWindowHarness h;
    // Set first thing in the callback: if no dialog came up, none of the checks in it would run,
    // and the test would pass without this flag.
    bool seen = false;
    h.Dialogs.OnModal = [&](QDialog& dialog) {
        seen = true;
        TfrmQuilAboutBox& about = box(dialog);
        QCOMPARE(about.windowTitle(), h.Window->BuildString);
        QCOMPARE(about.labProductName->text(), QStringLiteral("Sectorwise"));
        QVERIFY(about.labProductName->font().bold());
        QCOMPARE(about.labProductVersion->text(),
                 QStringLiteral("Version: ") + sw::app::FileVersion());
        QVERIFY(about.labProductVersion->text().endsWith(QStringLiteral(".0")));
        QCOMPARE(about.labProductComment->text(), sw::app::ProductComments());
        QVERIFY(!about.labProductComment->text().isEmpty());
        QCOMPARE(about.labProductCopyright->text(), sw::app::kCopyright);
        QVERIFY(about.labProductCopyright->font().italic());
        // The quip is drawn at random, so the test asks only that it is one of the list.
        QVERIFY(std::find(sw::app::kAboutQuips.begin(), sw::app::kAboutQuips.end(),
                          about.labComments->text()) != sw::app::kAboutQuips.end());
        for (QWidget* shown :
             std::initializer_list<QWidget*>{about.labComments, about.labProductComment,
                                             about.Moon1, about.btnMore, about.OKButton}) {
            // isHidden() looks at the widget's own flag, so a child counts as shown even while the
            // dialog itself is not on the screen.
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        }
        for (QWidget* hidden : std::initializer_list<QWidget*>{about.ProgramIcon, about.pnlSecret,
                                                               about.ProgressBar1, about.labURL}) {
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        }
        QCOMPARE(about.btnMore->text(), QStringLiteral("More..."));
        QCOMPARE(about.size(), QSize(370, 290));
        const QPoint centre = h.Window->frameGeometry().center();
        const QPoint boxCentre = about.frameGeometry().center();
        // QRect::center() rounds to whole pixels, hence one pixel of tolerance.
        QVERIFY(std::abs(centre.x() - boxCentre.x()) <= 1);
        QVERIFY(std::abs(centre.y() - boxCentre.y()) <= 1);
    };
    h.Window->action("actAbout")->trigger();
    QVERIFY(seen);
    QCOMPARE(h.Dialogs.count(QStringLiteral("modal")), 1);
    QVERIFY2(sw::ui::ActiveAboutForm.isNull(), "the dialog is released when it closes");
}

void AboutTest::moreShowsTheScrollingTextAndLessHidesIt() {
    TWindowHarness h;
    h.Dialogs.OnModal = [&](QDialog& dialog) {
        TfrmQuilAboutBox& about = box(dialog);
        // The dialog is shown here because the button takes a simulated mouse click and the panel
        // has to scroll; it is hidden again at the end of the callback.
        dialog.show();
        QTest::mouseClick(about.btnMore, Qt::LeftButton);
        QVERIFY(!about.pnlSecret->isHidden());
        QCOMPARE(about.btnMore->text(), QStringLiteral("Less..."));
        const QStringList& lines = about.pnlSecret->lines();
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.mid(0, 4),
                 (QStringList{QString(), QString(), QString(),
                              QStringLiteral("This application views and manages")}));
        // It scrolls while shown and stands still while hidden.
        const int before = about.pnlSecret->offset();
        // QTRY_VERIFY keeps the event loop running until the offset grows, so no scrolling speed
        // is assumed.
        QTRY_VERIFY(about.pnlSecret->offset() > before);
        QTest::mouseClick(about.btnMore, Qt::LeftButton);
        QVERIFY(about.pnlSecret->isHidden());
        QCOMPARE(about.btnMore->text(), QStringLiteral("More..."));
        const int stopped = about.pnlSecret->offset();
        // The wait processes events, so a scroll timer still running would have time to move the
        // offset.
        QTest::qWait(150);
        QCOMPARE(about.pnlSecret->offset(), stopped);
        dialog.hide();
    };
    h.Window->actAboutExecute();
}

void AboutTest::drawsEveryQuipOverManyOpenings() {
    for (const unsigned seed : {1u, 7u, 2026u}) {
        TWindowHarness h;
        h.RandomSeed = seed;
        // The window takes its seed in start(), which the constructor has already run with seed 1;
        // a restart is needed for the new seed to reach it.
        h.restart();
        std::set<QString> quips;
        h.Dialogs.OnModal = [&](QDialog& dialog) { quips.insert(box(dialog).labComments->text()); };
        // If the draws are even, a given quip stays away from all 80 openings with a chance of
        // (7/8)^80, about 0.002 percent.
        for (int opening = 0; opening < 80; ++opening) {
            h.Window->actAboutExecute();
        }
        QCOMPARE(quips.size(), std::size_t(8));
    }
}

// Centred in the reference rectangle, or at an offset from its corner; then moved wholly into
// the work area.
void AboutTest::placesTheBoxInsideTheWorkArea() {
    struct Case {
        const char* Name;
        QRect Reference;
        bool Center;
        QPoint Offset;
        QPoint Expected;
    };
    const QRect work(0, 0, 1280, 760);  // a screen of 1280 x 800 less a panel at the bottom
    const QSize dialog(380, 320);
    // Centred: x = 100 + (800 - 380) / 2 = 310 and y = 100 + (600 - 320) / 2 = 240. Off the right
    // and bottom, x would be 1100 + 210 = 1310 and is pulled back to 1280 - 380 = 900, and y to
    // 760 - 320 = 440. Off the left and top both come out negative and become 0.
    const Case cases[] = {
        {"centred", QRect(100, 100, 800, 600), true, {}, QPoint(310, 240)},
        {"odd sizes round toward zero", QRect(0, 0, 381, 321), true, {}, QPoint(0, 0)},
        {"offset", QRect(100, 100, 800, 600), false, QPoint(20, 30), QPoint(120, 130)},
        {"window off the left and top", QRect(-700, -500, 800, 600), true, {}, QPoint(0, 0)},
        {"window off the right and bottom", QRect(1100, 600, 800, 600), true, {}, QPoint(900, 440)},
        {"offset past the right", QRect(1000, 0, 280, 200), false, QPoint(100, 0), QPoint(900, 0)},
    };
    for (const Case& c : cases) {
        QCOMPARE(AboutBoxPlace(c.Reference, work, dialog, c.Center, c.Offset), c.Expected);
    }
}

void AboutTest::staysOnScreenWhenTheWindowIsPartlyOff() {
    TWindowHarness h;
    h.Window->move(-500, -300);
    QApplication::processEvents();
    // Makes sure of the premise: had the desktop kept the window wholly on the screen, the check
    // in the callback would prove nothing.
    QVERIFY(!h.Window->screen()->availableGeometry().contains(h.Window->frameGeometry()));
    const QRect work = h.Window->screen()->availableGeometry();
    bool seen = false;
    h.Dialogs.OnModal = [&](QDialog& dialog) {
        seen = true;
        QVERIFY2(work.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(dialog.x()).arg(dialog.y())));
    };
    h.Window->actAboutExecute();
    QVERIFY(seen);
}

void AboutTest::scrollingStartsAgainOnlyWhenCycled() {
    for (const bool cycled : {true, false}) {
        sw::ui::TScrollingText text;
        text.resize(200, 100);
        text.setLines({QStringLiteral("one"), QStringLiteral("two")});
        text.setCycled(cycled);
        // The text is gone once it has moved by the height of the panel, 100, plus its own two
        // lines. A step moves it by one pixel, so with a line spacing of 15 the end is reached
        // after 130 steps.
        const int end = 100 + 2 * text.fontMetrics().lineSpacing();
        for (int step = 0; step < end; ++step) {
            text.step();
        }
        QCOMPARE(text.offset(), end);
        // One step past the end starts again at 0 when cycled, and otherwise leaves the offset
        // where it is.
        text.step();
        QCOMPARE(text.offset(), cycled ? 0 : end);
    }
}

void AboutTest::splashModeShowsProgressUntilExit() {
    TQuilAboutBox splash;
    QCOMPARE(splash.ProdVer, QStringLiteral("0.0.0.0"));
    QCOMPARE(splash.OtherComments, QStringLiteral("What Th...?"));
    QCOMPARE(splash.LabelFont, QStringLiteral("Tahoma"));
    QVERIFY(splash.Timer);
    QCOMPARE(splash.SleepTime, 1000);
    splash.SleepTime = 0;  // stays up until Exit
    splash.ProgressVisible = true;
    splash.ProgressStep = 25;
    // Execute returns with the box still up; the steps and the Exit below depend on that.
    splash.Execute();
    TfrmQuilAboutBox* shown = sw::ui::ActiveAboutForm;
    QVERIFY(shown != nullptr);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->OKButton->isHidden());
    QVERIFY(shown->labProductComment->isHidden());  // the bar takes its place
    QVERIFY(!shown->ProgressBar1->isHidden());
    // With no text given, the panel holds its own fourteen lines.
    QCOMPARE(shown->pnlSecret->lines().size(), 14);
    QCOMPARE(shown->pnlSecret->lines().first(), QStringLiteral("This is the Secret Panel"));
    splash.ProgressMessage = QStringLiteral("Loading the drives");
    splash.DoStep();
    splash.DoStep();
    // Two steps of 25 make 50. The message was set after Execute and is shown all the same.
    QCOMPARE(shown->ProgressBar1->value(), 50);
    QCOMPARE(shown->labProgressMessage->text(), QStringLiteral("Loading the drives"));
    splash.Exit();
    QVERIFY(sw::ui::ActiveAboutForm.isNull());
    splash.DoStep();  // no dialog: nothing happens
    splash.Exit();
}

void AboutTest::showsTheMoonOfTheDay() {
    TQuilAboutBox about;
    about.Timer = true;
    about.SleepTime = 0;
    about.LogoVisible = false;
    about.MoonSize = 64;
    // The clock is replaced, so the phase drawn follows the date given here and not the day of the
    // run.
    about.JulianDayNow = [] { return sw::JulianDay(2024, 1, 25, 17.9); };  // full moon
    about.Execute();
    const QImage full = sw::ui::ActiveAboutForm->Moon1->pixmap().toImage();
    QCOMPARE(full.size(), QSize(64, 64));
    // Columns 10 and 54 lie 22 pixels either side of the centre column 32, near both edges of the
    // disc, and at full moon both are lit.
    QVERIFY(full.pixelColor(10, 32).lightness() > 128);
    QVERIFY(full.pixelColor(54, 32).lightness() > 128);
    about.Exit();
    about.JulianDayNow = [] { return sw::JulianDay(2024, 1, 18, 3.9); };  // first quarter
    // The same object is executed again after Exit, and the new box is drawn for the new date.
    about.Execute();
    const QImage quarter = sw::ui::ActiveAboutForm->Moon1->pixmap().toImage();
    // At first quarter the right half is lit and the left half dark, as seen from the northern
    // hemisphere; columns 16 and 48 fall in the middle of each half.
    QVERIFY(quarter.pixelColor(16, 32).lightness() < 128);
    QVERIFY(quarter.pixelColor(48, 32).lightness() > 128);
    about.Exit();
}

// The include of the moc output below is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(AboutTest)
#include "about_test.moc"
