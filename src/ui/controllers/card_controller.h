#pragma once

#include "ui/controllers/controller.h"

namespace sw::ui {

class TOpenController;

// The card's actions beside the CF7 volumes page: each runs the page's handler, enabled while
// the volume list has the focus; the card image opened last comes back when the page first
// shows.
class TCardController : public TController {
public:
    TCardController(const TShellParts& shell, TOpenController& open);

    void updateActions() override;
    // The window has become active: from now on the page's first showing lists the drives.
    void activated() { m_activated = true; }

private:
    TOpenController& m_open;
    bool m_activated = false;
    bool m_cardImageReopened = false;
};

}  // namespace sw::ui
