#pragma once

#include <QDialog>

#include "edit/pc_file_to_add.h"

class QCheckBox;
class QRadioButton;

namespace sw::ui {

// Import BASIC...: the form a program from BASIC source is saved in (PROGRAM, which goes into
// the long form when too large for it; the long form; the merge form) and whether it is
// protected against listing, which the merge form cannot be.
class TImportBasicDialog : public QDialog {
    Q_OBJECT
public:
    explicit TImportBasicDialog(QWidget* parent = nullptr);

    TBasicSaveForm form() const;
    bool protect() const;

private:
    QRadioButton* rbProgram = nullptr;
    QRadioButton* rbLong = nullptr;
    QRadioButton* rbMerge = nullptr;
    QCheckBox* ckProtectProgram = nullptr;
};

}  // namespace sw::ui
