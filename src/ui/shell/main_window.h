#pragma once

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "model/tellem.h"
#include "ui/controllers/archive_controller.h"
#include "ui/controllers/card_controller.h"
#include "ui/controllers/check_controller.h"
#include "ui/controllers/collection_controller.h"
#include "ui/controllers/edit_controller.h"
#include "ui/controllers/open_controller.h"
#include "ui/controllers/print_controller.h"
#include "ui/controllers/source_controller.h"
#include "ui/controllers/view_controller.h"
#include "ui/pages/card_page.h"
#include "ui/pages/file_page.h"
#include "ui/pages/formatted_page.h"
#include "ui/pages/sector_page.h"
#include "ui/shell/action_table.h"
#include "ui/shell/session.h"
#include "ui/shell/window_settings.h"

class QCheckBox;
class QFontComboBox;
class QModelIndex;
class QSpinBox;

namespace sw::ui {

class TSectorGridModel;
class TStatusBars;
class TTextTableModel;
class TUsedSectorMap;
class THelpWindow;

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
    QString Devices;     // where their device files are; empty: /dev
    std::optional<unsigned> RandomSeed;  // the quips' generator; by default seeded from the clock
    QString CollectionFile;  // the collection's index; empty: the user's (DefaultCollectionPath)
};

// The one window, a shell: it makes the actions, the pages and the controllers, lays out the
// tool strip, the pages beside the PC file browser, the sector fields and the two status
// bars, and runs every handler guarded, enabling the actions after each. The features are the
// controllers' (open, edit, archive, check, print, collection, card, view); the window keeps the
// handler names as forwards.
class TfrmMain : public QMainWindow {
    Q_OBJECT

    TSession m_session;

public:
    explicit TfrmMain(TMainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The working state, one for the whole run.
    TTIDisk& CurrentDisk = m_session.Disk;
    TTIFile& CurrentFile = m_session.File;
    TSectorViewState& View = m_session.View;
    bool& FORTHDiskFlag = m_session.ForthDiskette;
    TExportHeader& ExportHeader = m_session.ExportHeader;
    const TSession& session() const { return m_session; }
    QString BuildString;

    void Tellem(bool d, const QString& s);
    // Tellem for the core's progress texts.
    sw::Tellem CoreTellem();
    void OpenImageFile(const QString& path) { m_open->OpenImageFile(path); }
    // Opens each file as OpenImageFile does, a tab each, the last one shown.
    void OpenImageFiles(const QStringList& files);
    void DisplayTIDisketteImageFile(const QString& name) {
        m_open->DisplayTIDisketteImageFile(name);
    }
    void DisplayCFDisketteImage() { m_open->DisplayCFDisketteImage(); }
    void ClearDisketteInfo() { m_open->ClearDisketteInfo(); }
    void ClearTIFILESFileInfo() { m_open->ClearTIFILESFileInfo(); }
    void ClearMemos() { m_open->ClearMemos(); }
    void DisplayTISector(int number, std::span<const std::uint8_t> bytes) {
        m_open->DisplayTISector(number, bytes);
    }
    void actionMainUpdate();

    QAction* action(TActionId id) const { return (*m_actions)[id]; }
    // The action of that object name, as the tests know it.
    QAction* action(const QString& name) const { return m_actions->named(name); }
    TSectorGridModel* sectorGrid() const;
    TUsedSectorMap* usedSectorMap() const;
    TTextTableModel* catalog() const;
    TCardPage* cardPage() const { return m_pages.Card; }
    TCollectionPage* collectionPage() const { return m_pages.Collection; }
    QString browserDirectory() const;
    void setBrowserDirectory(const QString& directory);

signals:
    // Every text passed to Tellem, in order.
    void told(const QString& text);

public slots:
    void actTIImageOpenExecute() { m_open->actTIImageOpenExecute(); }
    void actTIFileOpenExecute() { m_open->actTIFileOpenExecute(); }
    void actTIFileOpenAccept(const QString& fileName) { m_open->actTIFileOpenAccept(fileName); }
    void actDisplayFileExecute() { m_open->actDisplayFileExecute(); }
    void actExtractFileExecute() { m_open->actExtractFileExecute(); }
    void ckBASICClick() { m_pages.File->ckBASICClick(); }
    void ckCompanionClick() { m_pages.File->ckCompanionClick(); }
    void ckTIWriterClick() { m_pages.File->ckTIWriterClick(); }
    void lbFilesDblClick();
    void lbCatalogDblClick() { actDisplayFileExecute(); }
    void spinSectorUpClick() { m_pages.Sector->spinSectorUpClick(); }
    void spinSectorDownClick() { m_pages.Sector->spinSectorDownClick(); }
    void actGotoTISectorExecute() { m_pages.Sector->actGotoTISectorExecute(); }
    void gridSectorsClick(const QModelIndex& index) { m_pages.Sector->gridSectorsClick(index); }
    void actFormatBASICExecute() { m_pages.Formatted->actFormatBASICExecute(); }
    void actFormatDV80Execute() { m_pages.Formatted->actFormatDV80Execute(); }
    void actFormatCompanionExecute() { m_pages.Formatted->actFormatCompanionExecute(); }
    void actFormatFORTHExecute() { m_pages.Formatted->actFormatFORTHExecute(); }
    void actNarrowListExecute() { m_pages.Formatted->actNarrowListExecute(); }
    void actFormatFontExecute() { m_pages.Formatted->actFormatFontExecute(); }
    void actSaveAsExecute() { m_pages.Formatted->actSaveAsExecute(); }
    void cbFormattedFontClick() { m_pages.Formatted->cbFormattedFontClick(); }
    void spinFormattedChange() { m_pages.Formatted->spinFormattedChange(); }
    void statMainVariableClick();
    void listRDrivesClick() { m_pages.Card->listRDrivesClick(); }
    void lbVolumesDblClick() { m_pages.Card->lbVolumesDblClick(); }
    void spinVolumeUpClick() { m_pages.Card->spinVolumeUpClick(); }
    void spinVolumeDownClick() { m_pages.Card->spinVolumeDownClick(); }
    void actGotoCFVolumeExecute() { m_pages.Card->actGotoCFVolumeExecute(); }
    void spinCFSectorUpClick() { m_pages.Card->spinCFSectorUpClick(); }
    void spinCFSectorDownClick() { m_pages.Card->spinCFSectorDownClick(); }
    void actCFtoPCExecute() { m_pages.Card->actCFtoPCExecute(); }
    // The drop point does not matter: the volume chosen in the list is saved.
    void lbFilesDragDrop() { m_pages.Card->actCFtoPCExecute(); }
    void actPCtoCFExecute() { m_pages.Card->actPCtoCFExecute(); }
    void actFormatCFVolExecute() { m_pages.Card->actFormatCFVolExecute(); }
    void actFormatAllVolsExecute() { m_pages.Card->actFormatAllVolsExecute(); }
    void actCSVReportExecute() { m_pages.Card->actCSVReportExecute(); }
    // Editing the diskette shown.
    void actNewImageExecute() { m_edit->actNewImageExecute(); }
    void actDeleteFilesExecute() { m_edit->actDeleteFilesExecute(); }
    void actProtectFileExecute() { m_edit->actProtectFileExecute(); }
    void actExtractAllExecute() { m_edit->actExtractAllExecute(); }
    void actSaveImageAsExecute() { m_edit->actSaveImageAsExecute(); }
    void actImportBasicExecute() { m_edit->actImportBasicExecute(); }
    void actExportBasicExecute() { m_view->actExportBasicExecute(); }
    void actCheckDisketteExecute() { m_check->actCheckDisketteExecute(); }
    void actRepairDisketteExecute() { m_check->actRepairDisketteExecute(); }
    void openDiskSector(int sector) { m_check->openDiskSector(sector); }
    void renameFile(int row, const QString& text) { m_edit->renameFile(row, text); }
    void addPCFiles(const QStringList& paths) { m_edit->addPCFiles(paths); }
    // Printing: the print dialog, then the report of the active page.
    void actPrintExecute() { m_print->actPrintExecute(); }
    void actPrintAccept() { m_print->actPrintAccept(); }
    void PrintDisketteImageCatalog() { m_print->PrintDisketteImageCatalog(); }
    void PrintCFList() { m_print->PrintCFList(); }
    void PrintFORTH() { m_print->PrintFORTH(); }
    void PrintRichEdit() { m_print->PrintRichEdit(); }
    void HelpContentsExecute();
    void actAboutExecute();
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // Set-up: the pages, the outer frame, the controllers, the menus, the wiring.
    void createPages();
    QWidget* buildFrame();
    QWidget* buildToolStrip();
    void createControllers();
    void createMenus();
    void connectControls();
    void FormCreate();

    void runGuarded(const std::function<void()>& work);
    void scheduleUpdate();
    void tellCore(const std::string& text);
    void updateCaption();
    // The window's size with every page whole, no scroll bar needed.
    QSize wholeSize() const;
    TSettingsControls settingsControls();
    void NewFonts();

    // Writes the settings a moment after the last change.
    void scheduleSettingsSave();
    static constexpr int kSettingsDelayMs = 300;
    QTimer* m_settingsTimer = nullptr;
    TMainWindowOptions m_options;
    std::mt19937 m_random;
    std::unique_ptr<TActionTable> m_actions;
    TPages m_pages;
    TStatusBars* m_status = nullptr;
    QObject* m_hintFilter = nullptr;
    bool m_updatePending = false;
    bool m_firstShow = true;
    bool m_activated = false;
    bool m_toldListened = false;  // someone hears every text (told)

    // The controllers, one a feature; the window owns them.
    TOpenController* m_open = nullptr;
    TEditController* m_edit = nullptr;
    TArchiveController* m_archive = nullptr;
    TCheckController* m_check = nullptr;
    TCollectionController* m_collection = nullptr;
    TPrintController* m_print = nullptr;
    TCardController* m_card = nullptr;
    TViewController* m_view = nullptr;
    TSourceController* m_sourceTabs = nullptr;
    std::vector<TController*> m_controllers;
    std::unique_ptr<TDialogs> m_folderDialogs;  // the options' dialogs, followed by the browser
    THelpWindow* m_helpWindow = nullptr;        // made when the manual is first asked for

    // The outer frame's controls, named as the layout names them.
    QFontComboBox* cbFonts = nullptr;
    QSpinBox* spinFontSize = nullptr;
    QCheckBox* ckShowDirTree = nullptr;
    QTabWidget* pagesTI = nullptr;
};

// The window's caption, with the open file's name in front when one is open.
QString WindowCaption(const QString& openFileName);

}  // namespace sw::ui
