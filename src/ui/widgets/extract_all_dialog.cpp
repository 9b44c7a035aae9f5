#include "ui/widgets/extract_all_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

// The choices of the last dialog accepted.
int g_lastForm = 0;
int g_lastNames = 0;

}  // namespace

TExtractAllDialog::TExtractAllDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgExtractAll"));
    setWindowTitle(QStringLiteral("Extract All"));
    cbForm = named(new QComboBox, "cbForm");
    cbForm->addItems({QStringLiteral("TIFILES (header and sectors)"),
                      QStringLiteral("v9t9 (descriptor record and sectors)"),
                      QStringLiteral("Plain data (program image, fixed records)"),
                      QStringLiteral("Text (DIS/VAR records as lines)")});
    cbForm->setCurrentIndex(g_lastForm);
    cbNames = named(new QComboBox, "cbNames");
    cbNames->addItems({QStringLiteral("Proposed names (underscores, one folder)"),
                       QStringLiteral("TI names (%XX where the PC needs it)"),
                       QStringLiteral("TIPI folders (/ as .)"),
                       QStringLiteral("Classic99 folders (? / < > \" * | as ~)")});
    cbNames->setCurrentIndex(g_lastNames);
    auto* note = new QLabel(QStringLiteral(
        "A file the form cannot hold is saved whole as text or TIFILES. Directories become "
        "folders under TI, TIPI and Classic99 names."));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Save &as"), cbForm);
    fields->addRow(QStringLiteral("&Names"), cbNames);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

TExportForm TExtractAllDialog::form() const {
    return static_cast<TExportForm>(cbForm->currentIndex());
}

TNameProfile TExtractAllDialog::names() const {
    return static_cast<TNameProfile>(cbNames->currentIndex());
}

void TExtractAllDialog::done(int result) {
    if (result == QDialog::Accepted) {
        g_lastForm = cbForm->currentIndex();
        g_lastNames = cbNames->currentIndex();
    }
    QDialog::done(result);
}

}  // namespace sw::ui
