// The window's side of the collection: opening what a search found.
#include "ui/controllers/collection_controller.h"

#include <QTabWidget>

#include "format/forth_screen.h"
#include "model/forth_diskette.h"
#include "ui/controllers/check_controller.h"
#include "ui/controllers/open_controller.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/card_page.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/file_page.h"
#include "ui/pages/formatted_page.h"
#include "ui/pages/image_page.h"

namespace sw::ui {

TCollectionController::TCollectionController(const TShellParts& shell, TOpenController& open,
                                             TCheckController& check)
    : TController(shell), m_open(open), m_check(check) {}

void TCollectionController::openFound(const TFoundFile& file, bool byWords) {
    const QString path = PCPath(file.Path);
    if (file.TIFile) {
        m_open.actTIFileOpenAccept(path);
        if (byWords && CurrentFile.SectorsRead) {
            m_formattedPage->showDefaultRendering();
        }
        pagesTI->setCurrentWidget(byWords ? static_cast<QWidget*>(m_formattedPage)
                                          : static_cast<QWidget*>(m_filePage));
        return;
    }
    if (file.Volume > 0) {
        m_cardPage->openVolume(path, file.Volume);
    } else {
        m_open.DisplayTIDisketteImageFile(path);
    }
    const int row = FindFile(CurrentDisk, TIBytes(QString::fromStdString(file.Name)));
    if (row < 0) {
        return;  // the diskette changed since it was indexed
    }
    m_imagePage->selectStoredRow(row);
    if (!byWords) {
        pagesTI->setCurrentWidget(m_imagePage);
        return;
    }
    if (m_session.ForthDiskette && static_cast<std::size_t>(row) == kForthScreensIndex) {
        // The words were found in the diskette's screens: the first screen holding the first
        // of them is shown.
        const std::size_t from = file.Excerpt.find(kMatchStart);
        const std::size_t to = file.Excerpt.find(kMatchEnd, from);
        const std::string word =
            from == std::string::npos || to == std::string::npos
                ? std::string()
                : TIBytes(QString::fromStdString(file.Excerpt.substr(from + 1, to - from - 1)));
        if (const SectorNumber screen = FindForthScreen(CurrentDisk, word); screen >= 0) {
            m_check.openDiskSector(static_cast<int>(screen));
            m_formattedPage->actFormatFORTHExecute();
            pagesTI->setCurrentWidget(m_formattedPage);
            return;
        }
    }
    m_open.actDisplayFileExecute();
    m_formattedPage->showDefaultRendering();
    pagesTI->setCurrentWidget(m_formattedPage);
}

}  // namespace sw::ui
