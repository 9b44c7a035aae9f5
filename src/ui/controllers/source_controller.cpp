#include "ui/controllers/source_controller.h"

#include <QTabWidget>

#include "ui/controllers/edit_controller.h"
#include "ui/controllers/open_controller.h"
#include "ui/pages/card_page.h"

namespace sw::ui {

TSourceController::TSourceController(const TShellParts& shell, TOpenController& open,
                                     TEditController& edit)
    : TController(shell), m_open(open), m_edit(edit) {
    connect(m_sources, &TSourceTabs::chosen, this, [this](const TSource& source) {
        runGuarded([this, source] { this->open(source); });
        // A source that did not open leaves the pages as they were, and its tab unchosen.
        if (m_sources->shownSource() != source) {
            m_sources->backToShown();
        }
    });
    connect(m_sources, &TSourceTabs::filesDropped, this,
            [this](const QStringList& paths, bool move) {
                runGuarded([this, paths, move] { m_edit.dropPCFiles(paths, move); });
            });
    connect(m_sources, &QTabBar::tabCloseRequested, this,
            [this](int index) { runGuarded([this, index] { this->close(index); }); });
    connect(action(TActionId::CloseSource), &QAction::triggered, this,
            [this] { runGuarded([this] { this->close(m_sources->currentIndex()); }); });
}

void TSourceController::updateActions() {
    action(TActionId::CloseSource)->setEnabled(m_sources->count() > 0);
}

void TSourceController::open(const TSource& source) {
    switch (source.Kind) {
        case TSourceKind::Diskette:
            m_open.DisplayTIDisketteImageFile(source.Location);
            break;
        case TSourceKind::TIFile:
            m_open.actTIFileOpenAccept(source.Location);
            break;
        case TSourceKind::CardVolume:
            m_cardPage->openVolume(source.Location, source.Volume);
            break;
    }
}

void TSourceController::close(int index) {
    const std::optional<TSource> source = m_sources->sourceAt(index);
    if (!source) {
        return;
    }
    const bool shown = index == m_sources->currentIndex();
    m_edit.forgetHistory(SourceKey(*source));
    m_sources->removeSource(index);
    if (!shown) {
        return;
    }
    // What the closed tab showed goes from the pages first: they stay empty when its
    // neighbour fails to open.
    m_open.forgetCurrentDiskette();
    if (const std::optional<TSource> next = m_sources->currentSource()) {
        open(*next);
    }
}

}  // namespace sw::ui
