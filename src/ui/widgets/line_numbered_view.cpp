#include "ui/widgets/line_numbered_view.h"

#include <QPainter>
#include <QTextBlock>

namespace sw::ui {

namespace {

constexpr int kGutterPadding = 6;

// The gutter paints by asking the view, which knows its lines.
class TGutter : public QWidget {
public:
    explicit TGutter(TLineNumberedView* view) : QWidget(view), m_view(view) {}
    QSize sizeHint() const override { return {m_view->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_view->paintGutter(event); }

private:
    TLineNumberedView* m_view;
};

}  // namespace

TLineNumberedView::TLineNumberedView(QWidget* parent)
    : QPlainTextEdit(parent), m_gutter(new TGutter(this)) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TLineNumberedView::updateGutter);
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

int TLineNumberedView::gutterWidth() const {
    const int digits = QString::number(std::max(1, blockCount())).size();
    return 2 * kGutterPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TLineNumberedView::updateGutter(const QRect& rect, int dy) {
    if (dy != 0) {
        m_gutter->scroll(0, dy);
    } else {
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    }
}

void TLineNumberedView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    m_gutter->setGeometry(inside.left(), inside.top(), gutterWidth(), inside.height());
}

// A new font changes the gutter's width.
void TLineNumberedView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setViewportMargins(gutterWidth(), 0, 0, 0);
        const QRect inside = contentsRect();
        m_gutter->setGeometry(inside.left(), inside.top(), gutterWidth(), inside.height());
    }
}

void TLineNumberedView::paintGutter(QPaintEvent* event) {
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.drawText(0, top, m_gutter->width() - kGutterPadding, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top += height;
    }
}

}  // namespace sw::ui
