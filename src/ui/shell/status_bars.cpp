#include "ui/shell/status_bars.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_info.h"
#include "ui/shell/action_table.h"
#include "ui/widgets/message_label.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

constexpr int kMessageBarHeight = 19;
constexpr int kInformationBarHeight = 18;
constexpr qint64 kFrameMilliseconds = 16;

QLabel* panel(QLabel* label, int width, const QString& style) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    if (width > 0) {
        label->setFixedWidth(width);
    }
    return label;
}

}  // namespace

TStatusBars::TStatusBars(QWidget* parent) : QWidget(parent) {
    auto* messageBar = named(new QWidget, "LMDStatusBar2");
    messageBar->setFixedHeight(kMessageBarHeight);
    auto* messages = new QHBoxLayout(messageBar);
    messages->setContentsMargins(0, 0, 0, 0);
    messages->setSpacing(2);
    // The hint panel takes the room the bar has, so that a long hint is read whole; the
    // status panel keeps its width.
    lblMessage = panel(named(new QLabel, "lblMessage"), 0, QStringLiteral("color: blue;"));
    lblMessage->setMinimumWidth(247);
    lblMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblMessageRed = named(new TMessageLabel(QColor(128, 0, 0)), "lblMessageRed");
    lblMessageRed->setFixedWidth(272);
    messages->addWidget(lblMessage, 1);
    messages->addWidget(lblMessageRed);

    auto* infoBar = named(new QWidget, "statMain");
    infoBar->setFixedHeight(kInformationBarHeight);
    auto* info = new QHBoxLayout(infoBar);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(2);
    lblBuild = panel(named(new QLabel, "lblBuild"), 191, QString());
    statMainVariable = panel(named(new QLabel, "statMainVariable"), 0, QString());
    statMainVariable->setCursor(Qt::PointingHandCursor);
    SetHint(statMainVariable,
            QStringLiteral("Click for Information|Click this label for additional information"));
    statMainDateTime = panel(named(new QLabel, "statMainDateTime"), 190, QString());
    info->addWidget(lblBuild);
    info->addWidget(statMainVariable, 1);
    info->addWidget(statMainDateTime);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(messageBar);
    layout->addWidget(infoBar);

    statMainVariable->setText(app::InformationItem(m_informationItem));
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TStatusBars::updateDateTime);
    clock->start(1000);
    updateDateTime();
}

void TStatusBars::setMessage(const QString& text) {
    lblMessageRed->setText(text);
}

// Painting on every call would slow a long load on a real display; one paint per frame
// still shows the progress while the loop keeps the event loop busy. The window's other
// events (exposure, resizing, timers) are handled then too, so it never looks hung; the
// user's input waits until the work is done.
void TStatusBars::paintMessageIfDue() {
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= kFrameMilliseconds) {
        lblMessageRed->repaintNow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceRepaint.restart();
    }
}

// The core reports thousands of texts in a long loop: plain ASCII goes into the label without
// making a QString each time.
bool TStatusBars::tellCore(const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        return false;
    }
    lblMessageRed->setLatin1Text(text.data(), text.size());
    // Reading the clock for each of thousands of texts costs more than the texts; sixteen
    // sectors take far less than a frame.
    constexpr unsigned kTextsPerClockRead = 16;
    if (++m_coreTexts % kTextsPerClockRead == 0) {
        paintMessageIfDue();
    }
    return true;
}

void TStatusBars::showHint(const QString& hint) {
    if (!hint.isEmpty()) {
        lblMessage->setText(LongHint(hint));
    }
}

void TStatusBars::setBuild(const QString& build, const QString& version) {
    lblMessage->setText(build);
    lblBuild->setText(QStringLiteral("Version: ") + version);
}

void TStatusBars::nextInformationItem() {
    m_informationItem = (m_informationItem + 1) % app::kInformationItems;
    statMainVariable->hide();
    statMainVariable->setText(app::InformationItem(m_informationItem));
    statMainVariable->show();
}

void TStatusBars::updateDateTime() {
    const QString text = app::FormatStatusDateTime(QDateTime::currentDateTime());
    statMainDateTime->setText(text);
    // The longest date ("Wednesday September 30, ...") must fit in the label's font.
    const int needed = statMainDateTime->fontMetrics().horizontalAdvance(text) + 12;
    if (statMainDateTime->minimumWidth() < needed) {
        statMainDateTime->setFixedWidth(needed);
    }
}

}  // namespace sw::ui
