#pragma once

#include <QWidget>

class QAction;
class QFontComboBox;
class QPlainTextEdit;
class QSpinBox;
class QTextEdit;

namespace sw::ui {

// The Formatted page: the rendered text of the current file and, in the same place, the
// FORTH screen view, with the formatted view's font controls.
class TFormattedPage : public QWidget {
    Q_OBJECT
public:
    TFormattedPage(QAction* saveAs, QAction* formatFont, QWidget* parent = nullptr);

    // Empties the formatted text view.
    void clearFormatted();
    // Empties and hides the FORTH screen view.
    void clearForth();
    void setForthVisible(bool visible);
    void setForthFont(const QFont& font);
    // Applies the formatted view's own font and size.
    void applyFormattedFont();
    bool hasSelection() const;

    QFontComboBox* fontBox() const { return cbFormattedFont; }
    QSpinBox* sizeBox() const { return spinFormatted; }

signals:
    void selectionChanged();

private:
    QFontComboBox* cbFormattedFont = nullptr;
    QSpinBox* spinFormatted = nullptr;
    QTextEdit* memFormatted = nullptr;
    QPlainTextEdit* memForth = nullptr;
};

}  // namespace sw::ui
