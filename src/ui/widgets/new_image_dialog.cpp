#include "ui/widgets/new_image_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "edit/writable_diskette.h"
#include "ui/edge/qt_edge.h"

namespace sw::ui {

TNewImageDialog::TNewImageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgNewImage"));
    setWindowTitle(QStringLiteral("New Image"));
    auto* form = new QFormLayout;
    cbSides = new QComboBox;
    cbSides->setObjectName(QStringLiteral("cbSides"));
    cbSides->addItem(QStringLiteral("1 side"), 1);
    cbSides->addItem(QStringLiteral("2 sides"), 2);
    cbSides->setCurrentIndex(1);
    cbDensity = new QComboBox;
    cbDensity->setObjectName(QStringLiteral("cbDensity"));
    cbDensity->addItem(QStringLiteral("Single (9 sectors a track)"), 1);
    cbDensity->addItem(QStringLiteral("Double (18 sectors a track)"), 2);
    cbDensity->addItem(QStringLiteral("High (36 sectors a track)"), 3);
    cbDensity->setCurrentIndex(1);
    cbTracks = new QComboBox;
    cbTracks->setObjectName(QStringLiteral("cbTracks"));
    cbTracks->addItem(QStringLiteral("40"), 40);
    cbTracks->addItem(QStringLiteral("80"), 80);
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edVolumeName"));
    edName->setMaxLength(10);
    lblSize = new QLabel;
    lblSize->setObjectName(QStringLiteral("lblSize"));
    form->addRow(QStringLiteral("&Sides:"), cbSides);
    form->addRow(QStringLiteral("&Density:"), cbDensity);
    form->addRow(QStringLiteral("&Tracks a side:"), cbTracks);
    form->addRow(QStringLiteral("Volume &name:"), edName);
    form->addRow(QString(), lblSize);
    lblProblem = new QLabel;
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: #a00000"));
    lblProblem->setWordWrap(true);
    lblProblem->hide();
    form->addRow(QString(), lblProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (QComboBox* box : {cbSides, cbDensity, cbTracks}) {
        connect(box, &QComboBox::currentIndexChanged, this, &TNewImageDialog::showSize);
    }
    showSize();
}

TGeometry TNewImageDialog::geometry() const {
    return TGeometry::of(cbSides->currentData().toInt(), cbTracks->currentData().toInt(),
                         cbDensity->currentData().toInt());
}

QString TNewImageDialog::volumeName() const {
    return edName->text();
}

void TNewImageDialog::done(int result) {
    if (result == QDialog::Accepted) {
        const std::string reason = BadDiskNameReason(TIBytes(edName->text()));
        if (!reason.empty()) {
            lblProblem->setText(TIText(reason));
            lblProblem->show();
            edName->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

void TNewImageDialog::showSize() {
    const int sectors = geometry().sectors();
    const QLocale english(QLocale::English);
    lblSize->setText(QStringLiteral("%1 sectors, %2 bytes")
                         .arg(english.toString(sectors), english.toString(sectors * 256)));
}

}  // namespace sw::ui
