#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace sw::ui {

// A captioned group of radio buttons showing one choice of a file attribute. It displays
// what the file holds; clicking it changes nothing, so its buttons ignore the mouse.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    void setItemIndex(int index);
    int itemIndex() const { return m_buttons.checkedId(); }
    QString itemText() const;

private:
    QButtonGroup m_buttons;
};

}  // namespace sw::ui
