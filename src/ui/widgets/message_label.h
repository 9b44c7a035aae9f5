#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <cstddef>
#include <string>

namespace sw::ui {

// A status bar panel showing one line of centred text. Setting the text only stores it and
// marks the panel for painting once, so that thousands of progress texts in a loop cost
// little; repaintNow() paints the current text at once.
class TMessageLabel : public QFrame {
    Q_OBJECT
public:
    explicit TMessageLabel(const QColor& colour, QWidget* parent = nullptr);

    const QString& text() const;
    void setText(const QString& text);
    // Keeps Latin-1 bytes as they are until the panel is painted or read: a loop reporting
    // thousands of texts pays for a copy of a few bytes each.
    void setLatin1Text(const char* bytes, std::size_t length);
    void repaintNow();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void markDirty();

    mutable QString m_text;
    mutable std::string m_latin1;  // newer than m_text while m_latin1Pending
    mutable bool m_latin1Pending = false;
    QColor m_colour;
    bool m_dirty = false;
};

}  // namespace sw::ui
