#pragma once

#include <QPlainTextEdit>

namespace sw::ui {

// A read-only text view with the line numbers in a gutter on its left, from 1.
class TLineNumberedView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TLineNumberedView(QWidget* parent = nullptr);

    int gutterWidth() const;
    void paintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateGutter(const QRect& rect, int dy);

    QWidget* m_gutter;
};

}  // namespace sw::ui
