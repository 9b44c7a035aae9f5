#include "ui/widgets/check_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/edge/qt_edge.h"

namespace sw::ui {

TCheckDialog::TCheckDialog(const QString& diskette, const TDisketteCheck& check, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgCheck"));
    setWindowTitle(QStringLiteral("Check %1").arg(diskette));
    auto* summary = new QLabel(
        check.hasProblems()
            ? QStringLiteral("Problems found. Choose one to see its file and sectors; Repair "
                             "Diskette... writes a mended copy.")
            : QStringLiteral("No problems found."));
    summary->setObjectName(QStringLiteral("lblCheckSummary"));
    summary->setWordWrap(true);
    lbFindings = new QListWidget;
    lbFindings->setObjectName(QStringLiteral("lbFindings"));
    for (TFinding finding : check.Findings) {
        QStringList names;
        for (const std::string& name : finding.Files) {
            names << TIText(name);
        }
        finding.Files.clear();
        // The names as the catalog shows them, in the line the command line prints.
        QString line = QString::fromStdString(FindingLine(finding));
        if (!names.isEmpty()) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            line.insert(colon, QLatin1Char(' ') + names.join(QLatin1Char(' ')));
        }
        auto* item = new QListWidgetItem(line, lbFindings);
        item->setToolTip(line);
    }
    // Each finding whole, its line wrapped where it is longer than the dialog is wide.
    lbFindings->setWordWrap(true);
    lbFindings->setTextElideMode(Qt::ElideNone);
    lbFindings->setResizeMode(QListView::Adjust);
    int widest = 0;
    for (int row = 0; row < lbFindings->count(); ++row) {
        widest = std::max(
            widest, lbFindings->fontMetrics().horizontalAdvance(lbFindings->item(row)->text()));
    }
    lbFindings->setMinimumWidth(std::clamp(widest + 40, 560, 900));
    connect(lbFindings, &QListWidget::currentRowChanged, this, &TCheckDialog::findingChosen);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (check.hasProblems()) {
        QPushButton* repair =
            buttons->addButton(QStringLiteral("&Repair..."), QDialogButtonBox::ActionRole);
        repair->setObjectName(QStringLiteral("btnRepair"));
        connect(repair, &QPushButton::clicked, this, [this] { done(kRepairChosen); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(lbFindings);
    layout->addWidget(buttons);
}

}  // namespace sw::ui
