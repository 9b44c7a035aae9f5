// Builds the window's regions: tool strip, pages, browser pane, bottom panel, status bars.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/main_window.h"
#include "ui/message_label.h"
#include "ui/qt_edge.h"
#include "ui/sector_grid_model.h"
#include "ui/text_table_model.h"
#include "ui/used_sector_map.h"

namespace sw::ui {

namespace {

constexpr int kToolStripHeight = 34;
constexpr int kBrowserWidth = 156;
constexpr int kDirectoryTreeHeight = 130;
constexpr int kBottomPanelHeight = 41;
constexpr int kSectorGridWidth = 385;
constexpr int kGridRowHeight = 18;

QToolBar* toolBar(const char* name, std::initializer_list<QAction*> actions) {
    auto* bar = named(new QToolBar, name);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : actions) {
        if (action == nullptr) {
            bar->addSeparator();
        } else {
            bar->addAction(action);
        }
    }
    return bar;
}

}  // namespace

QLineEdit* infoField(const char* name, int width) {
    auto* field = named(new QLineEdit(QStringLiteral("0")), name);
    field->setReadOnly(true);
    field->setFixedWidth(width);
    return field;
}

// A number field: digits only when typed, right-aligned, navy on silver.
QLineEdit* numberField(const char* name, int width) {
    auto* field = named(new QLineEdit(QStringLiteral("0")), name);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: navy; background: silver; }"));
    field->setFixedWidth(width);
    return field;
}

QLineEdit* textField(const char* name, int width) {
    auto* field = named(new QLineEdit(QStringLiteral("0")), name);
    field->setFixedWidth(width);
    return field;
}

namespace {

QTableView* sectorGridView(const char* name, TSectorGridModel* model) {
    auto* view = named(new QTableView, name);
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setMinimumSectionSize(20);
    // The byte columns share the width; the offset column takes what "01F8" needs.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // At least the layout's width; wider where the font needs it so no label is cut off.
    const QFontMetrics metrics(view->font());
    const int byteColumn = std::max(20, metrics.horizontalAdvance(QStringLiteral("00")) + 8);
    const int needed = metrics.horizontalAdvance(QStringLiteral("01F8")) + 10 + 16 * byteColumn +
                       view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * view->frameWidth();
    view->setFixedWidth(std::max(kSectorGridWidth, needed));
    return view;
}

// A list of text rows under a header; `samples` are the widest texts each column holds.
QTableView* columnList(const char* name, TTextTableModel* model, const QList<int>& widths,
                       const QStringList& samples) {
    auto* list = named(new QTableView, name);
    list->setModel(model);
    list->setSortingEnabled(false);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < widths.size(); ++c) {
        list->setColumnWidth(c, widths[c]);
    }
    list->setProperty("columnSamples", samples);
    FitColumns(list, samples);
    return list;
}

QLabel* colouredLabel(const QString& text, const char* colour) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

}  // namespace

void FitColumns(QTableView* list, const QStringList& samples) {
    constexpr int kCellPadding = 14;
    const QFontMetrics metrics(list->font());
    const QAbstractItemModel* model = list->model();
    for (int column = 0; column < model->columnCount() && column < samples.size(); ++column) {
        const QString header =
            model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int needed = std::max(metrics.horizontalAdvance(samples[column]),
                                    metrics.horizontalAdvance(header)) +
                           kCellPadding;
        list->setColumnWidth(column, std::max(list->columnWidth(column), needed));
    }
}

void SetFieldText(QLineEdit* field, const QString& text) {
    if (field->text() != text) {
        field->setText(text);
    }
}

QWidget* TfrmMain::buildToolStrip() {
    auto* strip = named(new QWidget, "pnlToolStrip");
    strip->setFixedHeight(kToolStripHeight);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    cbFonts = named(new QFontComboBox, "cbFonts");
    cbFonts->setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ScalableFonts);
    cbFonts->setMaximumWidth(170);
    spinFontSize = named(new QSpinBox, "spinFontSize");
    spinFontSize->setRange(8, 14);
    spinFontSize->setValue(8);
    ckShowDirTree = named(new QCheckBox(QStringLiteral("Show Directory Tree")), "ckShowDirTree");
    ckShowDirTree->setChecked(true);
    installHint(ckShowDirTree, QStringLiteral("Show Directory|Show directory tree"));

    layout->addWidget(cbFonts);
    layout->addWidget(spinFontSize);
    layout->addWidget(toolBar("tbFile", {action("actTIImageOpen"), action("actTIFileOpen"), nullptr,
                                         action("actPrint")}));
    layout->addWidget(ckShowDirTree);
    layout->addWidget(toolBar("tbFormat", {action("actFormatCompanion"), action("actFormatDV80"),
                                           action("actFormatBASIC"), action("actFormatFORTH"),
                                           nullptr, action("actNarrowList")}));
    layout->addStretch();
    layout->addWidget(toolBar(
        "tbHelp", {action("actExit"), nullptr, action("actAbout"), action("HelpContents")}));
    return strip;
}

QWidget* TfrmMain::buildImagePage() {
    auto* top = named(new QWidget, "pnlImageTop");
    installHint(top, QStringLiteral("Image|Diskette image information"));
    auto* fields = new QGridLayout;
    edDiskName = infoField("edDiskName", 110);
    edDiskName->setText(QString::fromLatin1(kNoDiskName.c_str()));
    edSectorCount = infoField("edSectorCount", 60);
    edSectorsPerTrack = infoField("edSectorsPerTrack", 60);
    edTracksPerSide = infoField("edTracksPerSide", 60);
    edSides = infoField("edSides", 60);
    edDensity = infoField("edDensity", 60);
    edUsed = infoField("edUsed", 60);
    ckProtected = named(new QCheckBox(QStringLiteral("Protected")), "ckProtected");
    ckCFVolume = named(new QCheckBox(QStringLiteral("CF Volume")), "ckCFVolume");
    ckFORTHDisk = named(new QCheckBox(QStringLiteral("FORTH Diskette")), "ckFORTHDisk");
    for (QCheckBox* box : {ckProtected, ckCFVolume}) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
    fields->addWidget(new QLabel(QStringLiteral("Disk Name")), 0, 0);
    fields->addWidget(edDiskName, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Sectors")), 1, 0);
    fields->addWidget(edSectorCount, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Sectors/Track")), 1, 2);
    fields->addWidget(edSectorsPerTrack, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Tracks/Side")), 2, 0);
    fields->addWidget(edTracksPerSide, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Sides")), 2, 2);
    fields->addWidget(edSides, 2, 3);
    fields->addWidget(new QLabel(QStringLiteral("Density")), 3, 0);
    fields->addWidget(edDensity, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Used")), 3, 2);
    fields->addWidget(edUsed, 3, 3);
    auto* flags = new QVBoxLayout;
    flags->addWidget(ckProtected);
    flags->addWidget(ckCFVolume);
    flags->addWidget(ckFORTHDisk);
    flags->addStretch();

    m_map = new TUsedSectorMap(CurrentDisk, View);
    installHint(m_map, QStringLiteral("Bitmap|Diskette image used sector bitmap"));
    auto* legend = new QVBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Left-to-Right Top-to-Bottom")));
    legend->addWidget(colouredLabel(QStringLiteral("Used"), "maroon"));
    auto* available = colouredLabel(QStringLiteral("Available"), "aqua");
    available->setStyleSheet(QStringLiteral("color: aqua; background: #406060; padding: 0 3px;"));
    legend->addWidget(available, 0, Qt::AlignLeft);
    legend->addStretch();

    fields->setRowStretch(fields->rowCount(), 1);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addLayout(fields);
    topLayout->addLayout(flags);
    topLayout->addWidget(m_map, 0, Qt::AlignTop);
    topLayout->addLayout(legend);
    topLayout->addStretch(1);

    auto* bottom = named(new QWidget, "pnlCatalog");
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* catalogBar = toolBar(
        "tbCatalog", {action("actDisplayFile"), nullptr, action("actExtractFile"), nullptr});
    catalogBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bottomLayout->addWidget(catalogBar);
    m_catalog = new TTextTableModel(
        {QStringLiteral("filename"), QStringLiteral("size"), QStringLiteral("type"),
         QStringLiteral("cluster(s)"), QStringLiteral("FDR address")},
        this);
    lbCatalog = columnList(
        "lbCatalog", m_catalog, {100, 50, 50, 125, 125},
        {QStringLiteral("MMMMMMMMMM"), QStringLiteral("65535"), QStringLiteral("IMAGE P"),
         QStringLiteral("4095,4095 4095,4095 "), QStringLiteral("65535")});
    bottomLayout->addWidget(lbCatalog);

    JvSplitter1 = named(new QSplitter(Qt::Vertical), "JvSplitter1");
    JvSplitter1->addWidget(top);
    JvSplitter1->addWidget(bottom);
    JvSplitter1->setChildrenCollapsible(false);
    JvSplitter1->setStretchFactor(0, 0);
    JvSplitter1->setStretchFactor(1, 1);
    JvSplitter1->setSizes({141, 300});
    return JvSplitter1;
}

QWidget* TfrmMain::buildSectorPage() {
    auto* page = new QWidget;
    m_sectorGrid = new TSectorGridModel(this);
    gridSectors = sectorGridView("gridSectors", m_sectorGrid);
    installHint(gridSectors, QStringLiteral("Sector|Current image sector byte-by-byte"));
    memRawText = named(new QPlainTextEdit, "memRawText");
    memRawText->setReadOnly(true);
    installHint(memRawText, QStringLiteral("Sector|Current diskette sector in ascii"));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Raw Sector Text")));
    right->addWidget(memRawText);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(gridSectors);
    layout->addLayout(right);
    return page;
}

QWidget* TfrmMain::buildFormattedPage() {
    auto* page = new QWidget;
    cbFormattedFont = named(new QFontComboBox, "cbFormattedFont");
    cbFormattedFont->setMaximumWidth(200);
    installHint(cbFormattedFont,
                QStringLiteral("Formatted Font|Change the font in the formatted display"));
    spinFormatted = named(new QSpinBox, "spinFormatted");
    spinFormatted->setRange(8, 14);
    spinFormatted->setValue(8);
    installHint(spinFormatted,
                QStringLiteral("Formatted Font|Change the font size in the formatted display"));
    auto* bar = toolBar("tbFormatted", {action("actSaveAs"), nullptr, action("actFormatFont")});
    bar->addWidget(cbFormattedFont);
    bar->addWidget(spinFormatted);
    memFormatted = named(new QTextEdit, "memFormatted");
    installHint(memFormatted, QStringLiteral("Formatted|Formatted file contents"));
    memFormatted->setReadOnly(true);
    memFormatted->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memForth = named(new QPlainTextEdit, "memForth");
    memForth->setReadOnly(true);
    memForth->hide();
    auto* views = new QGridLayout;
    views->addWidget(memFormatted, 0, 0);
    views->addWidget(memForth, 0, 0);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addLayout(views);
    return page;
}

QWidget* TfrmMain::buildCardPage() {
    auto* page = new QWidget;
    ckTrueCount = named(new QCheckBox(QStringLiteral("True sector counts")), "ckTrueCount");
    ckCFSector = named(new QCheckBox(QStringLiteral("Omit unused CF bytes")), "ckCFSector");
    ckDisplayAfterWrite =
        named(new QCheckBox(QStringLiteral("Display After Write")), "ckDisplayAfterWrite");
    for (QCheckBox* box : {ckTrueCount, ckCFSector, ckDisplayAfterWrite}) {
        box->setChecked(true);
    }
    installHint(ckCFSector, QStringLiteral("Omit blanks|Omits every other byte in a CF 'sector'"));
    auto* bar = toolBar(
        "tbCard", {action("actFormatCFVol"), action("actFormatAllVols"), nullptr,
                   action("actPCtoCF"), action("actCFtoPC"), nullptr, action("actCSVReport")});
    auto* left = new QVBoxLayout;
    left->addWidget(bar);
    left->addWidget(ckTrueCount);
    left->addWidget(ckCFSector);
    left->addWidget(ckDisplayAfterWrite);

    m_volumes = new TTextTableModel({QStringLiteral("vol #"), QStringLiteral("disk name"),
                                     QStringLiteral("disk format"), QStringLiteral("mount")},
                                    this);
    lbVolumes = columnList("lbVolumes", m_volumes, {35, 65, 45, 45},
                           {QStringLiteral("9999"), QStringLiteral("NNNNNNNNNN"),
                            QStringLiteral("DSDD"), QStringLiteral("DSK3")});
    lbVolumes->setFixedWidth(lbVolumes->horizontalHeader()->length() + 4);
    m_cardGrid = new TSectorGridModel(this);
    gridCFSectors = sectorGridView("gridCFSectors", m_cardGrid);
    memCFRaw = named(new QPlainTextEdit, "memCFRaw");
    memCFRaw->setReadOnly(true);
    left->addWidget(lbVolumes, 2);
    left->addWidget(memCFRaw, 1);
    memCFRaw->setFixedWidth(lbVolumes->width());

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(gridCFSectors);
    layout->addStretch();
    return page;
}

QWidget* TfrmMain::buildBrowserPane() {
    pnlTopRight = named(new QWidget, "pnlTopRight");
    pnlTopRight->setFixedWidth(kBrowserWidth);
    cbDrives = named(new QComboBox, "cbDrives");
    installHint(cbDrives, QStringLiteral("Drive|Navigate drives"));
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirModel->setRootPath(QString());
    lbDirs = named(new QTreeView, "lbDirs");
    lbDirs->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c) {
        lbDirs->hideColumn(c);
    }
    lbDirs->setHeaderHidden(true);
    lbDirs->setFixedHeight(kDirectoryTreeHeight);
    installHint(lbDirs, QStringLiteral("Directory|Navigate directories"));
    lbFiles = named(new QListWidget, "lbFiles");
    lbFiles->setDragEnabled(true);
    installHint(lbFiles, QStringLiteral("Files|Select file to load"));

    auto* layout = new QVBoxLayout(pnlTopRight);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(cbDrives);
    layout->addWidget(lbDirs);
    layout->addWidget(lbFiles);
    return pnlTopRight;
}

QWidget* TfrmMain::buildBottomPanel() {
    pnlBottom = named(new QFrame, "pnlBottom");
    static_cast<QFrame*>(pnlBottom)->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    pnlBottom->setFixedHeight(kBottomPanelHeight);
    edSectorNumHex = textField("edSectorNumHex", 48);
    installHint(edSectorNumHex, QStringLiteral("Current Sector|Current sector number in hex"));
    edSectorNum = numberField("edSectorNum", 56);
    installHint(edSectorNum, QStringLiteral("Current Sector|Current sector number in decimal"));
    auto* up = named(new QToolButton, "spinSectorUp");
    up->setArrowType(Qt::UpArrow);
    auto* down = named(new QToolButton, "spinSectorDown");
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up, down}) {
        button->setFixedSize(18, 14);
        installHint(button, QStringLiteral("Change Sector|Navigate sector number"));
    }
    connect(up, &QToolButton::clicked, this,
            [this] { runGuarded([this] { spinSectorUpClick(); }); });
    connect(down, &QToolButton::clicked, this,
            [this] { runGuarded([this] { spinSectorDownClick(); }); });
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(up);
    spin->addWidget(down);
    auto* btnGotoSector = named(new QToolButton, "btnGotoSector");
    btnGotoSector->setDefaultAction(action("actGotoTISector"));
    btnGotoSector->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    edByteNumHex = textField("edByteNumHex", 40);
    installHint(edByteNumHex, QStringLiteral("Current Byte|Current byte offset in hex"));
    edByteNum = numberField("edByteNum", 48);
    installHint(edByteNum, QStringLiteral("Current Byte|Current byte offset in decimal"));
    edContent = numberField("edContent", 48);
    installHint(edContent, QStringLiteral("Current Byte|Current byte offset in decimal"));
    edContentchar = textField("edContentchar", 32);
    installHint(edContentchar, QStringLiteral("Current Byte|Current byte offset in hex"));

    auto* layout = new QHBoxLayout(pnlBottom);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel(QStringLiteral("Sector >")));
    layout->addWidget(edSectorNumHex);
    layout->addWidget(edSectorNum);
    layout->addLayout(spin);
    layout->addWidget(btnGotoSector);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Byte >")));
    layout->addWidget(edByteNumHex);
    layout->addWidget(edByteNum);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Contents:")));
    layout->addWidget(edContent);
    layout->addWidget(edContentchar);
    layout->addStretch();
    return pnlBottom;
}

QWidget* TfrmMain::buildStatusBars() {
    auto* bars = new QWidget;
    auto* layout = new QVBoxLayout(bars);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto panel = [](QLabel* label, int width, const QString& style) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(style);
        if (width > 0) {
            label->setFixedWidth(width);
        }
        return label;
    };
    auto* messageBar = named(new QWidget, "LMDStatusBar2");
    messageBar->setFixedHeight(19);
    auto* messages = new QHBoxLayout(messageBar);
    messages->setContentsMargins(0, 0, 0, 0);
    messages->setSpacing(2);
    lblMessage = panel(named(new QLabel, "lblMessage"), 247, QStringLiteral("color: blue;"));
    lblMessageRed = named(new TMessageLabel(QColor(128, 0, 0)), "lblMessageRed");
    lblMessageRed->setFixedWidth(272);
    messages->addWidget(lblMessage);
    messages->addStretch();
    messages->addWidget(lblMessageRed);

    auto* infoBar = named(new QWidget, "statMain");
    infoBar->setFixedHeight(18);
    auto* info = new QHBoxLayout(infoBar);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(2);
    lblBuild = panel(named(new QLabel, "lblBuild"), 191, QString());
    statMainVariable = panel(named(new QLabel, "statMainVariable"), 0, QString());
    statMainVariable->setCursor(Qt::PointingHandCursor);
    installHint(
        statMainVariable,
        QStringLiteral("Click for Information|Click this label for additional information"));
    statMainDateTime = panel(named(new QLabel, "statMainDateTime"), 190, QString());
    info->addWidget(lblBuild);
    info->addWidget(statMainVariable, 1);
    info->addWidget(statMainDateTime);

    layout->addWidget(messageBar);
    layout->addWidget(infoBar);
    return bars;
}

}  // namespace sw::ui
