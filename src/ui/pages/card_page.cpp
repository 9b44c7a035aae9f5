// The "CF7 volumes" page.
#include "ui/pages/card_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "card/card_source.h"
#include "card/csv_report.h"
#include "card/volume_format.h"
#include "card/volume_transfer.h"
#include "files/safe_file_writer.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "model/stages.h"
#include "packed/packed_source.h"
#include "ui/edge/dialogs.h"
#include "ui/edge/qt_edge.h"
#include "ui/widgets/packed_choice.h"
#include "ui/widgets/sector_grid_model.h"
#include "ui/widgets/text_table_model.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

constexpr int kCardGridWidth = 385;
constexpr int kDriveListHeight = 64;
// Drive numbers are one byte.
constexpr int kMostDrives = 256;

const QString kCsvFilter = QStringLiteral("CSV files|*.CSV|All Files|*.*");
const QString kCardImageFilter = QStringLiteral("CF card images|*.cf;*.img;*.ima|All Files|*.*");

const QString kReportQuestion = QStringLiteral(
    "This procedure will create a comma delimited text file which lists all the TI files in "
    "every used volume of the CF card.\r\n\r\nThe eight fields listed are:\r\n     VolumeNum, "
    "Diskname, Diskformat, DiskSectors,     UsedSectors, Filename, FileSize and Filetype.\r\n\r\n"
    "You can import the file into your favorite database, massage the data any which way you "
    "like, and use it to make pretty reports.\r\n\r\nThe procedure will be time-consuming and "
    "you should not interrupt.\r\n\r\nMake the report now?");
const QString kFirstUseQuestion = QStringLiteral(
    "This may or may not be a DOS formatted CF card, but in any case it appears that the first "
    "write to Volume 1 (sector 0) will fail.\n\r\n\rClick OK to write to sector 0. Then remove "
    "and reinsert the CF card.\n\r\n\rClick Cancel to skip this step and use another CF card.");
const QString kReinsertCard = QStringLiteral(
    "Remove, and re-insert and re-read CF card.\n\r\n\rDismiss any Windows messages about "
    "formatting the CF card.");

// Puts CurrentCFSector back when an operation that moves it ends, also by an error.
class TSectorKept {
public:
    explicit TSectorKept(TCardState& state) : m_state(state), m_kept(state.CurrentCFSector) {}
    ~TSectorKept() { m_state.CurrentCFSector = m_kept; }
    TSectorKept(const TSectorKept&) = delete;
    TSectorKept& operator=(const TSectorKept&) = delete;

private:
    TCardState& m_state;
    std::int32_t m_kept;
};

// The user's decimal separator, as the drive sizes are written with it.
char decimalPoint() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? point[0].toLatin1() : '.';
}

}  // namespace

TCardPage::TCardPage(TContext context, const TActions& actions, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    m_card = std::make_unique<TCard>(
        m_drives, m_state, m_context.Tellem, [this](const std::string& text) {
            m_context.Dialogs.information(this, kMessageTitle, QString::fromLocal8Bit(text));
        });

    listRDrives = named(new QListWidget, "listRDrives");
    listRDrives->setFixedHeight(kDriveListHeight);
    SetHint(listRDrives, QStringLiteral("Drives|Available physical drives"));
    auto* openImage = named(new QToolButton, "btnOpenCardImage");
    openImage->setDefaultAction(actions.OpenCardImage);
    openImage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    ckTrueCount = named(new QCheckBox(QStringLiteral("True sector counts")), "ckTrueCount");
    SetHint(ckTrueCount, QStringLiteral("True Count|Save CF volume with true sector count"));
    ckCFSector = named(new QCheckBox(QStringLiteral("Omit unused CF bytes")), "ckCFSector");
    SetHint(ckCFSector, QStringLiteral("Omit blanks|Omits every other byte in a CF 'sector'"));
    ckDisplayAfterWrite =
        named(new QCheckBox(QStringLiteral("Display After Write")), "ckDisplayAfterWrite");
    for (QCheckBox* box : {ckTrueCount, ckCFSector, ckDisplayAfterWrite}) {
        box->setChecked(true);
    }
    // Fixed disks hold the system's own files, not cards: listed only when asked for.
    ckShowFixedDisks = named(new QCheckBox(QStringLiteral("Show fixed disks")), "ckShowFixedDisks");
    SetHint(
        ckShowFixedDisks,
        QStringLiteral("Fixed Disks|List the fixed disks too; Sectorwise never writes to them"));
    auto* bar = m_cardBar =
        toolBar("tbCard", {actions.FormatVolume, actions.FormatAll, nullptr, actions.PCToCard,
                           actions.CardToPC, nullptr, actions.Report});

    m_volumes = new TTextTableModel({QStringLiteral("vol #"), QStringLiteral("disk name"),
                                     QStringLiteral("disk format"), QStringLiteral("mount")},
                                    this);
    lbVolumes = columnList("lbVolumes", m_volumes, {35, 65, 45, 45},
                           {QStringLiteral("9999"), QStringLiteral("NNNNNNNNNN"),
                            QStringLiteral("DSDD"), QStringLiteral("DSK1 DSK3")});
    SetHint(lbVolumes, QStringLiteral("Volume List|CF volume list"));
    lbVolumes->viewport()->installEventFilter(this);
    lbVolumes->viewport()->setAcceptDrops(true);
    lbVolumes->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == lbVolumes) {
            m_volumesFocusedLast = true;
        } else if (now != nullptr && !m_cardBar->isAncestorOf(now)) {
            m_volumesFocusedLast = false;
        }
    });
    m_cardGrid = new TSectorGridModel(this);
    gridCFSectors = sectorGridView("gridCFSectors", m_cardGrid, kCardGridWidth);
    memCFRaw = named(new QPlainTextEdit, "memCFRaw");
    memCFRaw->setReadOnly(true);

    // The left column is narrow: the card options stand under the tool bar, not in it.
    bar->setMinimumWidth(bar->sizeHint().width());
    auto* tools = new QHBoxLayout;
    tools->addWidget(bar);
    tools->addStretch();
    tools->addWidget(openImage);
    auto* left = new QVBoxLayout;
    left->addWidget(listRDrives);
    left->addLayout(tools);
    auto* options = new QHBoxLayout;
    options->addWidget(ckTrueCount);
    options->addWidget(ckShowFixedDisks);
    options->addStretch();
    left->addLayout(options);
    left->addWidget(ckDisplayAfterWrite);
    left->addWidget(lbVolumes, 3);
    left->addWidget(memCFRaw, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildNavigation(actions.GotoVolume));
    right->addWidget(ckCFSector);
    right->addWidget(gridCFSectors, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    setViewFont(lbVolumes->font());

    const auto guarded = [this](void (TCardPage::*handler)()) {
        return [this, handler] { m_context.RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(listRDrives, &QListWidget::itemClicked, this, guarded(&TCardPage::listRDrivesClick));
    connect(ckShowFixedDisks, &QCheckBox::toggled, this, guarded(&TCardPage::discoverDrives));
    connect(listRDrives, &QListWidget::itemActivated, this, guarded(&TCardPage::listRDrivesClick));
    connect(lbVolumes, &QTableView::doubleClicked, this, guarded(&TCardPage::lbVolumesDblClick));
    connect(lbVolumes, &QTableView::activated, this, [guarded] {
        // Enter opens the volume as a double click does; a double click activates too.
        if (QApplication::mouseButtons() == Qt::NoButton) {
            guarded (&TCardPage::lbVolumesDblClick)();
        }
    });
    connect(ckCFSector, &QCheckBox::toggled, this, [this] { DisplayCFSector(); });
    connect(actions.GotoVolume, &QAction::triggered, this,
            guarded(&TCardPage::actGotoCFVolumeExecute));
    connect(actions.OpenCardImage, &QAction::triggered, this,
            guarded(&TCardPage::actOpenCardImageExecute));
}

TCardPage::~TCardPage() = default;

void TCardPage::setRowMenu(const QList<QAction*>& actions) {
    rowMenu(lbVolumes, "menuVolumeRows", actions);
}

QWidget* TCardPage::buildNavigation(QAction* gotoVolume) {
    auto* panel = new QWidget;
    edCFVolume = numberField("edCFVolume", 56);
    edCFVolume->setText(QStringLiteral("1"));
    SetHint(edCFVolume, QStringLiteral("CF Volume|CF volume number"));
    edCFSector = numberField("edCFSector", 64);
    SetHint(edCFSector, QStringLiteral("CF Sector|CF sector number"));
    auto* btnGotoCFSector = named(new QToolButton, "btnGotoCFSector");
    btnGotoCFSector->setDefaultAction(gotoVolume);
    btnGotoCFSector->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Volume")));
    layout->addWidget(edCFVolume);
    layout->addLayout(upDownButtons(
        "spinVolumeUp", "spinVolumeDown",
        QStringLiteral("Next/Previous Volume|Goto next or previous CF volume"),
        [this] { m_context.RunGuarded([this] { spinVolumeUpClick(); }); },
        [this] { m_context.RunGuarded([this] { spinVolumeDownClick(); }); }));
    layout->addWidget(btnGotoCFSector);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("CF sector")));
    layout->addWidget(edCFSector);
    layout->addLayout(upDownButtons(
        "spinCFSectorUp", "spinCFSectorDown",
        QStringLiteral("Next/Previous CF Sector|Goto next or previous CF sector"),
        [this] { m_context.RunGuarded([this] { spinCFSectorUpClick(); }); },
        [this] { m_context.RunGuarded([this] { spinCFSectorDownClick(); }); }));
    layout->addStretch();
    return panel;
}

void TCardPage::writeLabels() {
    m_cardGrid->writeLabels();
}

void TCardPage::setViewFont(const QFont& font) {
    for (QWidget* view : std::initializer_list<QWidget*>{lbVolumes, gridCFSectors, memCFRaw}) {
        view->setFont(font);
    }
    const int columns = FitColumnList(lbVolumes);
    FitSectorGrid(gridCFSectors);
    lbVolumes->setMinimumWidth(columns + 2 * lbVolumes->frameWidth() +
                               lbVolumes->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// The card's tool bar counts as the list's: Tab from the list to a button of the bar keeps
// the button usable from the keyboard.
bool TCardPage::volumeListHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return lbVolumes->hasFocus() ||
           (focus != nullptr && m_cardBar->isAncestorOf(focus) && m_volumesFocusedLast);
}

QString TCardPage::selectedDriveText() const {
    const QListWidgetItem* item = listRDrives->currentItem();
    return item != nullptr ? item->text() : QString();
}

TSource TCardPage::volumeSource(int volume) const {
    const TBlockDrive* drive = m_drives.drive(m_state.CurrentCFDrive);
    return {TSourceKind::CardVolume,
            m_state.CardSelected && drive != nullptr ? PCPath(drive->path().string())
                                                     : selectedDriveText(),
            volume};
}

int TCardPage::selectedVolumeRow() const {
    const QModelIndex index = lbVolumes->currentIndex();
    return index.isValid() && lbVolumes->selectionModel()->isRowSelected(index.row()) ? index.row()
                                                                                      : -1;
}

// The drives that answer, by number, each with its size; card images also name their file.
// The card selected before keeps its place in the card state under its new number.
void TCardPage::discoverDrives() {
    const TBlockDrive* selected = m_drives.drive(m_state.CurrentCFDrive);
    const std::filesystem::path selectedPath =
        !m_state.CardSelected || selected == nullptr ? std::filesystem::path() : selected->path();
    m_drives.discover(CorePath(m_context.SysfsBlock), CorePath(m_context.Devices));
    listRDrives->clear();
    DriveNumbers.clear();
    m_state.CurrentCFDrive = 0;
    for (int number = 0; number < std::min(m_drives.count(), kMostDrives); ++number) {
        TDriveParams params;
        if (!GetDriveParams(m_drives, static_cast<std::uint8_t>(number), params) ||
            (!params.removable() && !ckShowFixedDisks->isChecked())) {
            continue;
        }
        const TBlockDrive* drive = m_drives.drive(number);
        QString text = QString::fromLatin1(DriveEntryText(params, decimalPoint()));
        if (drive->isImage()) {
            text += QLatin1Char(' ') + QFileInfo(PCPath(drive->path().string())).fileName();
        }
        auto* item = new QListWidgetItem(text, listRDrives);
        item->setToolTip(PCPath(drive->path().string()));
        DriveNumbers.push_back(number);
        if (!selectedPath.empty() && drive->path() == selectedPath) {
            m_state.CurrentCFDrive = static_cast<std::uint8_t>(number);
            listRDrives->setCurrentItem(item);
        }
    }
    if (listRDrives->currentItem() == nullptr) {
        m_state.CardSelected = false;
        m_state.CurrentCFSector = 0;
    }
}

void TCardPage::listRDrivesClick() {
    const int row = listRDrives->currentRow();
    if (row < 0 || !selectedDriveText().startsWith(QLatin1String("Remov"))) {
        return;
    }
    {
        TBusyCursor busy;
        m_rows = m_card->SelectCFDrive(
            static_cast<std::uint8_t>(DriveNumbers[static_cast<std::size_t>(row)]),
            [this] { DisplayCFSector(); });
        edCFVolume->setText(QStringLiteral("1"));
        edCFSector->setText(QString::number(m_state.CurrentCFSector));
        showRows();
    }
    offerFirstUse();
}

// A card whose volume 1 is not formatted is offered a write to its first volume.
void TCardPage::offerFirstUse() {
    if (m_rows.empty() || m_rows.front().Cells[TVolumeRow::kName] != kNoFormat ||
        !m_context.Dialogs.confirmOkCancel(this, kMessageTitle, kFirstUseQuestion)) {
        return;
    }
    bool formatted = false;
    {
        TBusyCursor busy;
        // A write that fails says so, with the system's reason, in a box of its own.
        formatted = FormatCFVol(*m_card, 1, true, ckTrueCount->isChecked());
    }
    m_rows.clear();
    showRows();
    if (formatted) {
        tell(m_context.Tellem, "Format of Vol #1 complete");
        m_context.Dialogs.information(this, kMessageTitle, kReinsertCard);
    } else {
        tell(m_context.Tellem, "Format of Vol #1 failed!");
    }
}

// A last volume the card's end cuts short shows in maroon, saying how much of it is there.
void TCardPage::showRows() {
    m_volumes->setRows(CellTexts(m_rows));
    std::vector<QString> notes;
    for (const TVolumeRow& row : m_rows) {
        notes.push_back(QString::fromStdString(row.Short));
    }
    m_volumes->setRowNotes(std::move(notes));
}

void TCardPage::selectVolumeRow(int row) {
    if (row >= 0 && row < m_volumes->rowCount()) {
        lbVolumes->setCurrentIndex(m_volumes->index(row, 0));
    } else {
        lbVolumes->clearSelection();
    }
}

bool TCardPage::ReadCFSector() {
    if (!m_card->ReadCFSector()) {
        return false;
    }
    edCFSector->setText(QString::number(m_state.CurrentCFSector));
    return true;
}

void TCardPage::DisplayCFSector() {
    m_cardGrid->clearData();
    if (!m_state.CFSectorRead) {
        memCFRaw->clear();
        return;
    }
    const std::span<const std::uint8_t> bytes =
        ckCFSector->isChecked() ? std::span<const std::uint8_t>(m_state.CFTISector)
                                : std::span<const std::uint8_t>(m_state.CFRawSector);
    m_cardGrid->showBytes(bytes);
    memCFRaw->setPlainText(RawSectorText(bytes));
}

// A volume that cannot be read at its start is not loaded: its sector 0 would be the bytes of
// whatever card sector was read before.
void TCardPage::lbVolumesDblClick() {
    const int row = selectedVolumeRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size()) ||
        m_rows[static_cast<std::size_t>(row)].Cells[TVolumeRow::kName] == kNoFormat) {
        return;
    }
    if (m_rows[static_cast<std::size_t>(row)].Cells[TVolumeRow::kName] == kUnfinished) {
        tell(m_context.Tellem, "Volume #" + std::to_string(row + 1) +
                                   " was left unfinished by a write that was cut off");
        return;
    }
    TBusyCursor busy;
    edCFVolume->setText(QString::number(row + 1));
    m_state.CurrentCFSector = static_cast<std::int32_t>(CardSectorOf(row + 1, 0));
    if (!ReadCFSector()) {
        return;
    }
    DisplayCFSector();
    m_context.DisplayVolume();
    m_state.CurrentCFSector = static_cast<std::int32_t>(CardSectorOf(row + 1, 0));
    edCFSector->setText(QString::number(m_state.CurrentCFSector));
}

void TCardPage::showVolume(int volume) {
    edCFVolume->setText(QString::number(volume));
    m_state.CurrentCFSector = static_cast<std::int32_t>(CardSectorOf(volume, 0));
    if (ReadCFSector()) {
        DisplayCFSector();
    }
    selectVolumeRow(volume - 1);
    tell(m_context.Tellem, "");
}

void TCardPage::spinVolumeUpClick() {
    const int volume = ReadNumber(edCFVolume->text());
    showVolume(volume < m_state.MaxCFVolume ? volume + 1 : volume);
}

void TCardPage::spinVolumeDownClick() {
    const int volume = ReadNumber(edCFVolume->text());
    showVolume(volume > 1 ? volume - 1 : volume);
}

void TCardPage::actGotoCFVolumeExecute() {
    if (!cardSelected()) {
        m_context.Dialogs.information(
            this, kMessageTitle,
            QStringLiteral("Choose a card drive or open a card image to go to one of its "
                           "volumes."));
        return;
    }
    const QString answer = m_context.Dialogs.inputText(
        this, QStringLiteral("Go to CF Volume"),
        QStringLiteral("Volume number (1 to %1):").arg(m_state.MaxCFVolume),
        QString::number(ReadNumber(edCFVolume->text())));
    const int wanted = ReadNumber(answer);
    const int volume =
        wanted >= 1 && wanted <= m_state.MaxCFVolume ? wanted : ReadNumber(edCFVolume->text());
    showVolume(volume);
}

void TCardPage::stepCardSector(int direction) {
    const std::int32_t target = m_state.CurrentCFSector + direction;
    if (target < 0 || target > m_state.LastCFSector) {
        return;
    }
    m_state.CurrentCFSector = target;
    if (ReadCFSector()) {
        DisplayCFSector();
    }
}

void TCardPage::spinCFSectorUpClick() {
    stepCardSector(1);
}

void TCardPage::spinCFSectorDownClick() {
    stepCardSector(-1);
}

void TCardPage::actCFtoPCExecute() {
    const int row = selectedVolumeRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    TSectorKept kept(m_state);
    const QString proposed = PCNameText(ProposedVolumeFileName(
        m_rows[static_cast<std::size_t>(row)].Cells[TVolumeRow::kName], row + 1));
    const QString file =
        m_context.Dialogs.saveFile(this, QStringLiteral("Save CF Volume to PC"), m_context.Folder(),
                                   proposed, kVolumeImageFilter);
    if (file.isEmpty()) {
        return;
    }
    TBusyCursor busy;
    const int volume = row + 1;
    tell(m_context.Tellem, "Calling CFVoltoImageFile with VolNum = " + std::to_string(volume));
    refuseWritingOverTheCard(file);
    CFVoltoImageFile(*m_card, volume, CorePath(file), ckTrueCount->isChecked());
    tell(m_context.Tellem, "CF Volume #" + std::to_string(volume) + " saved to " +
                               QFileInfo(file).fileName().toStdString());
    m_context.FilesWritten();
}

void TCardPage::actCSVReportExecute() {
    if (!m_context.Dialogs.confirm(this, kMessageTitle, kReportQuestion)) {
        return;
    }
    TSectorKept kept(m_state);
    const QString file =
        m_context.Dialogs.saveFile(this, QStringLiteral("CSV Volume Report"), m_context.Folder(),
                                   QStringLiteral("VolReport.CSV"), kCsvFilter);
    if (file.isEmpty()) {
        return;
    }
    TBusyCursor busy;
    // Each volume is read into a diskette of the report's own: the diskette viewed stays,
    // and the card's fields and list come back to what they showed once the report is done.
    const int keptRow = selectedVolumeRow();
    const QString keptVolume = edCFVolume->text();
    const QString keptSector = edCFSector->text();
    const auto cataloguing = [this](int row) {
        selectVolumeRow(row);
        edCFVolume->setText(QString::number(row + 1));
        edCFSector->setText(QString::number(CardSectorOf(row + 1, 0)));
    };
    refuseWritingOverTheCard(file);
    TTIDisk disk;
    TTIFile read;
    TSectorViewState view;
    WriteVolumeReport(*m_card, m_rows, CorePath(file), disk, read, view, cataloguing);
    selectVolumeRow(keptRow);
    edCFVolume->setText(keptVolume);
    edCFSector->setText(keptSector);
    m_context.FilesWritten();
}

// A card image is one more drive; opening the same file again selects its entry.
void TCardPage::actOpenCardImageExecute() {
    const QString file = m_context.Dialogs.openFile(this, QStringLiteral("Open Card Image"),
                                                    m_context.Folder(), kCardImageFilter);
    if (!file.isEmpty()) {
        openCardImage(file);
    }
}

void TCardPage::refuseWritingOverTheCard(const QString& file) const {
    if (const TBlockDrive* drive = m_card->drive()) {
        RefuseOutputOverInput(CorePath(file), drive->path().string());
    }
}

bool TCardPage::cardSelected() const {
    return m_state.CardSelected;
}

void TCardPage::openVolume(const QString& card, int volume) {
    if (!selectDrive(card)) {
        openCardImage(card);
    }
    if (volume < 1 || volume > static_cast<int>(m_rows.size())) {
        throw TIoError(CorePath(card), "volume " + std::to_string(volume) + " is not on the card");
    }
    selectVolumeRow(volume - 1);
    lbVolumesDblClick();
}

bool TCardPage::selectDrive(const QString& device) {
    const std::filesystem::path path = CorePath(device);
    if (path.parent_path() != CorePath(m_context.Devices)) {
        return false;
    }
    // The card may have left its drive, or come back under another number, since it was
    // last listed: the drives are listed again first.
    discoverDrives();
    for (std::size_t row = 0; row < DriveNumbers.size(); ++row) {
        const TBlockDrive* drive = m_drives.drive(DriveNumbers[row]);
        if (drive != nullptr && !drive->isImage() && drive->path() == path) {
            listRDrives->setCurrentRow(static_cast<int>(row));
            listRDrivesClick();
            return true;
        }
    }
    throw TIoError(path,
                   "no card is in this drive now; put the card back and choose its tab "
                   "again");
}

void TCardPage::openCardImage(const QString& chosen) {
    QString file = chosen;
    // A packed file of several files: the user names the card image among them.
    if (std::optional<TPackedLocation> packed = ParsePackedLocation(CorePath(file))) {
        if (!ChoosePackedEntry(m_context.Dialogs, this, QStringLiteral("Open Card Image"),
                               *packed)) {
            return;
        }
        file = PCPath(packed->Path + ":" + packed->Entry);
    } else {
        const PcFileReader readable(CorePath(file));  // a file that cannot be read is reported here
    }
    const std::filesystem::path path = CorePath(file);
    int number = -1;
    for (int n = 0; n < m_drives.count(); ++n) {
        if (m_drives.drive(n)->isImage() && m_drives.drive(n)->path() == path) {
            number = n;
        }
    }
    if (number < 0) {
        number = m_drives.addImage(path);
        TDriveParams params;
        GetDriveParams(m_drives, static_cast<std::uint8_t>(number), params);
        auto* item =
            new QListWidgetItem(QString::fromLatin1(DriveEntryText(params, decimalPoint())) +
                                    QLatin1Char(' ') + QFileInfo(file).fileName(),
                                listRDrives);
        item->setToolTip(file);
        DriveNumbers.push_back(number);
    }
    const auto at = std::find(DriveNumbers.begin(), DriveNumbers.end(), number);
    listRDrives->setCurrentRow(static_cast<int>(at - DriveNumbers.begin()));
    listRDrivesClick();
    Report(m_context.CardImageOpened, file);
}

// A volume row dragged out of the list carries its row number; Enter on a row opens it as a
// double click does.
bool TCardPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbVolumes && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_context.RunGuarded([this] { lbVolumesDblClick(); });
            return true;
        }
    }
    if (watched == lbVolumes->viewport()) {
        if (takeFileDrop(event)) {
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) != 0 &&
                (move->position().toPoint() - m_pressAt).manhattanLength() >=
                    QApplication::startDragDistance()) {
                startDrag();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCardPage::startDrag() {
    const int row = selectedVolumeRow();
    if (row < 0) {
        return;
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kVolumeMimeType), QByteArray::number(row));
    auto* drag = new QDrag(lbVolumes);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

}  // namespace sw::ui
