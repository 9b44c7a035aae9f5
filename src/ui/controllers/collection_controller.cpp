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

bool TCollectionController::openFoundMember(const std::string& name, bool byWords) {
    if (!m_session.Archive) {
        return false;
    }
    const std::size_t period = name.find('.');
    const int member = FindArchiveMember(
        m_session.Archive->Contents, period == std::string::npos ? name : name.substr(period + 1));
    if (member < 0) {
        return false;
    }
    m_imagePage->selectStoredRow(member);
    if (!byWords) {
        pagesTI->setCurrentWidget(m_imagePage);
        return true;
    }
    m_open.actDisplayFileExecute();
    m_formattedPage->showDefaultRendering();
    pagesTI->setCurrentWidget(m_formattedPage);
    return true;
}

void TCollectionController::openFound(const TFoundFile& file, bool byWords) {
    const QString path = PCPath(file.Path);
    const std::string name = TIBytes(QString::fromStdString(file.Name));
    if (file.TIFile) {
        m_open.actTIFileOpenAccept(path);
        // A member of the archive the file is, found as ARCHIVE.NAME.
        if (openFoundMember(name, byWords)) {
            return;
        }
        if (byWords && CurrentFile.SectorsRead) {
            m_formattedPage->showDefaultRendering();
        }
        pagesTI->setCurrentWidget(byWords ? static_cast<QWidget*>(m_formattedPage)
                                          : static_cast<QWidget*>(m_filePage));
        return;
    }
    // An image or card image inside a packed file opens as X.zip:A.dsk.
    const QString location =
        file.Entry.empty() ? path : path + QLatin1Char(':') + QString::fromStdString(file.Entry);
    if (file.Volume > 0) {
        m_cardPage->openVolume(location, file.Volume);
    } else {
        m_open.DisplayTIDisketteImageFile(location);
    }
    const int row = FindFile(CurrentDisk, name);
    if (const std::size_t period = name.find('.'); row < 0 && period != std::string::npos) {
        // A member of an archive on the diskette: the archive opens, then the member.
        if (const int archive = FindFile(CurrentDisk, name.substr(0, period)); archive >= 0) {
            m_imagePage->selectStoredRow(archive);
            m_open.actDisplayFileExecute();
            openFoundMember(name, byWords);
        }
        return;
    }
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
