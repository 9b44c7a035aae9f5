#pragma once

#include <QDialog>

#include "check/diskette_check.h"

class QListWidget;

namespace sw::ui {

// The findings of a check of the diskette shown, one line each; choosing one shows its file
// and sectors in the window behind.
class TCheckDialog : public QDialog {
    Q_OBJECT
public:
    TCheckDialog(const QString& diskette, const TDisketteCheck& check, QWidget* parent = nullptr);

    // The dialog's result when the user chose Repair... for the diskette checked.
    static constexpr int kRepairChosen = 2;

    QListWidget* findings() const { return lbFindings; }

signals:
    void findingChosen(int index);

private:
    QListWidget* lbFindings = nullptr;
};

}  // namespace sw::ui
