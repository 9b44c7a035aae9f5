#include "ui/widgets/import_file_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/ti_disk.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

// The types offered, in the order of TImportType after None.
const TImportType kTypes[] = {TImportType::DisVar80, TImportType::Program, TImportType::DisFix80,
                              TImportType::DisFix128, TImportType::IntFix128};

}  // namespace

TImportFileDialog::TImportFileDialog(QWidget* parent, const QString& pcName,
                                     const QString& proposedName, bool tiFile)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgImportFile"));
    setWindowTitle(QStringLiteral("Add File"));
    edTIName = named(new QLineEdit(proposedName), "edTIName");
    edTIName->setMaxLength(static_cast<int>(fdr::kNameLength));
    edTIName->selectAll();
    cbType = named(new QComboBox, "cbType");
    if (tiFile) {
        cbType->addItem(QStringLiteral("As its TIFILES or v9t9 header says"));
        cbType->setEnabled(false);
    } else {
        cbType->addItems({QStringLiteral("DIS/VAR 80 (each line a record)"),
                          QStringLiteral("PROGRAM (the bytes a program image)"),
                          QStringLiteral("DIS/FIX 80 (each line a record)"),
                          QStringLiteral("DIS/FIX 128 (the bytes in 128-byte records)"),
                          QStringLiteral("INT/FIX 128 (the bytes in 128-byte records)")});
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("PC file"), new QLabel(pcName));
    fields->addRow(QStringLiteral("TI &name"), edTIName);
    fields->addRow(QStringLiteral("&Type"), cbType);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

QString TImportFileDialog::tiName() const {
    return edTIName->text().trimmed();
}

TImportType TImportFileDialog::type() const {
    if (!cbType->isEnabled()) {
        return TImportType::None;
    }
    return kTypes[std::max(0, cbType->currentIndex())];
}

}  // namespace sw::ui
