#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStorageInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/app_info.h"
#include "model/io_error.h"
#include "ui/message_label.h"
#include "ui/qt_edge.h"
#include "ui/sector_grid_model.h"
#include "ui/used_sector_map.h"

namespace sw::ui {

namespace {

const QString kCaption = QStringLiteral("The Quil&Co Sectorwise / Manager for 2010 and Beyond");
constexpr int kClientWidth = 922;
constexpr int kClientHeight = 550;
constexpr qint64 kFrameMilliseconds = 16;
constexpr int kDefaultSplitterTop = 141;

// File systems that hold no user files.
bool isPseudoFileSystem(const QByteArray& type) {
    static const QByteArrayList pseudo = {
        "proc",       "sysfs",   "devtmpfs", "devpts",  "cgroup",      "cgroup2",
        "securityfs", "pstore",  "bpf",      "tracefs", "debugfs",     "mqueue",
        "hugetlbfs",  "fusectl", "configfs", "autofs",  "binfmt_misc", "efivarfs",
        "overlay",    "nsfs",    "ramfs",    "squashfs"};
    return pseudo.contains(type);
}

// The fonts a first run asks for, or the desktop's equivalent where they are not installed.
QFont defaultFont(const QString& wanted, QFontDatabase::SystemFont fallback) {
    if (QFontDatabase::hasFamily(wanted)) {
        return QFont(wanted);
    }
    // The system font may be an alias such as "monospace"; the font box lists real families.
    return QFont(QFontInfo(QFontDatabase::systemFont(fallback)).family());
}

}  // namespace

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

TfrmMain::TfrmMain(TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)) {
    static TQtDialogs qtDialogs;
    if (m_options.Dialogs == nullptr) {
        m_options.Dialogs = &qtDialogs;
    }
    if (!m_options.OpenUrl) {
        m_options.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setAcceptDrops(true);
    createActions();

    setCentralWidget(buildCentralWidget());
    resize(kClientWidth, kClientHeight);
    connectControls();
    FormCreate();
}

QWidget* TfrmMain::buildCentralWidget() {
    pagesTI = new QTabWidget;
    pagesTI->setObjectName(QStringLiteral("pagesTI"));
    auto addPage = [this](QWidget*& page, QWidget* contents, const char* name,
                          const QString& caption, const QString& hint) {
        page = contents;
        page->setObjectName(QString::fromLatin1(name));
        page->setProperty("hint", hint);
        pagesTI->addTab(page, caption);
    };
    addPage(tabImage, buildImagePage(), "tabImage", QStringLiteral("Image"),
            QStringLiteral("Image|Current Diskette image"));
    addPage(tabSector, buildSectorPage(), "tabSector", QStringLiteral("Sector"),
            QStringLiteral("Sector|Current sector"));
    addPage(tabFormatted, buildFormattedPage(), "tabFormatted", QStringLiteral("Formatted"),
            QStringLiteral("Formatted|Formatted file display"));
    addPage(tabFile, buildFilePage(), "tabFile", QStringLiteral("File"),
            QStringLiteral("File|Current TI File information"));
    addPage(tabCF7, buildCardPage(), "tabCF7", QStringLiteral("CF7 volumes"),
            QStringLiteral("CF Volumes|CFVolumes"));
    // The active page's caption in the highlight colour, inactive ones in the text colour,
    // disabled ones greyed.
    pagesTI->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: palette(highlight); }"
                       "QTabBar::tab:!selected { color: palette(window-text); }"
                       "QTabBar::tab:disabled { color: palette(mid); }"));
    pagesTI->tabBar()->setMouseTracking(true);
    pagesTI->tabBar()->installEventFilter(this);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolStrip());
    auto* work = new QHBoxLayout;
    work->setSpacing(0);
    work->addWidget(pagesTI, 1);
    work->addWidget(buildBrowserPane());
    layout->addLayout(work, 1);
    layout->addWidget(buildBottomPanel());
    layout->addWidget(buildStatusBars());
    return central;
}

void TfrmMain::connectControls() {
    wireActions();
    connect(lbFiles, &QListWidget::itemDoubleClicked, this,
            [this] { runGuarded([this] { lbFilesDblClick(); }); });
    connect(lbCatalog, &QTableView::doubleClicked, this,
            [this] { runGuarded([this] { lbCatalogDblClick(); }); });
    connect(gridSectors, &QTableView::clicked, this, [this](const QModelIndex& index) {
        runGuarded([this, index] { gridSectorsClick(index); });
    });
    connect(cbDrives, &QComboBox::activated, this,
            [this](int row) { setBrowserDirectory(cbDrives->itemData(row).toString()); });
    connect(lbDirs, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { setBrowserDirectory(m_dirModel->filePath(index)); });
    connect(pagesTI, &QTabWidget::currentChanged, this, [this] {
        fillRawTextIfShown();
        scheduleUpdate();
    });
    connect(ckShowDirTree, &QCheckBox::toggled, this, &TfrmMain::scheduleUpdate);
    connect(ckFORTHDisk, &QCheckBox::toggled, this, [this](bool checked) {
        FORTHDiskFlag = checked;
        scheduleUpdate();
    });
    connect(cbFonts, &QFontComboBox::currentFontChanged, this, &TfrmMain::NewFonts);
    connect(spinFontSize, &QSpinBox::valueChanged, this, &TfrmMain::NewFonts);
    connect(memFormatted, &QTextEdit::selectionChanged, this, &TfrmMain::scheduleUpdate);
    View.MapResized = [this] { m_map->applySize(); };
}

// The creation steps: build line, hint handler, help file, status labels, browser.
void TfrmMain::FormCreate() {
    BuildString = app::MakeBuildString(m_options.ProgramPath);
    qApp->installEventFilter(this);
    action("HelpContents")->setEnabled(true);
    lblMessage->setText(BuildString);
    Tellem(true, QString());
    lblBuild->setText(QStringLiteral("Version: ") + app::FileVersion());
    statMainVariable->setText(app::InformationItem(m_informationItem));
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TfrmMain::updateDateTime);
    clock->start(1000);
    updateDateTime();

    cbFonts->setCurrentFont(defaultFont(QStringLiteral("Andale Mono"), QFontDatabase::FixedFont));
    cbFormattedFont->setCurrentFont(
        defaultFont(QStringLiteral("WP MultinationalA Helve"), QFontDatabase::GeneralFont));
    fillDriveList();
    setBrowserDirectory(QDir::homePath());
    actionMainUpdate();
}

TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(this);
}

void TfrmMain::Tellem(bool d, const QString& s) {
    if (d) {
        lblMessageRed->setText(s);
        emit told(s);
    }
    paintMessageIfDue();
}

// Painting on every call would slow a long load on a real display; one paint per frame
// still shows the progress while the loop keeps the event loop busy.
void TfrmMain::paintMessageIfDue() {
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= kFrameMilliseconds) {
        lblMessageRed->repaintNow();
        m_sinceRepaint.restart();
    }
}

sw::Tellem TfrmMain::CoreTellem() {
    return [this](const std::string& text) { tellCore(text); };
}

// The core reports thousands of texts in a long loop: plain ASCII goes into the label without
// making a QString each time, unless someone listens to every text.
void TfrmMain::tellCore(const std::string& text) {
    static const QMetaMethod toldSignal = QMetaMethod::fromSignal(&TfrmMain::told);
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii || isSignalConnected(toldSignal)) {
        Tellem(true, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        return;
    }
    lblMessageRed->setLatin1Text(text.data(), text.size());
    // Reading the clock for each of thousands of texts costs more than the texts; sixteen
    // sectors take far less than a frame.
    constexpr unsigned kTextsPerClockRead = 16;
    if (++m_coreTexts % kTextsPerClockRead == 0) {
        paintMessageIfDue();
    }
}

void TfrmMain::installHint(QWidget* widget, const QString& hint) {
    widget->setProperty("hint", hint);
}

void TfrmMain::showHint(const QString& hint) {
    if (!hint.isEmpty()) {
        lblMessage->setText(LongHint(hint));
    }
}

void TfrmMain::runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const TIoError& error) {
        m_options.Dialogs->error(this, QStringLiteral("Sectorwise"),
                                 QFile::decodeName(error.fileName().c_str()) +
                                     QStringLiteral(": ") +
                                     QString::fromLocal8Bit(error.reason().c_str()));
    } catch (const std::exception& error) {
        m_options.Dialogs->error(this, QStringLiteral("Sectorwise"),
                                 QString::fromLocal8Bit(error.what()));
    }
    scheduleUpdate();
}

void TfrmMain::scheduleUpdate() {
    if (!m_updatePending) {
        m_updatePending = true;
        QTimer::singleShot(0, this, &TfrmMain::actionMainUpdate);
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            return true;  // hints go to the status line, never into pop-up tips
        case QEvent::Enter:
            for (auto* widget = qobject_cast<QWidget*>(watched);
                 widget != nullptr && widget != this; widget = widget->parentWidget()) {
                auto* button = qobject_cast<QToolButton*>(widget);
                QObject* source = button != nullptr && button->defaultAction() != nullptr
                                      ? static_cast<QObject*>(button->defaultAction())
                                      : widget;
                const QString hint = source->property("hint").toString();
                if (!hint.isEmpty()) {
                    showHint(hint);
                    break;
                }
            }
            break;
        case QEvent::MouseMove:
            if (watched == pagesTI->tabBar()) {
                const int tab = pagesTI->tabBar()->tabAt(
                    static_cast<QMouseEvent*>(event)->position().toPoint());
                if (tab >= 0) {
                    showHint(pagesTI->widget(tab)->property("hint").toString());
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched == statMainVariable) {
                statMainVariableClick();
            }
            scheduleUpdate();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::Drop:
            scheduleUpdate();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        restoreSettings();
        QTimer::singleShot(0, this, &TfrmMain::FormActivate);
    }
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    saveSettings();
    event->accept();
}

// Runs once, when the window first becomes active: later activations must not move the
// page or position an operation relies on.
void TfrmMain::FormActivate() {
    if (m_activated) {
        return;
    }
    m_activated = true;
    Tellem(true, QString());
    m_sectorGrid->writeLabels();
    m_cardGrid->writeLabels();
    NewFonts();
    pagesTI->setCurrentWidget(tabImage);
    actionMainUpdate();
}

void TfrmMain::NewFonts() {
    QFont font = cbFonts->currentFont();
    font.setPointSize(spinFontSize->value());
    for (QWidget* view :
         std::initializer_list<QWidget*>{memRawText, memCFRaw, memForth, gridHeader, gridSectors,
                                         gridCFSectors, lbCatalog, lbVolumes}) {
        view->setFont(font);
    }
    for (QTableView* list : {lbCatalog, lbVolumes}) {
        FitColumns(list, list->property("columnSamples").toStringList());
    }
    QFont formatted = cbFormattedFont->currentFont();
    formatted.setPointSize(spinFormatted->value());
    memFormatted->setFont(formatted);
}

void TfrmMain::OpenImageFile(const QString& path) {
    runGuarded([this, path] { DisplayTIDisketteImageFile(path); });
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QString file = event->mimeData()->urls().first().toLocalFile();
    event->acceptProposedAction();
    OpenImageFile(file);
}

void TfrmMain::statMainVariableClick() {
    m_informationItem = (m_informationItem + 1) % app::kInformationItems;
    statMainVariable->hide();
    statMainVariable->setText(app::InformationItem(m_informationItem));
    statMainVariable->show();
}

void TfrmMain::HelpContentsExecute() {
    m_options.OpenUrl(QUrl::fromLocalFile(app::HelpFilePath(m_options.ProgramPath)));
}

void TfrmMain::updateDateTime() {
    const QString text = app::FormatStatusDateTime(QDateTime::currentDateTime());
    statMainDateTime->setText(text);
    // The longest date ("Wednesday September 30, ...") must fit in the label's font.
    const int needed = statMainDateTime->fontMetrics().horizontalAdvance(text) + 12;
    if (statMainDateTime->minimumWidth() < needed) {
        statMainDateTime->setFixedWidth(needed);
    }
}

void TfrmMain::fillDriveList() {
    cbDrives->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !isPseudoFileSystem(volume.fileSystemType())) {
            cbDrives->addItem(volume.rootPath(), volume.rootPath());
        }
    }
}

void TfrmMain::setBrowserDirectory(const QString& directory) {
    const QFileInfo info(directory);
    if (!info.isDir()) {
        return;
    }
    m_directory = info.absoluteFilePath();
    const QModelIndex index = m_dirModel->index(m_directory);
    lbDirs->setCurrentIndex(index);
    lbDirs->scrollTo(index);
    // The drive is the mounted file system holding the directory: the longest matching root.
    int best = -1;
    for (int i = 0; i < cbDrives->count(); ++i) {
        const QString root = cbDrives->itemData(i).toString();
        if ((m_directory == root ||
             m_directory.startsWith(root.endsWith('/') ? root : root + '/')) &&
            (best < 0 || root.size() > cbDrives->itemData(best).toString().size())) {
            best = i;
        }
    }
    cbDrives->setCurrentIndex(best);
    listBrowserFiles();
}

void TfrmMain::listBrowserFiles() {
    lbFiles->clear();
    const QDir folder(m_directory);
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(file.fileName(), lbFiles);
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
}

void TfrmMain::lbFilesDblClick() {
    if (const QListWidgetItem* item = lbFiles->currentItem()) {
        DisplayTIDisketteImageFile(item->data(Qt::UserRole).toString());
    }
}

namespace key {
const QString kLeft = QStringLiteral("frmMain.Left");
const QString kTop = QStringLiteral("frmMain.Top");
const QString kWidth = QStringLiteral("frmMain.Width");
const QString kHeight = QStringLiteral("frmMain.Height");
const QString kState = QStringLiteral("frmMain.WindowState");
const QString kFonts = QStringLiteral("frmMain.cbFonts.FontName");
const QString kDrive = QStringLiteral("frmMain.cbDrives.Drive");
const QString kDirectory = QStringLiteral("frmMain.lbDirs.Directory");
const QString kSplitter = QStringLiteral("frmMain.JvSplitter1.Top");
const QString kFormattedFont = QStringLiteral("frmMain.cbFormattedFont.FontName");
const QString kFormattedSize = QStringLiteral("frmMain.spinFormatted.Value");
const QString kTrueCount = QStringLiteral("frmMain.ckTrueCount.Checked");
const QString kShowDirTree = QStringLiteral("frmMain.ckShowDirTree.Checked");
const QString kCFSector = QStringLiteral("frmMain.ckCFSector.Checked");
const QString kDisplayAfterWrite = QStringLiteral("frmMain.ckDisplayAfterWrite.Checked");
}  // namespace key

void TfrmMain::restoreSettings() {
    QSettings ini(m_options.SettingsFile, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    if (ini.contains(key::kWidth) && ini.contains(key::kHeight)) {
        setGeometry(ini.value(key::kLeft).toInt(), ini.value(key::kTop).toInt(),
                    ini.value(key::kWidth).toInt(), ini.value(key::kHeight).toInt());
    }
    if (ini.value(key::kState).toString() == QLatin1String("Maximized")) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (ini.contains(key::kFonts)) {
        cbFonts->setCurrentFont(QFont(ini.value(key::kFonts).toString()));
    }
    if (ini.contains(key::kFormattedFont)) {
        cbFormattedFont->setCurrentFont(QFont(ini.value(key::kFormattedFont).toString()));
    }
    spinFormatted->setValue(ini.value(key::kFormattedSize, spinFormatted->value()).toInt());
    setBrowserDirectory(ini.value(key::kDirectory, ini.value(key::kDrive, m_directory)).toString());
    if (ini.contains(key::kSplitter)) {
        const int top = ini.value(key::kSplitter).toInt();
        const QList<int> sizes = JvSplitter1->sizes();
        JvSplitter1->setSizes({top, std::max(1, sizes.value(0) + sizes.value(1) - top)});
    }
    ckTrueCount->setChecked(app::ReadIniBool(ini.value(key::kTrueCount), true));
    ckShowDirTree->setChecked(app::ReadIniBool(ini.value(key::kShowDirTree), true));
    ckCFSector->setChecked(app::ReadIniBool(ini.value(key::kCFSector), true));
    ckDisplayAfterWrite->setChecked(app::ReadIniBool(ini.value(key::kDisplayAfterWrite), true));
    actionMainUpdate();
}

void TfrmMain::saveSettings() const {
    QSettings ini(m_options.SettingsFile, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    const QRect placement = normalGeometry();
    ini.setValue(key::kLeft, placement.x());
    ini.setValue(key::kTop, placement.y());
    ini.setValue(key::kWidth, placement.width());
    ini.setValue(key::kHeight, placement.height());
    ini.setValue(key::kState,
                 isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
    ini.setValue(key::kFonts, cbFonts->currentFont().family());
    ini.setValue(key::kDrive, cbDrives->currentData().toString());
    ini.setValue(key::kDirectory, m_directory);
    ini.setValue(key::kSplitter, JvSplitter1->sizes().value(0, kDefaultSplitterTop));
    ini.setValue(key::kFormattedFont, cbFormattedFont->currentFont().family());
    ini.setValue(key::kFormattedSize, spinFormatted->value());
    ini.setValue(key::kTrueCount, app::WriteIniBool(ckTrueCount->isChecked()));
    ini.setValue(key::kShowDirTree, app::WriteIniBool(ckShowDirTree->isChecked()));
    ini.setValue(key::kCFSector, app::WriteIniBool(ckCFSector->isChecked()));
    ini.setValue(key::kDisplayAfterWrite, app::WriteIniBool(ckDisplayAfterWrite->isChecked()));
}

}  // namespace sw::ui
