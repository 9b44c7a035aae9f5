// The window's side of the collection: opening what a search found.

#include <QTabWidget>

#include "format/forth_screen.h"
#include "model/forth_diskette.h"
#include "ui/card_page.h"
#include "ui/collection_page.h"
#include "ui/file_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"

namespace sw::ui {

// Leads from a search result to the page that shows it. A TI file on the PC is opened by itself,
// while a diskette image or card volume is loaded first and the file then looked up by name in the
// fresh directory. A find by name ends on the catalog or file page; a find by words goes on to the
// formatted page, through the FORTH screens where the words lie in them.
void TfrmMain::openFound(const TFoundFile& file, bool byWords) {
    const QString path = PCPath(file.Path);
    if (file.TIFile) {
        actTIFileOpenAccept(path);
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
        DisplayTIDisketteImageFile(path);
    }
    const int row = FindFile(CurrentDisk, TIBytes(QString::fromStdString(file.Name)));
    if (row < 0) {
        return;  // the diskette changed since it was indexed
    }
    // The selection must come first: actDisplayFileExecute below takes its file from the selected
    // catalog row.
    m_imagePage->selectStoredRow(row);
    if (!byWords) {
        pagesTI->setCurrentWidget(m_imagePage);
        return;
    }
    if (FORTHDiskFlag && static_cast<std::size_t>(row) == kForthScreensIndex) {
        // The words were found in the diskette's screens: the first screen holding the first
        // of them is shown.
        const std::size_t from = file.Excerpt.find(kMatchStart);
        // Without a start mark this search begins at npos and finds nothing either. With marks at
        // 1 and 7, the word is the 5 characters from position 2.
        const std::size_t to = file.Excerpt.find(kMatchEnd, from);
        const std::string word =
            from == std::string::npos || to == std::string::npos
                ? std::string()
                : TIBytes(QString::fromStdString(file.Excerpt.substr(from + 1, to - from - 1)));
        if (const SectorNumber screen = FindForthScreen(CurrentDisk, word); screen >= 0) {
            openDiskSector(static_cast<int>(screen));
            actFormatFORTHExecute();
            pagesTI->setCurrentWidget(m_formattedPage);
            return;
        }
    }
    actDisplayFileExecute();
    m_formattedPage->showDefaultRendering();
    pagesTI->setCurrentWidget(m_formattedPage);
}

}  // namespace sw::ui
