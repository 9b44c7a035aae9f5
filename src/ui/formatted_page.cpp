// The Formatted page: rendered text and FORTH screens.
#include "ui/formatted_page.h"

#include <QFontComboBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace sw::ui {

TFormattedPage::TFormattedPage(QAction* saveAs, QAction* formatFont, QWidget* parent)
    : QWidget(parent) {
    cbFormattedFont = named(new QFontComboBox, "cbFormattedFont");
    cbFormattedFont->setMaximumWidth(200);
    SetHint(cbFormattedFont,
            QStringLiteral("Formatted Font|Change the font in the formatted display"));
    spinFormatted = named(new QSpinBox, "spinFormatted");
    spinFormatted->setRange(8, 14);
    spinFormatted->setValue(8);
    SetHint(spinFormatted,
            QStringLiteral("Formatted Font|Change the font size in the formatted display"));
    auto* bar = toolBar("tbFormatted", {saveAs, nullptr, formatFont});
    bar->addWidget(cbFormattedFont);
    bar->addWidget(spinFormatted);
    memFormatted = named(new QTextEdit, "memFormatted");
    SetHint(memFormatted, QStringLiteral("Formatted|Formatted file contents"));
    memFormatted->setReadOnly(true);
    memFormatted->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(memFormatted, &QTextEdit::selectionChanged, this, &TFormattedPage::selectionChanged);
    memForth = named(new QPlainTextEdit, "memForth");
    memForth->setReadOnly(true);
    memForth->hide();
    auto* views = new QGridLayout;
    views->addWidget(memFormatted, 0, 0);
    views->addWidget(memForth, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(views);
}

void TFormattedPage::clearFormatted() {
    ClearView(memFormatted);
}

void TFormattedPage::clearForth() {
    ClearView(memForth);
    memForth->hide();
}

void TFormattedPage::setForthVisible(bool visible) {
    memForth->setVisible(visible);
}

void TFormattedPage::setForthFont(const QFont& font) {
    memForth->setFont(font);
}

void TFormattedPage::applyFormattedFont() {
    QFont font = cbFormattedFont->currentFont();
    font.setPointSize(spinFormatted->value());
    memFormatted->setFont(font);
}

bool TFormattedPage::hasSelection() const {
    // A selection in the FORTH view does not count.
    return memFormatted->textCursor().hasSelection();
}

}  // namespace sw::ui
