/*
 * Builds a dialog of controls at fixed pixel positions and drives a text panel that scrolls upward
 * over them. A timer calls step, which advances one shared pixel offset and asks for a repaint;
 * paintEvent then derives each line's position from that offset. Showing and hiding the panel
 * start and stop the timer, so the dialog's button handler only has to switch the panel's
 * visibility.
 */
#include "about/about_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace sw::ui {

namespace {

constexpr int kScrollMilliseconds = 40;  // one pixel up every 40 ms: 25 pixels a second

// A negative width, the default, sizes the control to its content and ignores the height;
// otherwise both are used as given. Returning the control lets creation, naming and placing form
// one expression, while its Qt parent owns it.
template <typename T>
T* placed(T* control, const char* name, int x, int y, int width = -1, int height = -1) {
    control->setObjectName(QString::fromLatin1(name));
    if (width < 0) {
        control->adjustSize();
        control->move(x, y);
    } else {
        control->setGeometry(x, y, width, height);
    }
    return control;
}

}  // namespace

TScrollingText::TScrollingText(QWidget* parent) : QWidget(parent) {
    // Without a filled background, the controls beneath would show through between the lines.
    setAutoFillBackground(true);
    m_timer.setInterval(kScrollMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &TScrollingText::step);
}

void TScrollingText::step() {
    const int lineHeight = fontMetrics().lineSpacing();
    // The full path is the panel's height plus the height of the text: 10 lines of 13 pixels in a
    // 217-pixel panel take 347 steps, about 14 seconds.
    const int total = height() + lineHeight * static_cast<int>(m_lines.size());
    ++m_offset;
    if (m_offset > total) {
        // Once the last line has gone over the top, the text starts again from below, or
        // stops there.
        if (m_cycled) {
            m_offset = 0;
        } else {
            m_offset = total;
            m_timer.stop();
        }
    }
    update();
}

void TScrollingText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int lineHeight = fontMetrics().lineSpacing();
    // At offset 0 the first line starts just below the bottom edge; at the full path the last line
    // ends exactly at the top.
    int y = height() - m_offset;
    for (const QString& line : m_lines) {
        if (y + lineHeight > 0 && y < height()) {
            painter.drawText(QRect(4, y, width() - 8, lineHeight),
                             static_cast<int>(m_alignment | Qt::AlignVCenter), line);
        }
        y += lineHeight;
    }
}

void TScrollingText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The offset isn't reset here, so text hidden midway resumes where it stopped.
    m_timer.start();
}

void TScrollingText::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

TfrmQuilAboutBox::TfrmQuilAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmQuilAboutBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(370, 290);
    QFont font(QStringLiteral("Verdana"), 8);
    setFont(font);

    Panel1 = placed(new QFrame(this), "Panel1", 8, 8, 353, 221);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setAutoFillBackground(true);
    ProgramIcon = placed(new QLabel(Panel1), "ProgramIcon", 16, 16, 53, 64);
    ProgramIcon->setScaledContents(true);
    Moon1 = placed(new QLabel(Panel1), "Moon1", 16, 16, 32, 32);
    labProductName = placed(new QLabel(Panel1), "labProductName", 92, 25, 233, 53);
    labProductName->setWordWrap(true);
    labProductVersion = placed(new QLabel(Panel1), "labProductVersion", 92, 84, 233, 18);
    labComments = placed(new QLabel(Panel1), "labComments", 48, 130, 260, 27);
    labComments->setWordWrap(true);
    labProductComment = placed(new QLabel(Panel1), "labProductComment", 48, 164, 260, 15);
    labProductComment->setWordWrap(true);
    ProgressBar1 = placed(new QProgressBar(Panel1), "ProgressBar1", 24, 182, 301, 10);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    labProgressMessage = placed(new QLabel(Panel1), "labProgressMessage", 40, 192, 272, 15);
    labProgressMessage->setAlignment(Qt::AlignCenter);
    labProgressMessage->hide();
    // Inset by 2 pixels on each side, so the panel's 2-pixel frame stays visible around the text.
    pnlSecret = placed(new TScrollingText(Panel1), "pnlSecret", 2, 2, 349, 217);
    pnlSecret->hide();
    labURL = placed(new QLabel(this), "labURL", 20, 246, 170, 16);
    labURL->setCursor(Qt::PointingHandCursor);
    labURL->setOpenExternalLinks(true);
    labURL->hide();
    labProductCopyright = placed(new QLabel(this), "labProductCopyright", 20, 260, 175, 18);
    btnMore = placed(new QPushButton(QStringLiteral("More..."), this), "btnMore", 198, 245, 75, 32);
    // Keeps Enter on OK even when this button has the focus.
    btnMore->setAutoDefault(false);
    btnMore->hide();
    OKButton = placed(new QPushButton(QStringLiteral("OK"), this), "OKButton", 274, 245, 75, 32);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnMore, &QPushButton::clicked, this, &TfrmQuilAboutBox::btnMoreClick);
}

// The scrolling text covers the labels and the picture while it is shown.
void TfrmQuilAboutBox::btnMoreClick() {
    // isHidden reflects the panel's own explicit state, so the toggle works even while the dialog
    // itself isn't on screen.
    const bool show = pnlSecret->isHidden();
    pnlSecret->setVisible(show);
    if (show) {
        pnlSecret->raise();
    }
    btnMore->setText(show ? QStringLiteral("Less...") : QStringLiteral("More..."));
    btnMore->repaint();
}

}  // namespace sw::ui
