#include "ui/controllers/controller.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "model/io_error.h"
#include "ui/edge/qt_edge.h"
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
      pagesTI(shell.Pages.Tabs),
      m_sources(shell.Pages.Sources) {}

QString TController::browserDirectory() const {
    return m_browser->directory();
}

bool TController::agreedToReplace(const QString& folder,
                                  const std::vector<std::string>& paths) const {
    QStringList existing;
    for (const std::string& path : paths) {
        if (QFileInfo::exists(PCPath(path))) {
            existing << QFileInfo(PCPath(path)).fileName();
        }
    }
    return existing.isEmpty() ||
           dialogs().confirm(
               window(), kMessageTitle,
               QStringLiteral("%1 already holds %2. Replace %3?")
                   .arg(folder, existing.join(QStringLiteral(", ")),
                        existing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}

std::unique_ptr<QTemporaryDir> TController::newDragFolder() {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        throw TIoError(CorePath(folder->path()), "the folder for dragged files could not be made");
    }
    return folder;
}

}  // namespace sw::ui
