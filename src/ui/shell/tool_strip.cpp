#include "ui/shell/tool_strip.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolBar>

#include "ui/shell/action_table.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {
constexpr int kToolStripHeight = 34;
}  // namespace

TToolStrip::TToolStrip(const TActionTable& actions, QWidget* parent)
    : QWidget(parent),
      cbFonts(named(new QFontComboBox, "cbFonts")),
      spinFontSize(named(new QSpinBox, "spinFontSize")),
      ckShowDirTree(named(new QCheckBox(QStringLiteral("Show Directory Tree")), "ckShowDirTree")) {
    setObjectName(QStringLiteral("pnlToolStrip"));
    setFixedHeight(kToolStripHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    cbFonts->setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ScalableFonts);
    cbFonts->setMaximumWidth(170);
    spinFontSize->setRange(8, 14);
    spinFontSize->setValue(8);
    ckShowDirTree->setChecked(true);
    SetHint(ckShowDirTree, QStringLiteral("Show Directory|Show directory tree"));

    // A bar never hides buttons behind its extension arrow: the strip is at least as wide as
    // its bars need.
    const auto whole = [](QToolBar* bar) {
        bar->setMinimumWidth(bar->sizeHint().width());
        return bar;
    };
    layout->addWidget(cbFonts);
    layout->addWidget(spinFontSize);
    layout->addWidget(whole(actions.toolBar(TToolBar::File, "tbFile")));
    layout->addWidget(ckShowDirTree);
    layout->addWidget(whole(actions.toolBar(TToolBar::Format, "tbFormat")));
    layout->addStretch();
    layout->addWidget(whole(actions.toolBar(TToolBar::Help, "tbHelp")));
}

}  // namespace sw::ui
