// The window's side of the collection: opening what a search found.

#include <QTabWidget>

#include "model/forth_diskette.h"
#include "ui/card_page.h"
#include "ui/collection_page.h"
#include "ui/file_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"

namespace sw::ui {

void TfrmMain::openFound(const TFoundFile& file, bool byWords) {
    const QString path = PCPath(file.Path);
    if (file.TIFile) {
        actTIFileOpenAccept(path);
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
    m_imagePage->selectStoredRow(row);
    if (!byWords) {
        pagesTI->setCurrentWidget(m_imagePage);
        return;
    }
    actDisplayFileExecute();
    if (FORTHDiskFlag && static_cast<std::size_t>(row) == kForthScreensIndex) {
        actFormatFORTHExecute();
    }
    pagesTI->setCurrentWidget(m_formattedPage);
}

}  // namespace sw::ui
