#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "files/file_stages.h"
#include "model/diskette_display.h"
#include "ui/controllers/controller.h"

class QMenu;
class QSettings;

namespace sw::ui {

class TArchiveController;
class TEditController;

// The kinds of file File > Open Recent reopens.
enum class TRecentKind { Diskette = 0, TIFile = 1, CardImage = 2 };

// Opening diskettes and TI files, displaying and extracting a diskette's file, and the files
// opened recently: each runs one core operation and hands its stages to the pages that show
// them.
class TOpenController : public TController {
public:
    explicit TOpenController(const TShellParts& shell);
    // Where a diskette shown from an image file or a card volume is edited.
    void attach(TEditController* edit) { m_edit = edit; }
    void attach(TArchiveController* archive) { m_archive = archive; }

    void updateActions() override;

    // Opens a PC file given from outside (program argument, drop, the browser): a TIFILES
    // file without the diskette mark as a TI file, anything else as a diskette image. Errors
    // go to an error box.
    void OpenImageFile(const QString& path);
    void actTIImageOpenExecute();
    void DisplayTIDisketteImageFile(const QString& aFilename);
    // Shows the card volume whose first card sector was just read as the current diskette.
    void DisplayCFDisketteImage();
    // The steps both ways of showing a diskette share; `load` loads it through the stages.
    void showDiskette(const std::function<bool(const TDisketteStages&)>& load,
                      const QString& openName);
    // After the CSV report: no diskette or file is current any more.
    void forgetCurrentDiskette();
    void actDisplayFileExecute();
    void actExtractFileExecute();
    void actTIFileOpenExecute();
    void actTIFileOpenAccept(const QString& fileName);
    // Opens a TI file unpacked from a packed file, named `name`, as actTIFileOpenAccept opens
    // one from the PC.
    void openTIFileBytes(std::span<const std::uint8_t> bytes, const QString& name);

    void ClearDisketteInfo();
    void ClearTIFILESFileInfo();
    void ClearMemos();
    void DisplayTISector(int number, std::span<const std::uint8_t> bytes);

    // File > Open Recent: the list lives here and goes to the settings file with the rest
    // of the settings, when the window closes.
    void setRecentMenu(QMenu* menu) { m_recentMenu = menu; }
    void rememberFile(TRecentKind kind, const QString& path);
    void readRecentFiles(QSettings& ini);
    void writeRecentFiles(QSettings& ini) const;
    void rebuildRecentMenu();
    void openRecent(TRecentKind kind, const QString& path);
    // The card image opened last, listed again when the card page first shows.
    void reopenLastCardImage();

    // Saves the current file as the TIFILES file `chosen`, refused over the diskette's image
    // file and over `alsoRead` (another PC file it was read from).
    void saveCurrentFile(const QString& chosen, const std::string& alsoRead = {});
    // The stages every way of making a TI file current shows alike.
    TFileStages fileStages();

private:
    TFileStages openingStages();
    void showFileSectorZero();

    TEditController* m_edit = nullptr;
    TArchiveController* m_archive = nullptr;
    QMenu* m_recentMenu = nullptr;
    QStringList m_recentFiles;  // "kind|path", newest first
    QString m_lastCardImage;
};

}  // namespace sw::ui
