// The "CF7 volumes" page.
#include "ui/card_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/sector_grid_model.h"
#include "ui/text_table_model.h"
#include "ui/widgets.h"

namespace sw::ui {

namespace {
constexpr int kCardGridWidth = 385;
}

TCardPage::TCardPage(const TActions& actions, QWidget* parent) : QWidget(parent) {
    ckTrueCount = named(new QCheckBox(QStringLiteral("True sector counts")), "ckTrueCount");
    ckCFSector = named(new QCheckBox(QStringLiteral("Omit unused CF bytes")), "ckCFSector");
    ckDisplayAfterWrite =
        named(new QCheckBox(QStringLiteral("Display After Write")), "ckDisplayAfterWrite");
    for (QCheckBox* box : {ckTrueCount, ckCFSector, ckDisplayAfterWrite}) {
        box->setChecked(true);
    }
    SetHint(ckCFSector, QStringLiteral("Omit blanks|Omits every other byte in a CF 'sector'"));
    auto* bar = toolBar("tbCard", {actions.FormatVolume, actions.FormatAll, nullptr,
                                   actions.PCToCard, actions.CardToPC, nullptr, actions.Report});
    auto* left = new QVBoxLayout;
    left->addWidget(bar);
    left->addWidget(ckTrueCount);
    left->addWidget(ckCFSector);
    left->addWidget(ckDisplayAfterWrite);

    m_volumes = new TTextTableModel({QStringLiteral("vol #"), QStringLiteral("disk name"),
                                     QStringLiteral("disk format"), QStringLiteral("mount")},
                                    this);
    lbVolumes = columnList("lbVolumes", m_volumes, {35, 65, 45, 45},
                           {QStringLiteral("9999"), QStringLiteral("NNNNNNNNNN"),
                            QStringLiteral("DSDD"), QStringLiteral("DSK3")});
    m_cardGrid = new TSectorGridModel(this);
    gridCFSectors = sectorGridView("gridCFSectors", m_cardGrid, kCardGridWidth);
    memCFRaw = named(new QPlainTextEdit, "memCFRaw");
    memCFRaw->setReadOnly(true);
    left->addWidget(lbVolumes, 2);
    left->addWidget(memCFRaw, 1);
    setViewFont(lbVolumes->font());

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(gridCFSectors);
    layout->addStretch();
}

void TCardPage::writeLabels() {
    m_cardGrid->writeLabels();
}

// The volume list and the raw text below it are as wide as the list's columns need.
void TCardPage::setViewFont(const QFont& font) {
    for (QWidget* view : std::initializer_list<QWidget*>{lbVolumes, gridCFSectors, memCFRaw}) {
        view->setFont(font);
    }
    FitColumnList(lbVolumes);
    FitSectorGrid(gridCFSectors);
    const int listWidth = lbVolumes->horizontalHeader()->length() + 2 * lbVolumes->frameWidth() +
                          lbVolumes->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    lbVolumes->setFixedWidth(listWidth);
    memCFRaw->setFixedWidth(listWidth);
}

bool TCardPage::volumeListHasFocus() const {
    return lbVolumes->hasFocus();
}

}  // namespace sw::ui
