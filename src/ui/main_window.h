#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <span>

#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"
#include "ui/dialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTextEdit;
class QToolBar;
class QTreeView;
class QFileSystemModel;

namespace sw::ui {

class TMessageLabel;
class TRadioGroup;
class TSectorGridModel;
class TTextTableModel;
class TUsedSectorMap;

// What the window needs from its surroundings; tests give their own.
struct TMainWindowOptions {
    TDialogs* Dialogs = nullptr;               // not owned
    QString SettingsFile;                      // the INI file of stored values
    QString ProgramPath;                       // the program file: build date, help file folder
    std::function<bool(const QUrl&)> OpenUrl;  // opens a document with its default viewer
};

// The one window: tool strip, the five pages, the PC file browser, the sector fields and
// the two status bars. It owns the working state and calls the core for all decoding.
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
    // Opens a diskette image given from outside (program argument, drop); errors go to a box.
    void OpenImageFile(const QString& path);
    void DisplayTIDisketteImageFile(const QString& aFilename);
    void ClearDisketteInfo();
    void ClearTIFILESFileInfo();
    void ClearMemos();
    void DisplayTISector(int number, std::span<const std::uint8_t> bytes);
    void actionMainUpdate();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    TSectorGridModel* sectorGrid() const { return m_sectorGrid; }
    TUsedSectorMap* usedSectorMap() const { return m_map; }
    TTextTableModel* catalog() const { return m_catalog; }
    QString browserDirectory() const { return m_directory; }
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
    void statMainVariableClick();
    void HelpContentsExecute();
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Set-up, one function per region of the window.
    void createActions();
    QWidget* buildCentralWidget();
    void connectControls();
    void FormCreate();
    QAction* addAction(const struct TActionSpec& entry);
    QWidget* buildToolStrip();
    QWidget* buildImagePage();
    QWidget* buildSectorPage();
    QWidget* buildFormattedPage();
    QWidget* buildFilePage();
    QWidget* buildCardPage();
    QWidget* buildBrowserPane();
    QWidget* buildBottomPanel();
    QWidget* buildStatusBars();
    void wireActions();
    void installHint(QWidget* widget, const QString& hint);

    // Work behind the handlers.
    void runGuarded(const std::function<void()>& work);
    void scheduleUpdate();
    void tellCore(const std::string& text);
    void paintMessageIfDue();
    void fillRawTextIfShown();
    void showHint(const QString& hint);
    void showAttributes();
    void showHeaderBytes(std::span<const std::uint8_t> bytes);
    void showContentFlags();
    void enableContentBoxes();
    void showFileSectorZero();
    void fillDisketteInfo();
    void fillCatalog();
    bool isForthDiskette() const;
    void stepSector(int direction);
    void showSectorOfCurrentList(int number);
    void updateDateTime();
    void listBrowserFiles();
    void fillDriveList();
    void restoreSettings();
    void saveSettings() const;
    void NewFonts();

    TMainWindowOptions m_options;
    QHash<QString, QAction*> m_actions;
    QElapsedTimer m_sinceRepaint;
    bool m_updatePending = false;
    bool m_firstShow = true;
    bool m_activated = false;
    int m_informationItem = 0;
    unsigned m_coreTexts = 0;
    QString m_rawText;  // the raw text view's contents, filled when the page shows
    bool m_rawTextStale = false;
    QString m_directory;

    // Controls, named as the user-facing layout names them.
    QFontComboBox* cbFonts = nullptr;
    QSpinBox* spinFontSize = nullptr;
    QCheckBox* ckShowDirTree = nullptr;
    QTabWidget* pagesTI = nullptr;
    QWidget* tabImage = nullptr;
    QWidget* tabSector = nullptr;
    QWidget* tabFormatted = nullptr;
    QWidget* tabFile = nullptr;
    QWidget* tabCF7 = nullptr;
    QWidget* pnlTopRight = nullptr;
    QWidget* pnlBottom = nullptr;
    QSplitter* JvSplitter1 = nullptr;

    QLineEdit* edDiskName = nullptr;
    QCheckBox* ckProtected = nullptr;
    QCheckBox* ckCFVolume = nullptr;
    QCheckBox* ckFORTHDisk = nullptr;
    QLineEdit* edSectorCount = nullptr;
    QLineEdit* edSectorsPerTrack = nullptr;
    QLineEdit* edTracksPerSide = nullptr;
    QLineEdit* edSides = nullptr;
    QLineEdit* edDensity = nullptr;
    QLineEdit* edUsed = nullptr;
    TUsedSectorMap* m_map = nullptr;
    TTextTableModel* m_catalog = nullptr;
    QTableView* lbCatalog = nullptr;

    TSectorGridModel* m_sectorGrid = nullptr;
    QTableView* gridSectors = nullptr;
    QPlainTextEdit* memRawText = nullptr;

    QTextEdit* memFormatted = nullptr;
    QPlainTextEdit* memForth = nullptr;
    QFontComboBox* cbFormattedFont = nullptr;
    QSpinBox* spinFormatted = nullptr;

    QLabel* lblTIFileName = nullptr;
    QLabel* lblTIFileType = nullptr;
    QCheckBox* ckTIFILESHeader = nullptr;
    QTableWidget* gridHeader = nullptr;
    TRadioGroup* rgProtected = nullptr;
    TRadioGroup* rgProgram = nullptr;
    TRadioGroup* rgDataSize = nullptr;
    TRadioGroup* rgDataType = nullptr;
    QLineEdit* edTISectorCount = nullptr;
    QLineEdit* edTISectorCountHex = nullptr;
    QLineEdit* edEOFOffset = nullptr;
    QLineEdit* edEOFOffsetHex = nullptr;
    QLineEdit* edRecSize = nullptr;
    QLineEdit* edRecSizeHex = nullptr;
    QLineEdit* edRecCount = nullptr;
    QLineEdit* edRecCountHex = nullptr;
    QLineEdit* edRecPerSector = nullptr;
    QLineEdit* edRecPerSectorHex = nullptr;
    QLabel* lblRecordSize = nullptr;
    QLabel* lblVarRecordCount = nullptr;
    QLabel* lblRecordsPerSector = nullptr;
    QCheckBox* ckBASIC = nullptr;
    QCheckBox* ckCompanion = nullptr;
    QCheckBox* ckTIWriter = nullptr;

    QCheckBox* ckTrueCount = nullptr;
    QCheckBox* ckCFSector = nullptr;
    QCheckBox* ckDisplayAfterWrite = nullptr;
    TTextTableModel* m_volumes = nullptr;
    QTableView* lbVolumes = nullptr;
    TSectorGridModel* m_cardGrid = nullptr;
    QTableView* gridCFSectors = nullptr;
    QPlainTextEdit* memCFRaw = nullptr;

    QComboBox* cbDrives = nullptr;
    QTreeView* lbDirs = nullptr;
    QFileSystemModel* m_dirModel = nullptr;
    QListWidget* lbFiles = nullptr;

    QLineEdit* edSectorNumHex = nullptr;
    QLineEdit* edSectorNum = nullptr;
    QLineEdit* edByteNumHex = nullptr;
    QLineEdit* edByteNum = nullptr;
    QLineEdit* edContent = nullptr;
    QLineEdit* edContentchar = nullptr;

    QLabel* lblMessage = nullptr;
    TMessageLabel* lblMessageRed = nullptr;
    QLabel* lblBuild = nullptr;
    QLabel* statMainVariable = nullptr;
    QLabel* statMainDateTime = nullptr;
};

// The part of a hint after its first "|", or the whole hint when it has none.
QString LongHint(const QString& hint);

}  // namespace sw::ui
