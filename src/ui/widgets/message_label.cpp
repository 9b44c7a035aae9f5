#include "ui/widgets/message_label.h"

#include <QPainter>

namespace sw::ui {

TMessageLabel::TMessageLabel(const QColor& colour, QWidget* parent)
    : QFrame(parent), m_colour(colour) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

const QString& TMessageLabel::text() const {
    if (m_latin1Pending) {
        m_text = QString::fromLatin1(m_latin1.data(), static_cast<qsizetype>(m_latin1.size()));
        m_latin1Pending = false;
    }
    return m_text;
}

void TMessageLabel::setText(const QString& text) {
    m_text = text;
    m_latin1Pending = false;
    markDirty();
}

void TMessageLabel::setLatin1Text(const char* bytes, std::size_t length) {
    m_latin1.assign(bytes, length);
    m_latin1Pending = true;
    markDirty();
}

void TMessageLabel::markDirty() {
    if (!m_dirty) {
        m_dirty = true;
        update();
    }
}

void TMessageLabel::repaintNow() {
    repaint();
}

QSize TMessageLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 8, fontMetrics().height() + 4};
}

void TMessageLabel::paintEvent(QPaintEvent* event) {
    m_dirty = false;
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.drawText(contentsRect().adjusted(3, 0, -3, 0), Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 6));
}

}  // namespace sw::ui
