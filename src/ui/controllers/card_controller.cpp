#include "ui/controllers/card_controller.h"

#include <QTabWidget>

#include "ui/controllers/open_controller.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/card_page.h"

namespace sw::ui {

TCardController::TCardController(const TShellParts& shell, TOpenController& open)
    : TController(shell), m_open(open) {
    const std::pair<TActionId, void (TCardPage::*)()> handlers[] = {
        {TActionId::OpenCFVolume, &TCardPage::lbVolumesDblClick},
        {TActionId::CFtoPC, &TCardPage::actCFtoPCExecute},
        {TActionId::PCtoCF, &TCardPage::actPCtoCFExecute},
        {TActionId::FormatCFVol, &TCardPage::actFormatCFVolExecute},
        {TActionId::FormatAllVols, &TCardPage::actFormatAllVolsExecute},
        {TActionId::CSVReport, &TCardPage::actCSVReportExecute},
    };
    for (const auto& [id, handler] : handlers) {
        onTriggered(id, m_cardPage, handler);
    }
    // A card reader plugged in since the drives were listed shows up when the card page does.
    connect(pagesTI, &QTabWidget::currentChanged, this, [this] {
        if (m_activated && pagesTI->currentWidget() == m_cardPage) {
            m_cardPage->discoverDrives();
            if (!m_cardImageReopened) {
                m_cardImageReopened = true;
                m_open.reopenLastCardImage();
            }
        }
    });
    m_browser->acceptDrops(QString::fromLatin1(kVolumeMimeType));
    // The drop point does not matter: the volume chosen in the list is saved. The save
    // dialog opens once the drag has ended.
    connect(
        m_browser, &TBrowserPane::dropped, this,
        [this] { runGuarded([this] { m_cardPage->actCFtoPCExecute(); }); }, Qt::QueuedConnection);
}

void TCardController::updateActions() {
    const bool cardActions = m_cardPage->volumeListHasFocus();
    for (const TActionId id :
         {TActionId::OpenCFVolume, TActionId::CFtoPC, TActionId::PCtoCF, TActionId::FormatCFVol,
          TActionId::FormatAllVols, TActionId::CSVReport}) {
        action(id)->setEnabled(cardActions);
    }
}

}  // namespace sw::ui
