#include "ui/widgets/import_basic_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/widgets/widgets.h"

namespace sw::ui {

TImportBasicDialog::TImportBasicDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgImportBasic"));
    setWindowTitle(QStringLiteral("Import BASIC"));
    rbProgram = named(new QRadioButton(QStringLiteral("&Program (the long form when too large)")),
                      "rbProgram");
    rbLong = named(new QRadioButton(QStringLiteral("&Long form (INT/VAR 254)")), "rbLong");
    rbMerge = named(new QRadioButton(QStringLiteral("&Merge form (DIS/VAR 163)")), "rbMerge");
    ckProtectProgram =
        named(new QCheckBox(QStringLiteral("P&rotect against listing")), "ckProtectProgram");
    rbProgram->setChecked(true);
    connect(rbMerge, &QRadioButton::toggled, this, [this](bool merge) {
        ckProtectProgram->setEnabled(!merge);
        if (merge) {
            ckProtectProgram->setChecked(false);
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* control :
         std::initializer_list<QWidget*>{rbProgram, rbLong, rbMerge, ckProtectProgram, buttons}) {
        layout->addWidget(control);
    }
}

TBasicSaveForm TImportBasicDialog::form() const {
    return rbLong->isChecked()    ? TBasicSaveForm::Long
           : rbMerge->isChecked() ? TBasicSaveForm::Merge
                                  : TBasicSaveForm::Program;
}

bool TImportBasicDialog::protect() const {
    return ckProtectProgram->isChecked();
}

}  // namespace sw::ui
