#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/catalog.h"
#include "model/sector_view_state.h"
#include "model/ti_disk.h"
#include "ui/shell/session.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QScrollArea;
class QSplitter;
class QTableView;
class QToolBar;

class QPrinter;

namespace sw::ui {

class TTextTableModel;
class TUsedSectorMap;

// The Image page: the volume information of the current diskette, its used-sector map and
// its catalog, with the actions that display and extract the selected file.
class TImagePage : public QWidget {
    Q_OBJECT
public:
    struct TContext {
        const TSession& Session;
        QAction* DisplayFile;  // the catalog's tool bar
        QAction* ExtractFile;
    };
    explicit TImagePage(const TContext& context, QWidget* parent = nullptr);

    void ClearDisketteInfo();
    void showVolumeInformation(const TTIDisk& disk);
    // The catalog rows, each with its file's figures (protected mark, records, bytes), and the
    // directories below the root (paths, parents first). The catalog lists one directory at a
    // time: its subdirectories first (type DIR), then its files by their own names; a double
    // click or Enter on a directory opens it, Backspace goes up, and the directory's path shows
    // above the catalog.
    void showCatalog(const std::vector<TCatalogRow>& rows,
                     const std::vector<TFileFigures>& figures = {},
                     const std::vector<std::string>& folders = {});
    // The directory the catalog lists; empty for the root.
    const std::string& currentFolder() const { return m_folder; }
    void openFolder(const std::string& path);
    // Goes up to the directory holding the one listed; false at the root.
    bool folderUp();
    // Hands the catalog's dragged rows to `makeDrag` as the files they show.
    void setDragSource(const std::function<QMimeData*(const std::vector<int>& files)>& makeDrag);
    // Prints the catalog rows shown, in the catalog list's font; false when the printer could
    // not be started.
    bool PrintDisketteImageCatalog(QPrinter& printer, const TTIDiskInformation& info) const;
    // The name of the diskette shown as TI bytes (not what may be typed over it in its field).
    std::string diskNameBytes() const;
    // Whether the disk name field and the Protected box may be changed by the user, and what
    // the box shows (a click the diskette did not take is undone by it).
    void setDiskEditable(bool name, bool protection, bool isProtected);
    // Shows the name of the diskette shown again in the disk name field, dropping what was
    // typed there.
    void restoreDiskName();
    // Says above the catalog which archive's members it lists; an empty text hides the line.
    void showArchivePath(const QString& text);
    // Gives the catalog the input focus and selects its first row.
    void focusCatalog();
    // Selects the next catalog row after the selected one, from the top again, whose file name
    // holds `name`'s bytes; false when none does.
    bool findFile(const std::string& name);
    // The catalog row the user selected (the current one when several are), or -1 when none
    // is; rows are counted in index order whatever the catalog is sorted by.
    int selectedRow() const;
    // Every selected catalog row, in index order.
    // The paths of the directories whose rows are selected, ".." left out.
    std::vector<std::string> selectedFolders() const;
    std::vector<int> selectedRows() const;
    // Makes the file at index row `row` the current one.
    void selectStoredRow(int row);
    // Opens the current file's name for editing in place.
    void renameInPlace();
    // Opens the name of the file at index row `row` for editing again, holding `typed`: a
    // name refused is corrected where it was typed. Done once the closing editor is gone.
    void renameAgain(int row, const QString& typed);
    // The menu a right click or the Menu key opens on the catalog's rows.
    void setRowMenu(const QList<QAction*>& actions);
    // Actions whose keys work in the catalog, not shown on its tool bar.
    void addCatalogKeys(const QList<QAction*>& actions);
    // Puts the editing actions on the catalog's tool bar; their keys work in the catalog.
    void addCatalogActions(const QList<QAction*>& actions);

    QCheckBox* forthDisketteBox() const { return ckFORTHDisk; }
    void setListFont(const QFont& font);
    // Takes the owners of the diskette's sectors afresh, sizes the map and repaints it.
    void updateMap();
    // Marks these sectors on the map (a file's, a finding's); none clears the mark.
    void highlightSectors(const std::vector<SectorNumber>& sectors);
    int splitterTop() const;
    void setSplitterTop(int top);

    TTextTableModel* catalog() const { return m_catalog; }
    TUsedSectorMap* usedSectorMap() const { return m_map; }

signals:
    // A double click or Enter on a catalog row of a file.
    void displayFileRequested();
    // The rows selected changed, by the user or by the program (an edit selecting its file).
    void rowsSelected();
    // A file's name edited in place; `file` is its index row.
    void fileNameEdited(int file, const QString& text);
    // A directory's name edited in place; `folder` is its path.
    void folderNameEdited(const std::string& folder, const QString& text);
    // PC files dropped on the catalog from outside it; `move`: rows of another catalog moved
    // here (MovesCatalogFiles).
    void filesDropped(const QStringList& paths, bool move);
    // A new disk name typed in its field and ended with Enter.
    void diskNameEdited(const QString& name);
    // The Protected box clicked: whether the diskette is to be protected.
    void diskProtectionClicked(bool protect);
    // The catalog's own files (index rows) dropped on the row of directory `folder`.
    void filesMoved(const std::vector<int>& files, const std::string& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildInformation(const TTIDisk& disk, const TSectorViewState& view);
    QWidget* buildMapArea(const TTIDisk& disk, const TSectorViewState& view);
    QWidget* buildCatalog(QAction* displayFile, QAction* extractFile);
    bool catalogDropEvent(QEvent* event);
    // Lists the current directory's subdirectories and files.
    void listFolder();
    // The directory a stored row lists (not ".."); none for a file's row.
    std::optional<std::string> ownFolderOfRow(int row) const;
    // The file (index row) of the catalog model's row `row`; -1 for a directory's or none.
    int fileOfRow(int row) const;
    // The directory of the catalog row shown at `row` (model order), or none for a file's.
    std::optional<std::string> folderAt(int shownRow) const;
    void openCurrentRow();

    QSplitter* JvSplitter1 = nullptr;
    QLineEdit* edDiskName = nullptr;
    QCheckBox* ckProtected = nullptr;
    QString m_diskName;  // the name of the diskette shown, as its field shows it
    // Counts the diskettes shown: rows dragged while another diskette came to be shown (a
    // drag onto another tab) are copied onto it, not moved within the first.
    int m_shownCount = 0;
    QCheckBox* ckCFVolume = nullptr;
    QCheckBox* ckFORTHDisk = nullptr;
    QLineEdit* edSectorCount = nullptr;
    QLineEdit* edSectorsPerTrack = nullptr;
    QLineEdit* edTracksPerSide = nullptr;
    QLineEdit* edSides = nullptr;
    // A hard disk's geometry is its cylinders and heads.
    QLabel* lblTracksPerSide = nullptr;
    QLabel* lblSides = nullptr;
    QLineEdit* edDensity = nullptr;
    QLineEdit* edUsed = nullptr;
    TUsedSectorMap* m_map = nullptr;
    QScrollArea* m_mapArea = nullptr;
    TTextTableModel* m_catalog = nullptr;
    QTableView* lbCatalog = nullptr;
    QToolBar* m_catalogBar = nullptr;
    QLabel* lblContainer = nullptr;
    QLabel* lblArchive = nullptr;
    QLabel* lblFolder = nullptr;
    QLabel* lblFree = nullptr;
    QLabel* lblMapCell = nullptr;
    std::vector<TCatalogRow> m_catalogRows;
    std::vector<TFileFigures> m_figures;
    std::vector<std::string> m_folders;
    std::string m_folder;
    // Each row the catalog model holds: the file's index row, or -1 for a directory's (whose
    // path m_shownFolders holds).
    std::vector<int> m_shownFiles;
    std::vector<std::string> m_shownFolders;
};

}  // namespace sw::ui
