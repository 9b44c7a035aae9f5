/*
 * Turns the about box's properties into a dialog, shows it and, in splash mode, keeps its progress
 * bar moving. Execute creates a form, has buildDialog copy the properties into its widgets and
 * place position it, then waits on a timer, on the caller's modal runner or on the dialog's own
 * loop. A global guarded pointer to the newest form links the calls: DoStep and Exit reach the
 * dialog through it and do nothing once it is gone. Properties must therefore be set before
 * Execute; of those shown here, DoStep rereads just the progress message.
 */
#include "about/quil_about.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "about/about_dialog.h"
#include "about/moon_phase.h"

namespace sw::ui {

// A QPointer becomes null by itself when the form is destroyed, whether by Execute, by Exit or
// along with its parent window.
QPointer<TfrmQuilAboutBox> ActiveAboutForm;

namespace {

// The fourteen lines the scrolling panel shows when the program gives none.
const QStringList kBuiltInSecrets = {
    QStringLiteral("This is the Secret Panel"),
    QString(),
    QStringLiteral("Fill it by giving the about box"),
    QStringLiteral("lines of SecretText, and show it"),
    QStringLiteral("with the More... button"),
    QStringLiteral("(set ShowMoreButton)."),
    QString(),
    QStringLiteral("It scrolls while it is shown"),
    QStringLiteral("and starts again after its end."),
    QString(),
    QStringLiteral("Thanks to the authors of the"),
    QStringLiteral("components and tutorials"),
    QStringLiteral("this about box learned from."),
    QString(),
};

// Starts from the label's present font so that its size survives; just the family and the four
// style flags are replaced.
void applyStyles(QLabel* label, const QString& family, const TFontStyles& styles) {
    QFont font = label->font();
    font.setFamily(family);
    font.setBold(styles.Bold);
    font.setItalic(styles.Italic);
    font.setUnderline(styles.Underline);
    font.setStrikeOut(styles.StrikeOut);
    label->setFont(font);
}

// Reads the clock once, so date and time cannot fall on different sides of midnight. The time
// becomes a fraction of hours: 18:30:36 gives 18 + 0.5 + 0.01 = 18.51.
double julianDayNow() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate day = now.date();
    const QTime time = now.time();
    return JulianDay(day.year(), day.month(), day.day(),
                     time.hour() + time.minute() / 60.0 + time.second() / 3600.0);
}

}  // namespace

QPoint AboutBoxPlace(const QRect& reference, const QRect& workArea, const QSize& dialog,
                     bool center, const QPoint& offset) {
    // Centring a 400 by 300 dialog in a 1000 by 800 reference at (0, 0) gives (300, 250). The
    // offset counts only when the dialog is not centred.
    QPoint at = center ? QPoint(reference.left() + (reference.width() - dialog.width()) / 2,
                                reference.top() + (reference.height() - dialog.height()) / 2)
                       : reference.topLeft() + offset;
    if (at.x() < workArea.left()) {
        at.setX(workArea.left());
    } else if (at.x() + dialog.width() > workArea.left() + workArea.width()) {
        // The far edge is computed as left plus width because QRect::right() lies one pixel short
        // of it. With a work area from 0 to 1000, a dialog 400 wide at x 700 would end at 1100, so
        // it moves to 600.
        at.setX(workArea.left() + workArea.width() - dialog.width());
    }
    if (at.y() < workArea.top()) {
        at.setY(workArea.top());
    } else if (at.y() + dialog.height() > workArea.top() + workArea.height()) {
        at.setY(workArea.top() + workArea.height() - dialog.height());
    }
    return at;
}

TQuilAboutBox::TQuilAboutBox(QObject* owner) : QObject(owner) {}

TQuilAboutBox::~TQuilAboutBox() = default;

// The reference starts as the whole screen, which is also what abpOwner falls back to without an
// owner widget. The work area limits the result in each case, so a box centred on the full screen
// still keeps clear of desktop panels.
void TQuilAboutBox::place(TfrmQuilAboutBox& box) const {
    auto* ownerWindow = qobject_cast<QWidget*>(parent());
    QScreen* screen =
        ownerWindow != nullptr ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect();
    QRect reference = screen != nullptr ? screen->geometry() : QRect();
    if (Position == TQuilAboutPosition::abpDesktop) {
        reference = workArea;
    } else if (Position == TQuilAboutPosition::abpOwner && ownerWindow != nullptr) {
        reference = ownerWindow->window()->frameGeometry();
    }
    box.move(AboutBoxPlace(reference, workArea, box.frameGeometry().size(), CenterDlg,
                           QPoint(DlgLeft, DlgTop)));
}

// Fills a fresh form from the properties without changing them. Order matters where a later step
// overrides an earlier one, as with the product comment and the progress bar.
void TQuilAboutBox::buildDialog(TfrmQuilAboutBox& box) const {
    box.ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(53, 64));
    box.setWindowTitle(Title);
    QFont font = box.font();
    font.setFamily(LabelFont);
    box.setFont(font);
    QFont secret(SecretFont, SecretFontSize);
    box.pnlSecret->setFont(secret);
    box.pnlSecret->setAlignment(SecretTextAlignment);
    box.pnlSecret->setCycled(CycleSecrets);
    box.pnlSecret->setLines(SecretText.isEmpty() ? kBuiltInSecrets : SecretText);

    QPalette formPalette = box.palette();
    formPalette.setColor(QPalette::Window,
                         FormColor.isValid() ? FormColor : box.palette().color(QPalette::Window));
    box.setPalette(formPalette);
    QPalette panelPalette = box.Panel1->palette();
    // The desktop's highlight colour, lightened so that the labels on it stay readable.
    panelPalette.setColor(
        QPalette::Window,
        PanelColor.isValid() ? PanelColor : box.palette().color(QPalette::Highlight).lighter(170));
    box.Panel1->setPalette(panelPalette);
    box.pnlSecret->setPalette(panelPalette);

    box.labProductName->setVisible(ProdNameVisvisible);
    box.labProductVersion->setVisible(ProdVerVisible);
    box.labProductComment->setVisible(ProdCommentVisible);
    box.labProductCopyright->setVisible(ProdCopyrightVisible);
    box.labComments->setVisible(OtherCommentVisible);
    applyStyles(box.labProductName, LabelFont, ProdNameSyle);
    // applyStyles leaves the size alone, so the larger size of the name is set separately.
    QFont name = box.labProductName->font();
    name.setPointSize(14);
    box.labProductName->setFont(name);
    applyStyles(box.labProductVersion, LabelFont, ProdVersionSyle);
    applyStyles(box.labProductComment, LabelFont, ProdCommentSyle);
    applyStyles(box.labComments, LabelFont, OtherCommentSyle);
    applyStyles(box.labProductCopyright, LabelFont, ProdCopyrightSyle);
    applyStyles(box.labProgressMessage, box.font().family(), ProgMessageSyle);
    QFont link = box.labURL->font();
    link.setFamily(LabelFont);
    link.setUnderline(true);
    box.labURL->setFont(link);

    box.labProductName->setText(ProdName);
    box.labProductComment->setText(ProdComment);
    box.labComments->setText(OtherComments);
    box.labProductVersion->setText(ProdVer);
    box.labProductCopyright->setText(ProdCopyright);
    // Beside the buttons a long copyright line wraps onto the link's line when there is no
    // link to show.
    const bool showLink = !Timer && URLVisible;
    // Both rectangles end at y 278 (260 + 18 and 244 + 34). With the bottom alignment a single
    // line therefore sits at the same height either way, and a wrapped one grows upwards.
    box.labProductCopyright->setWordWrap(!showLink);
    box.labProductCopyright->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    box.labProductCopyright->setGeometry(showLink ? QRect(20, 260, 175, 18)
                                                  : QRect(20, 244, 175, 34));
    // Sizes other than 64 and 16 become 32, so a MoonSize of 48 draws a 32 pixel moon.
    const int moonSize = MoonSize == 64 || MoonSize == 16 ? MoonSize : 32;
    box.Moon1->resize(moonSize, moonSize);
    box.Moon1->setPixmap(QPixmap::fromImage(DrawMoon(
        MoonPhaseAt(JulianDayNow ? JulianDayNow() : julianDayNow()), moonSize, MoonStyle)));
    // Escaping keeps quotes and ampersands in the address or caption from breaking the markup.
    // Both values go into one arg call, so a "%2" inside the address is not taken for the
    // caption's place.
    box.labURL->setText(QStringLiteral("<a href=\"%1\" style=\"color: blue\">%2</a>")
                            .arg(URLJump.toHtmlEscaped(), URLCaption.toHtmlEscaped()));

    box.ProgressBar1->setVisible(ProgressVisible);
    box.labProgressMessage->setVisible(ProgressVisible);
    if (ProgressStyle == TProgressStyle::Marquee) {
        // Equal bounds of 0 make QProgressBar show a busy indicator instead of a percentage.
        box.ProgressBar1->setRange(0, 0);
    } else {
        box.ProgressBar1->setRange(ProgressMin, ProgressMax);
        box.ProgressBar1->setValue(ProgressMin);
    }
    // The form keeps its own copy of the step, so changing the property after Execute does not
    // affect the dialog already built.
    box.ProgressStep = ProgressStep;
    box.labProgressMessage->setText(ProgressMessage);
    QPalette bar = box.ProgressBar1->palette();
    if (ProgressBarcolor.isValid()) {
        bar.setColor(QPalette::Highlight, ProgressBarcolor);
    }
    if (ProgressBackcolor.isValid()) {
        bar.setColor(QPalette::Base, ProgressBackcolor);
    }
    box.ProgressBar1->setPalette(bar);

    box.ProgramIcon->setVisible(LogoVisible);
    box.Moon1->setVisible(!LogoVisible);
    box.labURL->setVisible(showLink);
    box.btnMore->setVisible(ShowMoreButton);
    box.OKButton->setVisible(!Timer);
    // This has to come after the visibility set from ProdCommentVisible above, which would
    // otherwise show the label again.
    if (ProgressVisible) {
        box.labProductComment->hide();  // the bar takes its place
    }
}

// Timer takes precedence over RunModal, and the dialog's own loop is the last choice. SleepTime
// decides both how long a splash waits and, in every mode, whether the form is deleted before
// returning.
void TQuilAboutBox::Execute() {
    auto* ownerWindow = qobject_cast<QWidget*>(parent());
    auto* box = new TfrmQuilAboutBox(ownerWindow != nullptr ? ownerWindow->window() : nullptr);
    // Set before anything is shown, so that code running during the wait or the modal loop can
    // already reach the form.
    ActiveAboutForm = box;
    buildDialog(*box);
    box->ensurePolished();
    place(*box);
    if (Timer) {
        box->show();
        // Paints at once; with a SleepTime of 0 no event loop runs here that would do it.
        box->repaint();
        if (SleepTime > 0) {
            QEventLoop wait;
            QTimer::singleShot(SleepTime, &wait, &QEventLoop::quit);
            // Timers and repaints go on during the wait, while mouse and keyboard events are held
            // back until a later loop takes them.
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
    } else if (RunModal) {
        RunModal(*box);
    } else {
        box->exec();
    }
    // With a SleepTime of 0 the form outlives Execute, which lets a program advance the bar with
    // DoStep while it loads; Exit or the parent window then deletes it.
    if (SleepTime > 0) {
        delete box;
    }
}

void TQuilAboutBox::DoStep() {
    TfrmQuilAboutBox* box = ActiveAboutForm;
    if (box == nullptr) {
        return;
    }
    box->labProgressMessage->setText(ProgressMessage);
    // QProgressBar ignores values outside its range, so the sum is capped: at 95 with a step of 10
    // and a maximum of 100 the bar goes to 100 instead of staying at 95.
    box->ProgressBar1->setValue(
        std::min(box->ProgressBar1->value() + box->ProgressStep, box->ProgressBar1->maximum()));
    // Repaints directly because a caller busy with its own work may not return to the event loop
    // between steps.
    box->labProgressMessage->repaint();
    box->ProgressBar1->repaint();
}

void TQuilAboutBox::Exit() {
    // Deleting a null pointer does nothing, so a second Exit, or one after Execute has removed the
    // form, has no effect.
    delete ActiveAboutForm.data();
}

}  // namespace sw::ui
