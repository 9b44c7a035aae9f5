#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace sw::ui {

// Lines of text that scroll upward while shown, starting again after the last one when
// cycled.
class TScrollingText : public QWidget {
    Q_OBJECT
public:
    explicit TScrollingText(QWidget* parent = nullptr);

    void setLines(const QStringList& lines) { m_lines = lines; }
    const QStringList& lines() const { return m_lines; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    void setCycled(bool cycled) { m_cycled = cycled; }
    // How far the text has moved up, in pixels.
    int offset() const { return m_offset; }
    void step();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QStringList m_lines;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    bool m_cycled = true;
    int m_offset = 0;
    QTimer m_timer;
};

// The about box's window: fixed 370 x 290 client area, its controls at fixed places.
class TfrmQuilAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQuilAboutBox(QWidget* owner);

    void btnMoreClick();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* Moon1 = nullptr;
    QLabel* labProductName = nullptr;
    QLabel* labProductVersion = nullptr;
    QLabel* labComments = nullptr;
    QLabel* labProductComment = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* labProgressMessage = nullptr;
    TScrollingText* pnlSecret = nullptr;
    QLabel* labURL = nullptr;
    QLabel* labProductCopyright = nullptr;
    QPushButton* btnMore = nullptr;
    QPushButton* OKButton = nullptr;
    int ProgressStep = 10;
};

}  // namespace sw::ui
