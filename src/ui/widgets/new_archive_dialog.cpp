#include "ui/widgets/new_archive_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/ti_disk.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

TNewArchiveDialog::TNewArchiveDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgNewArchive"));
    setWindowTitle(QStringLiteral("New Archive"));
    edArchiveName = named(new QLineEdit(QStringLiteral("ARCHIVE")), "edArchiveName");
    edArchiveName->setMaxLength(static_cast<int>(fdr::kNameLength));
    edArchiveName->selectAll();
    ckPacked = named(new QCheckBox(QStringLiteral("&Packed (INT/FIX 128); plain DIS/FIX 128 "
                                                  "when cleared")),
                     "ckPacked");
    ckPacked->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Archive &name"), edArchiveName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ckPacked);
    layout->addWidget(buttons);
}

QString TNewArchiveDialog::archiveName() const {
    return edArchiveName->text().trimmed();
}

bool TNewArchiveDialog::packed() const {
    return ckPacked->isChecked();
}

}  // namespace sw::ui
