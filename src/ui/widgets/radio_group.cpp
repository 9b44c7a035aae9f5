#include "ui/widgets/radio_group.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace sw::ui {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i]);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons.addButton(button, i);
        layout->addWidget(button);
    }
}

void TRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = m_buttons.button(index)) {
        button->setChecked(true);
    }
}

QString TRadioGroup::itemText() const {
    const QAbstractButton* button = m_buttons.checkedButton();
    return button != nullptr ? button->text() : QString();
}

}  // namespace sw::ui
