#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>

#include "collection/collection.h"
#include "edit/diskette_store.h"
#include "edit/writable_diskette.h"
#include "files/file_stages.h"
#include "model/diskette_display.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"
#include "ui/dialogs.h"

class QAction;
class QCheckBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QSettings;
class QModelIndex;
class QSpinBox;
class QMimeData;
class QTabWidget;
class QTemporaryDir;

class QPrinter;

namespace sw::ui {

class TBrowserPane;
class TCardPage;
class TCollectionPage;
class TDisketteEditor;
class TFilePage;
class TFormattedPage;
class THelpWindow;
class TImagePage;
class TMessageLabel;
class TSectorGridModel;
class TSectorPage;
class TTextTableModel;
class TUsedSectorMap;

// The kinds of file File > Open Recent reopens.
enum class TRecentKind { Diskette = 0, TIFile = 1, CardImage = 2 };

// The window's client area as laid out.
inline constexpr int kClientWidth = 922;
inline constexpr int kClientHeight = 550;

// What the window needs from its surroundings; tests give their own.
struct TMainWindowOptions {
    TDialogs* Dialogs = nullptr;               // not owned
    QString SettingsFile;                      // the INI file of stored values
    QString ProgramPath;                       // the program file: build date, help file folder
    std::function<bool(const QUrl&)> OpenUrl;  // opens a web address the manual links to
    QString SysfsBlock;  // where the machine's block devices are listed; empty: /sys/block
    std::optional<unsigned> RandomSeed;  // the quips' generator; by default seeded from the clock
    QString CollectionFile;  // the collection's index; empty: the user's (DefaultCollectionPath)
};

// The one window: the tool strip, the five pages, the PC file browser, the sector fields and
// the two status bars. It owns the working state, lets the core load and decode, and hands
// what the core reports to the page that shows it. Each page is its own class; the window
// keeps their handler names as forwards.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TMainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Working state, one instance each for the whole run.
    TTIDisk CurrentDisk;
    TTIFile CurrentFile;
    TSectorViewState View;
    bool FORTHDiskFlag = false;
    QString BuildString;
    TExportHeader ExportHeader{};

    void Tellem(bool d, const QString& s);
    // Tellem for the core's progress texts.
    sw::Tellem CoreTellem();
    // Opens a PC file given from outside (program argument, drop, the browser): a TIFILES file
    // without the diskette mark as a TI file, anything else as a diskette image. Errors go to
    // an error box.
    void OpenImageFile(const QString& path);
    void DisplayTIDisketteImageFile(const QString& aFilename);
    // Shows the card volume whose first card sector was just read as the current diskette.
    void DisplayCFDisketteImage();
    void ClearDisketteInfo();
    void ClearTIFILESFileInfo();
    void ClearMemos();
    void DisplayTISector(int number, std::span<const std::uint8_t> bytes);
    void actionMainUpdate();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    TSectorGridModel* sectorGrid() const;
    TUsedSectorMap* usedSectorMap() const;
    TTextTableModel* catalog() const;
    TCardPage* cardPage() const { return m_cardPage; }
    TCollectionPage* collectionPage() const { return m_collectionPage; }
    QString browserDirectory() const;
    void setBrowserDirectory(const QString& directory);

signals:
    // Every text passed to Tellem, in order.
    void told(const QString& text);

public slots:
    void actTIImageOpenExecute();
    void actTIFileOpenExecute();
    void actTIFileOpenAccept(const QString& fileName);
    void actDisplayFileExecute();
    void actExtractFileExecute();
    void ckBASICClick();
    void ckCompanionClick();
    void ckTIWriterClick();
    void lbFilesDblClick();
    void lbCatalogDblClick();
    void spinSectorUpClick();
    void spinSectorDownClick();
    void actGotoTISectorExecute();
    void gridSectorsClick(const QModelIndex& index);
    void actFormatBASICExecute();
    void actFormatDV80Execute();
    void actFormatCompanionExecute();
    void actFormatFORTHExecute();
    void actNarrowListExecute();
    void actFormatFontExecute();
    void actSaveAsExecute();
    void cbFormattedFontClick();
    void spinFormattedChange();
    void statMainVariableClick();
    void listRDrivesClick();
    void lbVolumesDblClick();
    void spinVolumeUpClick();
    void spinVolumeDownClick();
    void actGotoCFVolumeExecute();
    void spinCFSectorUpClick();
    void spinCFSectorDownClick();
    void actCFtoPCExecute();
    void lbFilesDragDrop();
    void actPCtoCFExecute();
    void actFormatCFVolExecute();
    void actFormatAllVolsExecute();
    void actCSVReportExecute();
    // Editing the diskette shown.
    void actNewImageExecute();
    void actDeleteFilesExecute();
    void actProtectFileExecute();
    void actExtractAllExecute();
    void actSaveImageAsExecute();
    void actCheckDisketteExecute();
    void actRepairDisketteExecute();
    // Shows diskette sector `sector` on the Sector page.
    void openDiskSector(int sector);
    // Renames the file at index row `row` to `text`, as typed in place.
    void renameFile(int row, const QString& text);
    // Adds PC files (TIFILES or v9t9 files; other files as DIS/VAR 80 text when the user
    // agrees) to the diskette shown, all or none; with no diskette shown, opens the first.
    void addPCFiles(const QStringList& paths);
    // Printing: the print dialog, then the report of the active page.
    void actPrintExecute();
    void actPrintAccept();
    void PrintDisketteImageCatalog();
    void PrintCFList();
    void PrintFORTH();
    void PrintRichEdit();
    void HelpContentsExecute();
    void actAboutExecute();
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // Set-up: the actions, the pages, the outer frame, the wiring.
    void createActions();
    QAction* addAction(const struct TActionSpec& entry);
    void createMenus();
    void createEditActions();
    void wireEditing();
    void wireCheck();
    // The sectors the files selected in the catalog own.
    std::vector<SectorNumber> selectedFileSectors() const;
    void createPages();
    QWidget* buildFrame();
    QWidget* buildToolStrip();
    QWidget* buildStatusBars();
    void addPage(QWidget* page, const char* name, const QString& caption, const QString& hint);
    void wireActions();
    // Runs `handler` when the action `name` is triggered, its errors shown in a box.
    void onTriggered(const char* name, void (TfrmMain::*handler)());
    void connectControls();
    void FormCreate();

    // Work behind the handlers.
    void runGuarded(const std::function<void()>& work);
    void scheduleUpdate();
    void tellCore(const std::string& text);
    void paintMessageIfDue();
    void showHint(const QString& hint);
    TFileStages fileStages();
    // The steps both ways of showing a diskette share; `load` loads it through the stages.
    void showDiskette(const std::function<bool(const TDisketteStages&)>& load,
                      const QString& openName);
    void showFileSectorZero();
    void updateCaption();
    void updateDateTime();
    void restoreSettings();
    void saveSettings() const;
    void NewFonts();

    // Shows that the printer could not be started when `printed` is false.
    void reportPrinted(bool printed);

    // The menus' work: the next or previous page, finding text, recent files.
    void stepPage(int direction);
    void find(bool ask);
    void rememberFile(TRecentKind kind, const QString& path);
    void readRecentFiles();
    void writeRecentFiles(QSettings& ini) const;
    void rebuildRecentMenu();
    void openRecent(TRecentKind kind, const QString& path);
    void reopenLastCardImage();
    // After the CSV report: no diskette or file is current any more.
    void forgetCurrentDiskette();

    // Where the diskette shown is edited: the image file `path`, the card volume shown, or
    // nowhere.
    void editImageFile(const QString& path);
    void editCardVolume();
    void stopEditing();
    // The store, its saves followed by the collection's index.
    std::unique_ptr<TDisketteStore> followedByCollection(std::unique_ptr<TDisketteStore> store);
    // Opens a file the collection found, selected in the catalog; found by words, it is shown
    // formatted.
    void openFound(const TFoundFile& file, bool byWords);
    // Makes `change` on the diskette shown and shows it again with the file `select`
    // selected; false when nothing was written.
    bool editDiskette(const QString& text, const std::function<void(TWritableDiskette&)>& change,
                      const std::string& select = {});
    // The names of the selected files, blanks trimmed; none (after saying so) when no file is
    // selected.
    std::vector<std::string> selectedFileNames();
    // The selected files saved as TIFILES files in a folder of their own, as dragged data.
    QMimeData* catalogDragData(const std::vector<int>& rows);

    TMainWindowOptions m_options;
    std::mt19937 m_random;
    // The printer chosen last; the print dialog starts from it.
    std::unique_ptr<QPrinter> m_printer;
    QHash<QString, QAction*> m_actions;
    QElapsedTimer m_sinceRepaint;
    bool m_updatePending = false;
    bool m_firstShow = true;
    bool m_activated = false;
    int m_informationItem = 0;
    unsigned m_coreTexts = 0;
    bool m_toldListened = false;  // someone hears every text (told)
    // A diskette is being shown: the map is laid out once when it is, not at each resize the
    // loader reports on the way.
    bool m_showingDiskette = false;
    QString m_fileSource;  // the diskette the current TI file was taken from, for the user
    QString m_openFile;    // the name of the diskette image or TI file last opened
    // The catalog row of the shown diskette that the current TI file was taken from; -1 when
    // it came from a diskette no longer shown, or from the PC.
    int m_fileRow = -1;

    // Editing: the undo stack and where the diskette shown lives; the image file edited
    // (empty for a card volume); how the diskette is shown again after a change; the folder
    // of the files last dragged out of the catalog.
    TDisketteEditor* m_editor = nullptr;
    QString m_editImage;
    std::function<void()> m_reshow;
    std::unique_ptr<QTemporaryDir> m_dragFolder;

    // The rooms.
    TImagePage* m_imagePage = nullptr;
    TSectorPage* m_sectorPage = nullptr;
    TFormattedPage* m_formattedPage = nullptr;
    TFilePage* m_filePage = nullptr;
    TCardPage* m_cardPage = nullptr;
    TCollectionPage* m_collectionPage = nullptr;
    TBrowserPane* m_browser = nullptr;
    THelpWindow* m_helpWindow = nullptr;  // made when the manual is first asked for
    QMenu* m_recentMenu = nullptr;
    QStringList m_recentFiles;  // "kind|path", newest first
    QString m_lastCardImage;
    QString m_findText;
    bool m_cardImageReopened = false;

    // The outer frame's controls, named as the layout names them.
    QFontComboBox* cbFonts = nullptr;
    QSpinBox* spinFontSize = nullptr;
    QCheckBox* ckShowDirTree = nullptr;
    QTabWidget* pagesTI = nullptr;
    QLabel* lblMessage = nullptr;
    TMessageLabel* lblMessageRed = nullptr;
    QLabel* lblBuild = nullptr;
    QLabel* statMainVariable = nullptr;
    QLabel* statMainDateTime = nullptr;
};

// The part of a hint after its first "|", or the whole hint when it has none.
QString LongHint(const QString& hint);

// The window's caption, with the open file's name in front when one is open.
QString WindowCaption(const QString& openFileName);

// Where a stored window place lands on a screen whose free area is `available`: no larger than
// that area and wholly inside it; a size that makes no sense gives `defaultSize`, centred.
QRect ClampPlacement(const QRect& stored, const QRect& available, const QSize& defaultSize);

}  // namespace sw::ui
