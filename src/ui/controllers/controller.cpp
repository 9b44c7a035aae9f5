#include "ui/controllers/controller.h"

#include "ui/pages/browser_pane.h"

namespace sw::ui {

TController::TController(const TShellParts& shell)
    : QObject(shell.Window),
      m_shell(shell),
      m_session(shell.Session),
      CurrentDisk(shell.Session.Disk),
      CurrentFile(shell.Session.File),
      View(shell.Session.View),
      m_imagePage(shell.Pages.Image),
      m_sectorPage(shell.Pages.Sector),
      m_formattedPage(shell.Pages.Formatted),
      m_filePage(shell.Pages.File),
      m_cardPage(shell.Pages.Card),
      m_collectionPage(shell.Pages.Collection),
      m_browser(shell.Pages.Browser),
      pagesTI(shell.Pages.Tabs) {}

QString TController::browserDirectory() const {
    return m_browser->directory();
}

}  // namespace sw::ui
