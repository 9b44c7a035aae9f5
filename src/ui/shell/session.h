#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "archive/archive.h"
#include "model/sector_view_state.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw::ui {

// The window's working state, one for the whole run: the diskette shown, the current TI file,
// what the sector view pages through, and what the user opened. The pages show it, the
// controllers change it through the core's operations and say so (changed), and the shell
// then enables the actions for it.
// An archive opened like a folder: its members fill the catalog in place of the diskette's
// files until it is closed. One on the diskette shown is named as its index lists it; one
// kept on the PC by its file.
struct TOpenArchive {
    std::string Name;  // blanks trimmed
    TArchive Contents;
    QString PCFile;  // empty for an archive on the diskette shown
};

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
    // The diskette shown was unpacked from a packed PC file ("X.zip:A.dsk"): it is read only,
    // and saved unpacked to be changed. Empty for any other.
    QString PackedImage;
    std::optional<TOpenArchive> Archive;

signals:
    // A diskette or file was shown, or the one shown was forgotten.
    void changed();
};

}  // namespace sw::ui
