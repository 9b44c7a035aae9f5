// The Image page: volume information, used-sector map and catalog of the current diskette.
#include "ui/pages/image_page.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "edit/writable_diskette.h"
#include "model/allocation.h"
#include "report/report_printer.h"
#include "ui/edge/qt_edge.h"
#include "ui/widgets/source_tabs.h"
#include "ui/widgets/text_table_model.h"
#include "ui/widgets/used_sector_map.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

constexpr int kDefaultSplitterTop = 141;
// The row that stands for the directory above the one listed.
constexpr char kParentRow[] = "..";
// The room the map's cells fill where they can; a taller map scrolls within it.
constexpr int kMapRoomWidth = 152;
constexpr int kMapRoom = 124;

// A label of the size of the longest text it will show, whatever it shows: a text of another
// size would lay the whole window out again, and repaint it, each time it changed.
class TSteadyLabel : public QLabel {
public:
    explicit TSteadyLabel(QString longest) : m_longest(std::move(longest)) { fit(); }

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            fit();
        }
    }

private:
    void fit() {
        const QString shown = text();
        setText(m_longest);
        const QSize size = sizeHint();
        setText(shown);
        setFixedSize(size);
    }

    QString m_longest;
};

}  // namespace

TImagePage::TImagePage(const TContext& context, QWidget* parent) : QWidget(parent) {
    JvSplitter1 = named(new QSplitter(Qt::Vertical), "JvSplitter1");
    JvSplitter1->addWidget(buildInformation(context.Session.Disk, context.Session.View));
    JvSplitter1->addWidget(buildCatalog(context.DisplayFile, context.ExtractFile));
    JvSplitter1->setChildrenCollapsible(false);
    JvSplitter1->setStretchFactor(0, 0);
    JvSplitter1->setStretchFactor(1, 1);
    JvSplitter1->setSizes({kDefaultSplitterTop, 300});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(JvSplitter1);
}

QWidget* TImagePage::buildInformation(const TTIDisk& disk, const TSectorViewState& view) {
    auto* top = named(new QWidget, "pnlImageTop");
    SetHint(top, QStringLiteral("Image|Diskette image information"));
    // The name is changed where it shows: Enter labels the diskette, Escape or leaving the
    // field drops what was typed. The Protected box marks the diskette.
    edDiskName = infoField("edDiskName", 110);
    m_diskName = TIText(kNoDiskName);
    edDiskName->setText(m_diskName);
    edDiskName->setMaxLength(static_cast<int>(vib::kNameLength));
    SetHint(edDiskName, QStringLiteral("Disk Name|Type a new name and press Enter to label the "
                                       "diskette"));
    edDiskName->installEventFilter(this);
    connect(edDiskName, &QLineEdit::returnPressed, this, [this] {
        if (edDiskName->text().trimmed() != m_diskName.trimmed()) {
            emit diskNameEdited(edDiskName->text().trimmed());
        }
    });
    connect(edDiskName, &QLineEdit::editingFinished, this, [this] {
        if (!edDiskName->hasFocus()) {
            restoreDiskName();
        }
    });
    ckProtected = named(new QCheckBox(QStringLiteral("Protected")), "ckProtected");
    SetHint(ckProtected,
            QStringLiteral("Protected|Marks the diskette protected for disk managers"));
    connect(ckProtected, &QCheckBox::clicked, this,
            [this](bool checked) { emit diskProtectionClicked(checked); });
    ckCFVolume = named(new QCheckBox(QStringLiteral("CF Volume")), "ckCFVolume");
    ckFORTHDisk = named(new QCheckBox(QStringLiteral("FORTH Diskette")), "ckFORTHDisk");
    ckCFVolume->setAttribute(Qt::WA_TransparentForMouseEvents);
    ckCFVolume->setFocusPolicy(Qt::NoFocus);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Disk Name")), 0, 0);
    fields->addWidget(edDiskName, 0, 1, 1, 3);
    const std::initializer_list<std::tuple<const char*, const char*, QLineEdit*&, int, int>> cells =
        {{"Sectors", "edSectorCount", edSectorCount, 1, 0},
         {"Sectors/Track", "edSectorsPerTrack", edSectorsPerTrack, 1, 2},
         {"Tracks/Side", "edTracksPerSide", edTracksPerSide, 2, 0},
         {"Sides", "edSides", edSides, 2, 2},
         {"Density", "edDensity", edDensity, 3, 0},
         {"Used", "edUsed", edUsed, 3, 2}};
    for (const auto& [caption, name, field, row, column] : cells) {
        field = infoField(name, 60);
        auto* label = new QLabel(QString::fromLatin1(caption));
        fields->addWidget(label, row, column);
        fields->addWidget(field, row, column + 1);
        if (field == edTracksPerSide) {
            lblTracksPerSide = label;
        } else if (field == edSides) {
            lblSides = label;
        }
    }
    fields->setRowStretch(fields->rowCount(), 1);
    auto* flags = new QVBoxLayout;
    for (QCheckBox* box : {ckProtected, ckCFVolume, ckFORTHDisk}) {
        flags->addWidget(box);
    }
    flags->addStretch();
    // What each colour of the map means; how much room is left for files, which follows
    // every edit.
    QWidget* mapArea = buildMapArea(disk, view);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(0);
    const std::initializer_list<std::pair<const char*, QColor>> keys = {
        {"volume, index", TUsedSectorMap::kSystem}, {"descriptor", TUsedSectorMap::kDescriptor},
        {"file data", TUsedSectorMap::kData},       {"free", TUsedSectorMap::kFree},
        {"not marked", TUsedSectorMap::kNotMarked}, {"lost", TUsedSectorMap::kLost},
        {"shared", TUsedSectorMap::kShared}};
    for (const auto& [caption, colour] : keys) {
        auto* key = new QLabel(QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;"
                                              "</span>&nbsp;%2")
                                   .arg(colour.name(), QString::fromLatin1(caption)));
        key->setObjectName(QStringLiteral("lblKey"));
        legend->addWidget(key);
    }
    lblFree = named(new TSteadyLabel(QStringLiteral("65535 sectors free")), "lblFree");
    legend->addWidget(lblFree);
    legend->addStretch();
    // What the map cell under the mouse is, across the page.
    lblMapCell = named(new QLabel, "lblMapCell");
    lblMapCell->setMinimumWidth(1);
    connect(m_map, &TUsedSectorMap::cellHovered, lblMapCell, &QLabel::setText);

    // Where a diskette decoded from a container came from, and its damaged sectors, on one
    // line across the page (the whole text also as the tooltip).
    lblContainer = named(new QLabel, "lblContainer");
    lblContainer->setStyleSheet(QStringLiteral("color: maroon;"));
    lblContainer->setMinimumWidth(1);
    lblContainer->hide();
    auto* row = new QHBoxLayout;
    row->addLayout(fields);
    row->addLayout(flags);
    row->addWidget(mapArea, 1, Qt::AlignTop);
    row->addLayout(legend);
    row->addStretch();
    auto* layout = new QVBoxLayout(top);
    layout->addLayout(row, 1);
    layout->addWidget(lblMapCell);
    layout->addWidget(lblContainer);
    return top;
}

// The map sits in a scroll area of its own, so that its width follows the sector count
// without ever becoming the window's least width, and a large diskette's map scrolls down
// within the room the page gives it.
QWidget* TImagePage::buildMapArea(const TTIDisk& disk, const TSectorViewState& view) {
    m_map = new TUsedSectorMap(disk, view);
    SetHint(m_map, QStringLiteral("Bitmap|Diskette image used sector bitmap: point at a sector to "
                                  "see what owns it, click it to open it"));
    m_mapArea = named(new QScrollArea, "scrDiskBitMap");
    m_mapArea->setFrameShape(QFrame::NoFrame);
    m_mapArea->setWidgetResizable(false);
    m_mapArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mapArea->setWidget(m_map);
    updateMap();
    return m_mapArea;
}

void TImagePage::updateMap() {
    m_map->refresh(kMapRoomWidth, kMapRoom);
    const bool whole = m_map->height() <= kMapRoom;
    // Setting a policy lays the area out again even when it is unchanged; most diskettes
    // shown one after another keep it.
    const Qt::ScrollBarPolicy policy = whole ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    if (m_mapArea->verticalScrollBarPolicy() != policy) {
        m_mapArea->setVerticalScrollBarPolicy(policy);
    }
    const int bar = whole ? 0 : m_mapArea->verticalScrollBar()->sizeHint().width();
    m_mapArea->setFixedSize(m_map->width() + bar, std::min(m_map->height(), kMapRoom));
}

void TImagePage::highlightSectors(const std::vector<SectorNumber>& sectors) {
    m_map->setHighlight(sectors);
}

QWidget* TImagePage::buildCatalog(QAction* displayFile, QAction* extractFile) {
    auto* bottom = named(new QWidget, "pnlCatalog");
    auto* layout = new QVBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = toolBar("tbCatalog", {displayFile, nullptr, extractFile, nullptr});
    m_catalogBar = bar;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);
    // The archive whose members the catalog lists, when one is open.
    lblArchive = named(new QLabel, "lblArchive");
    lblArchive->setVisible(false);
    layout->addWidget(lblArchive);
    // The directory the catalog lists, below the root.
    lblFolder = named(new QLabel, "lblFolder");
    lblFolder->setVisible(false);
    layout->addWidget(lblFolder);
    m_catalog = new TTextTableModel(
        {QStringLiteral("filename"), QStringLiteral("size"), QStringLiteral("type"),
         QStringLiteral("cluster(s)"), QStringLiteral("FDR address"), QStringLiteral("P"),
         QStringLiteral("records"), QStringLiteral("bytes"), QStringLiteral("created"),
         QStringLiteral("updated")},
        this);
    lbCatalog = columnList(
        "lbCatalog", m_catalog, {100, 50, 50, 125, 125, 20, 55, 60, 110, 110},
        {QStringLiteral("MMMMMMMMMM"), QStringLiteral("65535"), QStringLiteral("IMAGE P"),
         QStringLiteral("4095,4095 4095,4095 "), QStringLiteral("65535"), QStringLiteral("DD"),
         QStringLiteral("records"), QStringLiteral("16777216"), QStringLiteral("2026-12-31 23:59"),
         QStringLiteral("2026-12-31 23:59")});
    // The catalog is where files are edited: several may be selected, a name is renamed in
    // place (F2), a click on a header sorts by that column (a third click gives back index
    // order), files dragged out are saved as TIFILES files and files dropped in are added.
    lbCatalog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbCatalog->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_catalog->setEditableColumn(TCatalogRow::kFilename);
    lbCatalog->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    lbCatalog->horizontalHeader()->setSortIndicatorClearable(true);
    lbCatalog->setSortingEnabled(true);
    lbCatalog->setDragDropMode(QAbstractItemView::DragOnly);
    // A move's target takes the files away itself; the view is only to remove the rows it
    // moved, which the model refuses. Overwriting (a table's default) would instead blank
    // the names of the rows dragged, which is a rename.
    lbCatalog->setDragDropOverwriteMode(false);
    lbCatalog->viewport()->setAcceptDrops(true);
    lbCatalog->viewport()->installEventFilter(this);
    connect(lbCatalog, &QTableView::doubleClicked, this, [this] { openCurrentRow(); });
    connect(lbCatalog->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TImagePage::rowsSelected);
    connect(m_catalog, &TTextTableModel::cellEdited, this,
            [this](int row, int, const QString& text) {
                if (const int file = fileOfRow(row); file >= 0) {
                    emit fileNameEdited(file, text);
                } else if (const std::optional<std::string> folder = ownFolderOfRow(row)) {
                    emit folderNameEdited(*folder, text);
                }
            });
    lbCatalog->installEventFilter(this);
    layout->addWidget(lbCatalog);
    return bottom;
}

bool TImagePage::eventFilter(QObject* watched, QEvent* event) {
    // The name field is watched from before the catalog is built.
    if (watched == edDiskName && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        restoreDiskName();
        return true;
    }
    if (watched == edDiskName) {
        return QWidget::eventFilter(watched, event);
    }
    if (watched == lbCatalog->viewport()) {
        return catalogDropEvent(event) || QWidget::eventFilter(watched, event);
    }
    if (watched == lbCatalog && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter that ends an edit of a name is the editor's, not a request to open the row.
        const auto* editor = lbCatalog->findChild<QLineEdit*>();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !(editor != nullptr && editor->isVisible()) && lbCatalog->currentIndex().isValid()) {
            openCurrentRow();
            return true;
        }
        if (key == Qt::Key_Backspace && folderUp()) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// PC files dragged over the catalog from elsewhere are taken; the catalog's own rows are
// dropped only on a directory's row, which moves the files into it.
bool TImagePage::catalogDropEvent(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const bool ours = drop->source() == lbCatalog &&
                      drop->mimeData()->property(kCatalogDragProperty).toInt() == m_shownCount;
    if (ours && type != QEvent::DragEnter) {
        const std::optional<std::string> folder =
            folderAt(lbCatalog->indexAt(drop->position().toPoint()).row());
        if (!folder) {
            event->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (type == QEvent::Drop) {
            emit filesMoved(selectedRows(), *folder);
        }
        return true;
    }
    if (ours) {
        drop->accept();
        return true;
    }
    const QStringList paths = LocalFilePaths(drop->mimeData());
    if (ours || paths.isEmpty()) {
        event->ignore();
        return true;
    }
    const bool move = MovesCatalogFiles(*drop);
    drop->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        emit filesDropped(paths, move);
    }
    return true;
}

void TImagePage::ClearDisketteInfo() {
    ++m_shownCount;
    m_diskName = TIText(kNoDiskName);
    SetFieldText(edDiskName, m_diskName);
    ckProtected->setChecked(false);
    for (QLineEdit* field :
         {edSectorCount, edSectorsPerTrack, edTracksPerSide, edSides, edDensity, edUsed}) {
        SetFieldText(field, QStringLiteral("0"));
    }
    m_catalog->clear();
    m_catalogRows.clear();
    m_figures.clear();
    m_folders.clear();
    // The directory listed stays while the diskette is read again after an edit; showCatalog
    // goes back to the root when the diskette shown has no such directory.
    m_shownFiles.clear();
    m_shownFolders.clear();
    lblFolder->hide();
    lblContainer->hide();
    lblFree->clear();
}

void TImagePage::showVolumeInformation(const TTIDisk& disk) {
    const TTIDiskInformation& info = disk.Info;
    ckCFVolume->setChecked(info.CFVolume);
    m_diskName = TIText(info.Diskname);
    edDiskName->setText(m_diskName);
    ckProtected->setChecked(info.DiskProtected);
    edSectorCount->setText(QString::number(info.SectorCount));
    edSectorsPerTrack->setText(QString::number(info.SectorsPerTrack));
    const bool hardDisk = info.Structure == TStructure::HardDisk;
    lblTracksPerSide->setText(hardDisk ? QStringLiteral("Cylinders")
                                       : QStringLiteral("Tracks/Side"));
    lblSides->setText(hardDisk ? QStringLiteral("Heads") : QStringLiteral("Sides"));
    edTracksPerSide->setText(QString::number(info.TracksPerSide));
    edSides->setText(QString::number(info.Sides));
    edDensity->setText(QString::number(info.Density));
    edUsed->setText(QString::number(UsedDataSectors(disk)));
    const std::optional<int> free = TWritableDiskette::FreeSectorsOf(disk);
    lblFree->setText(free ? QStringLiteral("%1 sectors free").arg(*free) : QString());
    QString container;
    if (IsShortImage(disk)) {
        container = QStringLiteral(
                        "Short image: %1; the missing sectors read as zeros, and "
                        "files in maroon reach past the end")
                        .arg(QString::fromStdString(SectorsPresentText(disk)));
    }
    if (!disk.Container.empty()) {
        container += (container.isEmpty() ? QString() : QStringLiteral(". ")) +
                     QString::fromStdString(disk.Container);
    }
    if (!disk.ContainerNotes.empty()) {
        container += QStringLiteral(": ") + QString::fromStdString(disk.ContainerNotes);
    }
    if (const std::string unit = AllocationUnitText(info); !unit.empty()) {
        container += (container.isEmpty() ? QString() : QStringLiteral(". ")) +
                     QStringLiteral("Allocation unit: ") + QString::fromStdString(unit);
    }
    lblContainer->setText(container);
    lblContainer->setToolTip(container);
    lblContainer->setVisible(!container.isEmpty());
}

void TImagePage::showCatalog(const std::vector<TCatalogRow>& rows,
                             const std::vector<TFileFigures>& figures,
                             const std::vector<std::string>& folders) {
    m_catalogRows = rows;
    m_figures = figures;
    m_folders = folders;
    if (std::find(m_folders.begin(), m_folders.end(), m_folder) == m_folders.end()) {
        m_folder.clear();
    }
    listFolder();
}

void TImagePage::listFolder() {
    m_shownFiles.clear();
    m_shownFolders.clear();
    std::vector<TCatalogRow> shown;
    std::vector<std::optional<TFileFigures>> figures;
    // Below the root, ".." stands for the directory above: it opens it, and rows dropped on
    // it move there.
    if (!m_folder.empty()) {
        TCatalogRow row;
        row.Cells[TCatalogRow::kFilename] = kParentRow;
        row.Cells[TCatalogRow::kType] = kDirectoryType;
        shown.push_back(row);
        figures.emplace_back();
        m_shownFiles.push_back(-1);
        m_shownFolders.push_back(ParentPath(m_folder));
    }
    for (const std::string& folder : m_folders) {
        if (ParentPath(folder) == m_folder) {
            TCatalogRow row;
            row.Cells[TCatalogRow::kFilename] =
                folder.substr(m_folder.empty() ? 0 : m_folder.size() + 1);
            row.Cells[TCatalogRow::kType] = kDirectoryType;
            shown.push_back(row);
            figures.emplace_back();
            m_shownFiles.push_back(-1);
            m_shownFolders.push_back(folder);
        }
    }
    for (std::size_t k = 0; k < m_catalogRows.size(); ++k) {
        if (m_catalogRows[k].Folder != m_folder) {
            continue;
        }
        TCatalogRow row = m_catalogRows[k];
        if (!m_folder.empty()) {
            row.Cells[TCatalogRow::kFilename] =
                row.Cells[TCatalogRow::kFilename].substr(m_folder.size() + 1);
        }
        shown.push_back(row);
        figures.push_back(k < m_figures.size() ? std::optional(m_figures[k]) : std::nullopt);
        m_shownFiles.push_back(static_cast<int>(k));
        m_shownFolders.emplace_back();
    }
    std::vector<QStringList> cells = CellTexts(shown);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (const std::optional<TFileFigures>& figure = figures[k]) {
            cells[k] << (figure->Protected ? QStringLiteral("P") : QString())
                     << (figure->Records ? QString::number(*figure->Records) : QString())
                     << QString::number(figure->Bytes) << QString::fromStdString(shown[k].Created)
                     << QString::fromStdString(shown[k].Updated);
        }
    }
    // A file of a subdirectory ("BASIC.LONGPROG") may need more than the ten characters the
    // name column is laid out for: it widens (and stays as wide, as a user may have made it).
    const QFontMetrics metrics(lbCatalog->font());
    int named = 0;
    for (const QStringList& row : cells) {
        named = std::max(named, metrics.horizontalAdvance(row.value(TCatalogRow::kFilename)));
    }
    named += 2 * CellTextMargin(lbCatalog) + 4;
    if (named > lbCatalog->columnWidth(TCatalogRow::kFilename)) {
        lbCatalog->setColumnWidth(TCatalogRow::kFilename, named);
    }
    m_catalog->setRows(std::move(cells));
    std::vector<QString> notes;
    notes.reserve(shown.size());
    for (const TCatalogRow& row : shown) {
        notes.push_back(row.PastEnd ? QStringLiteral("past the end of the image") : QString());
    }
    m_catalog->setRowNotes(std::move(notes));
    lblFolder->setText(QStringLiteral("Directory %1 (Backspace goes up)").arg(TIText(m_folder)));
    lblFolder->setVisible(!m_folder.empty());
}

int TImagePage::fileOfRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_shownFiles.size()
               ? m_shownFiles[static_cast<std::size_t>(row)]
               : -1;
}

std::optional<std::string> TImagePage::ownFolderOfRow(int row) const {
    const bool parentRow = row == 0 && !m_folder.empty();
    if (row < 0 || static_cast<std::size_t>(row) >= m_shownFolders.size() || parentRow ||
        fileOfRow(row) >= 0) {
        return std::nullopt;
    }
    return m_shownFolders[static_cast<std::size_t>(row)];
}

std::vector<std::string> TImagePage::selectedFolders() const {
    std::vector<std::string> folders;
    for (const QModelIndex& index : lbCatalog->selectionModel()->selectedRows()) {
        if (const std::optional<std::string> folder =
                ownFolderOfRow(m_catalog->storedRow(index.row()))) {
            folders.push_back(*folder);
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::optional<std::string> TImagePage::folderAt(int shownRow) const {
    const int row = shownRow < 0 ? -1 : m_catalog->storedRow(shownRow);
    if (row < 0 || static_cast<std::size_t>(row) >= m_shownFiles.size() || fileOfRow(row) >= 0) {
        return std::nullopt;
    }
    return m_shownFolders[static_cast<std::size_t>(row)];
}

void TImagePage::openCurrentRow() {
    if (const std::optional<std::string> folder = folderAt(lbCatalog->currentIndex().row())) {
        openFolder(*folder);
    } else if (selectedRow() >= 0) {
        emit displayFileRequested();
    }
}

void TImagePage::openFolder(const std::string& path) {
    m_folder = path;
    listFolder();
    focusCatalog();
}

bool TImagePage::folderUp() {
    if (m_folder.empty()) {
        return false;
    }
    const std::string left = m_folder;
    m_folder = ParentPath(m_folder);
    listFolder();
    for (std::size_t row = 0; row < m_shownFolders.size(); ++row) {
        if (m_shownFiles[row] < 0 && m_shownFolders[row] == left) {
            lbCatalog->setCurrentIndex(
                m_catalog->index(m_catalog->shownRow(static_cast<int>(row)), 0));
        }
    }
    return true;
}

void TImagePage::setDragSource(
    const std::function<QMimeData*(const std::vector<int>& files)>& makeDrag) {
    m_catalog->setDragSource([this, makeDrag](const std::vector<int>& rows) {
        std::vector<int> files;
        for (const int row : rows) {
            if (const int file = fileOfRow(row); file >= 0) {
                files.push_back(file);
            }
        }
        QMimeData* data = makeDrag(files);
        if (data != nullptr) {
            data->setProperty(kCatalogDragProperty, m_shownCount);
        }
        return data;
    });
}

bool TImagePage::PrintDisketteImageCatalog(QPrinter& printer,
                                           const TTIDiskInformation& info) const {
    return report::PrintReportPage(printer, DisketteCatalogReport(info, m_catalogRows),
                                   lbCatalog->font().family());
}

std::string TImagePage::diskNameBytes() const {
    return TIBytes(m_diskName);
}

void TImagePage::setDiskEditable(bool name, bool protection, bool isProtected) {
    edDiskName->setReadOnly(!name);
    ckProtected->setEnabled(protection);
    ckProtected->setChecked(isProtected);
}

void TImagePage::restoreDiskName() {
    SetFieldText(edDiskName, m_diskName);
}

void TImagePage::showArchivePath(const QString& text) {
    lblArchive->setText(text);
    lblArchive->setVisible(!text.isEmpty());
}

void TImagePage::focusCatalog() {
    lbCatalog->setFocus();
    if (m_catalog->rowCount() > 0) {
        lbCatalog->setCurrentIndex(m_catalog->index(0, 0));
    }
}

bool TImagePage::findFile(const std::string& name) {
    const auto files = static_cast<int>(m_catalogRows.size());
    const int from = selectedRow();
    for (int step = 1; step <= files; ++step) {
        const int file = (from + step + files) % files;
        if (m_catalogRows[static_cast<std::size_t>(file)].Cells[TCatalogRow::kFilename].find(
                name) != std::string::npos) {
            selectStoredRow(file);
            lbCatalog->setFocus();
            return true;
        }
    }
    return false;
}

int TImagePage::selectedRow() const {
    const QModelIndex current = lbCatalog->currentIndex();
    if (current.isValid() && lbCatalog->selectionModel()->isRowSelected(current.row())) {
        if (const int file = fileOfRow(m_catalog->storedRow(current.row())); file >= 0) {
            return file;
        }
    }
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> TImagePage::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : lbCatalog->selectionModel()->selectedRows()) {
        if (const int file = fileOfRow(m_catalog->storedRow(index.row())); file >= 0) {
            rows.push_back(file);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TImagePage::selectStoredRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_catalogRows.size()) {
        return;
    }
    if (m_catalogRows[static_cast<std::size_t>(row)].Folder != m_folder) {
        m_folder = m_catalogRows[static_cast<std::size_t>(row)].Folder;
        listFolder();
    }
    for (std::size_t shown = 0; shown < m_shownFiles.size(); ++shown) {
        if (m_shownFiles[shown] == row) {
            lbCatalog->setCurrentIndex(
                m_catalog->index(m_catalog->shownRow(static_cast<int>(shown)), 0));
        }
    }
}

void TImagePage::renameInPlace() {
    const QModelIndex current = lbCatalog->currentIndex();
    if (current.isValid()) {
        lbCatalog->edit(m_catalog->index(current.row(), TCatalogRow::kFilename));
    }
}

void TImagePage::renameAgain(int row, const QString& typed) {
    QTimer::singleShot(0, this, [this, row, typed] {
        selectStoredRow(row);
        renameInPlace();
        if (auto* editor = lbCatalog->findChild<QLineEdit*>()) {
            editor->setText(typed);
        }
    });
}

void TImagePage::addCatalogActions(const QList<QAction*>& actions) {
    for (QAction* act : actions) {
        addToToolBar(m_catalogBar, act);
        lbCatalog->addAction(act);
    }
}

void TImagePage::addCatalogKeys(const QList<QAction*>& actions) {
    lbCatalog->addActions(actions);
}

void TImagePage::setRowMenu(const QList<QAction*>& actions) {
    rowMenu(lbCatalog, "menuCatalogRows", actions);
}

void TImagePage::setListFont(const QFont& font) {
    lbCatalog->setFont(font);
    FitColumnList(lbCatalog);
}

int TImagePage::splitterTop() const {
    return JvSplitter1->sizes().value(0, kDefaultSplitterTop);
}

void TImagePage::setSplitterTop(int top) {
    const QList<int> sizes = JvSplitter1->sizes();
    JvSplitter1->setSizes({top, std::max(1, sizes.value(0) + sizes.value(1) - top)});
}

}  // namespace sw::ui
