#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "card/card.h"
#include "card/drive_table.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"
#include "ui/shell/session.h"
#include "ui/widgets/source_tabs.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QTableView;
class QToolBar;

namespace sw::ui {

class TDialogs;
class TSectorGridModel;
class TTextTableModel;

// What a dragged volume row carries: its row number.
inline constexpr char kVolumeMimeType[] = "application/x-sectorwise-cf-volume";
// The file dialogs for diskette images that go to or come from a volume.
inline const QString kVolumeImageFilter =
    QStringLiteral("WIN994A images|*.TIDisk|V9T9 images|*.V9|All Files|*.*");
// The file dialogs that open a diskette image, in any container Sectorwise reads: what the
// names of sector dumps, track dumps, HFE images, hard disks and packed files end in.
inline const QString kOpenImageFilter = QStringLiteral(
    "WIN994A images|*.TIDisk;*.dsk;*.DSK|V9T9 images|*.V9|PC99 track dumps|*.pc99;*.PC99;*.tdf;"
    "*.TDF|HFE images|*.hfe;*.HFE|Hard disks|*.hd;*.HD;*.chd;*.CHD;*.raw|Packed files|*.zip;"
    "*.7z;*.gz;*.xz;*.bz2|All Files|*.*");

// The "CF7 volumes" page: the machine's drives and the card images the user opened, the
// selected card's volume list, a card sector in hexadecimal and as characters, the moves
// between volumes and card sectors, and the card operations. It owns the card state.
class TCardPage : public QWidget {
    Q_OBJECT
public:
    struct TActions {
        QAction* FormatVolume;
        QAction* FormatAll;
        QAction* PCToCard;
        QAction* CardToPC;
        QAction* Report;
        QAction* GotoVolume;
        QAction* OpenCardImage;
    };
    struct TContext {
        TSession& Session;
        TDialogs& Dialogs;
        sw::Tellem Tellem;
        // The folder the file dialogs start in.
        std::function<QString()> Folder;
        // Shows the volume whose first card sector was just read as the current diskette.
        std::function<void()> DisplayVolume;
        // A PC file was written into the browser's folder.
        std::function<void()> FilesWritten;
        // Runs a handler; a failure reaches the user in an error box.
        std::function<void(const std::function<void()>&)> RunGuarded;
        // A card image file was opened and listed.
        std::function<void(const QString& file)> CardImageOpened;
        // Where the machine's block devices are listed, and their device files.
        QString SysfsBlock = QStringLiteral("/sys/block");
        QString Devices = QStringLiteral("/dev");
    };

    TCardPage(TContext context, const TActions& actions, QWidget* parent = nullptr);
    ~TCardPage() override;

    // Drive discovery: lists the drives again. The selected card stays selected.
    void discoverDrives();
    void listRDrivesClick();
    // The menu a right click or the Menu key opens on the volume list's rows.
    void setRowMenu(const QList<QAction*>& actions);
    void lbVolumesDblClick();
    void spinVolumeUpClick();
    void spinVolumeDownClick();
    void actGotoCFVolumeExecute();
    void spinCFSectorUpClick();
    void spinCFSectorDownClick();
    void actCFtoPCExecute();
    void actCSVReportExecute();
    void actOpenCardImageExecute();
    // Lists the card image `file` with the drives and selects it. A file that cannot be read
    // raises TIoError.
    void openCardImage(const QString& chosen);
    // Whether a card (a drive or a card image) is selected.
    bool cardSelected() const;
    // Opens volume `volume` of the card in `card` (a card image file, or a drive's device
    // file) as the current diskette. A drive no longer listed raises TIoError.
    void openVolume(const QString& card, int volume);
    // Refuses, with TIoError, a PC file to write that is the card being read.
    void refuseWritingOverTheCard(const QString& file) const;
    // Writing to the card: an image into a volume, by the action or by dropping a PC file on
    // a volume row, and formatting one volume or all of them.
    void actPCtoCFExecute();
    void lbVolumesDragDrop(const QString& file, int row);
    // Writes the image loaded aside into volume `volume`, then re-reads the card and, with
    // `display`, shows the volume.
    void ImageFiletoCF(int volume, const TTIDisk& image, bool display);
    void actFormatCFVolExecute();
    void actFormatAllVolsExecute();
    // Prints the volume list: one column in `toolStripFamily`, more in the list's own font.
    bool PrintCFList(QPrinter& printer, const QString& toolStripFamily) const;
    // Reads card sector CurrentCFSector, showing its number; a failure is shown in a box.
    bool ReadCFSector();
    void DisplayCFSector();

    // Asks before an edit of the diskette in volume `volume` is written to the card, as
    // writing an image to a volume asks; false when the card refuses the write or the user
    // declines.
    bool confirmVolumeEdit(int volume, const QString& what);

    TCard& card() { return *m_card; }
    // Where the machine's block devices are listed, for a card opened elsewhere.
    const QString& sysfsBlock() const { return m_context.SysfsBlock; }
    const std::vector<TVolumeRow>& volumeRows() const { return m_rows; }
    QString selectedDriveText() const;
    // Volume `volume` of the card selected as a source: of its image file or its drive's
    // device file.
    TSource volumeSource(int volume) const;
    int selectedVolumeRow() const;

    void writeLabels();
    void setViewFont(const QFont& font);
    // Whether the volume list has the input focus, or the card's tool bar has it, reached
    // from the list.
    bool volumeListHasFocus() const;

    QCheckBox* trueCountBox() const { return ckTrueCount; }
    QCheckBox* showFixedDisksBox() const { return ckShowFixedDisks; }
    QCheckBox* omitUnusedBytesBox() const { return ckCFSector; }
    QCheckBox* displayAfterWriteBox() const { return ckDisplayAfterWrite; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildNavigation(QAction* gotoVolume);
    // Selects the drive whose device file is `device`, listing the drives again when it is
    // not listed; false when `device` is no drive's (a card image file). A device file of a
    // drive no longer there raises TIoError.
    bool selectDrive(const QString& device);
    void showRows();
    void selectVolumeRow(int row);
    // Goes to the volume in edCFVolume: its first card sector read and shown, its row chosen.
    void showVolume(int volume);
    void stepCardSector(int direction);
    void offerFirstUse();
    void startDrag();
    // Takes a PC file dragged from the browser over and onto the volume list.
    bool takeFileDrop(QEvent* event);
    // Tells the user why nothing may be written to `volume`; false when it may.
    bool writeRefused(int volume);
    QString volumeHolds(int volume);
    // The image at `file` loaded aside to be written into `volume`, once every refusal is
    // shown (before any question) and the user has agreed to pad a short image; null when
    // nothing is to be written.
    std::unique_ptr<TTIDisk> imageToWrite(int volume, const QString& file);
    // With no card selected, tells the user so; true then.
    bool noCardSelected();
    // The volume of the selected row when it may be written; 0 when it may not (the user has
    // been told why) or no row is selected.
    int selectedWritableVolume();

    TContext m_context;
    TDriveTable m_drives;
    TCardState m_state;
    std::unique_ptr<TCard> m_card;
    std::vector<TVolumeRow> m_rows;
    std::vector<int> DriveNumbers;  // row of the drive list -> drive number
    QPoint m_pressAt;

    QListWidget* listRDrives = nullptr;
    QCheckBox* ckTrueCount = nullptr;
    QCheckBox* ckCFSector = nullptr;
    QCheckBox* ckDisplayAfterWrite = nullptr;
    QCheckBox* ckShowFixedDisks = nullptr;
    TTextTableModel* m_volumes = nullptr;
    QTableView* lbVolumes = nullptr;
    QToolBar* m_cardBar = nullptr;
    bool m_volumesFocusedLast = false;  // the focus came to the tool bar from the list
    TSectorGridModel* m_cardGrid = nullptr;
    QTableView* gridCFSectors = nullptr;
    QPlainTextEdit* memCFRaw = nullptr;
    QLineEdit* edCFVolume = nullptr;
    QLineEdit* edCFSector = nullptr;
};

}  // namespace sw::ui
