#pragma once

#include <QObject>
#include <QString>

#include "model/sector_view_state.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw::ui {

// The window's working state, one for the whole run: the diskette shown, the current TI file,
// what the sector view pages through, and what the user opened. The pages show it, the
// controllers change it through the core's operations and say so (changed), and the shell
// then enables the actions for it.
class TSession : public QObject {
    Q_OBJECT
public:
    TTIDisk Disk;
    TTIFile File;
    TSectorViewState View;
    bool ForthDiskette = false;
    TExportHeader ExportHeader{};
    QString OpenFile;    // the name of the diskette image or TI file last opened
    QString FileSource;  // the diskette the current TI file was taken from, for the user
    // The catalog row of the shown diskette that the current TI file was taken from; -1 when
    // it came from a diskette no longer shown, or from the PC.
    int FileRow = -1;
    // The image file the diskette shown is edited in; empty for a card volume or none. The
    // edit controller's undo stack holds the store that writes it.
    QString EditImage;

signals:
    // A diskette or file was shown, or the one shown was forgotten.
    void changed();
};

}  // namespace sw::ui
