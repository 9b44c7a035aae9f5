#include "ui/shell/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMimeData>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>

#include "app/app_info.h"
#include "model/io_error.h"
#include "ui/edge/folder_following_dialogs.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/image_page.h"
#include "ui/shell/help_actions.h"
#include "ui/shell/hint_filter.h"
#include "ui/shell/status_bars.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/source_tabs.h"

namespace sw::ui {

namespace {

const QString kCaption = QStringLiteral("The Quil&Co Sectorwise");

}  // namespace

QString WindowCaption(const QString& openFileName) {
    return openFileName.isEmpty() ? kCaption : openFileName + QStringLiteral(" - ") + kCaption;
}

TfrmMain::TfrmMain(TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      m_options(std::move(options)),
      m_random(m_options.RandomSeed.value_or(
          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    static TQtDialogs qtDialogs;
    if (m_options.Dialogs == nullptr) {
        m_options.Dialogs = &qtDialogs;
    }
    // Where the user last chose a file or folder, the browser goes, and the dialogs that
    // start in its folder start there next time.
    m_folderDialogs = std::make_unique<TFolderFollowingDialogs>(
        *m_options.Dialogs, [this](const QString& folder) {
            if (m_pages.Browser != nullptr && m_pages.Browser->directory() != folder) {
                m_pages.Browser->setDirectory(folder);
            }
        });
    m_options.Dialogs = m_folderDialogs.get();
    if (!m_options.OpenUrl) {
        m_options.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    setObjectName(QStringLiteral("frmMain"));
    // The general font first: the controls size themselves by it.
    setFont(GeneralFont());
    setWindowTitle(kCaption);
    setAcceptDrops(true);
    m_actions = std::make_unique<TActionTable>(this);
    createPages();
    setCentralWidget(buildFrame());
    createControllers();
    createMenus();
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    connectControls();
    FormCreate();
}

// The editor goes first: its stack tells the actions of its end while they still stand.
TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(m_hintFilter);
    delete m_edit;
    m_edit = nullptr;
}

void TfrmMain::createControllers() {
    const TShellParts parts{
        .Window = this,
        .Session = m_session,
        .Dialogs = *m_options.Dialogs,
        .Actions = *m_actions,
        .Pages = m_pages,
        .Tell = [this](const QString& text) { Tellem(true, text); },
        .CoreTellem = [this] { return CoreTellem(); },
        .ShowHint = [this](const QString& hint) { m_status->showHint(hint); },
        .RunGuarded = [this](const std::function<void()>& work) { runGuarded(work); },
        .ScheduleUpdate = [this] { scheduleUpdate(); },
        .RestartPaintClock = [this] { m_status->restartPaintClock(); },
        .FixedFontFamily = [this] { return cbFonts->currentFont().family(); },
    };
    m_open = new TOpenController(parts);
    m_edit = new TEditController(parts, *m_open);
    m_open->attach(m_edit);
    m_archive = new TArchiveController(parts, *m_open, *m_edit);
    m_open->attach(m_archive);
    m_edit->attach(m_archive);
    m_check = new TCheckController(parts, *m_open);
    m_collection = new TCollectionController(parts, *m_open, *m_check);
    m_print = new TPrintController(parts);
    m_card = new TCardController(parts, *m_open);
    m_view = new TViewController(parts);
    m_sourceTabs = new TSourceController(parts, *m_open, *m_edit);
    m_controllers = {m_open,  m_edit, m_archive, m_check,     m_collection,
                     m_print, m_card, m_view,    m_sourceTabs};
}

void TfrmMain::connectControls() {
    const auto guarded = [this](TActionId id, void (TfrmMain::*handler)()) {
        connect(action(id), &QAction::triggered, this,
                [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(TActionId::HelpContents, &TfrmMain::HelpContentsExecute);
    guarded(TActionId::About, &TfrmMain::actAboutExecute);
    connect(action(TActionId::Exit), &QAction::triggered, this, &QWidget::close);
    connect(m_pages.Browser, &TBrowserPane::fileActivated, this, [this] { lbFilesDblClick(); });
    connect(pagesTI, &QTabWidget::currentChanged, this, &TfrmMain::scheduleUpdate);
    connect(&m_session, &TSession::changed, this, &TfrmMain::scheduleUpdate);
    connect(ckShowDirTree, &QCheckBox::toggled, this, &TfrmMain::scheduleUpdate);
    connect(m_pages.Image->forthDisketteBox(), &QCheckBox::toggled, this, [this](bool checked) {
        FORTHDiskFlag = checked;
        scheduleUpdate();
    });
    connect(m_pages.File, &TFilePage::contentFlagsChanged, this, &TfrmMain::scheduleUpdate);
    connect(m_pages.Formatted, &TFormattedPage::selectionChanged, this, &TfrmMain::scheduleUpdate);
    // The catalog's actions follow its selection, whoever changed it.
    connect(m_pages.Image, &TImagePage::rowsSelected, this, &TfrmMain::scheduleUpdate);
    connect(cbFonts, &QFontComboBox::currentFontChanged, this, &TfrmMain::NewFonts);
    connect(spinFontSize, &QSpinBox::valueChanged, this, &TfrmMain::NewFonts);
}

// The creation steps: build line, hint handler, help file, status labels, fonts, browser.
void TfrmMain::FormCreate() {
    BuildString = app::MakeBuildString(m_options.ProgramPath);
    m_hintFilter = new THintFilter(this, *m_status, *pagesTI, [this] { scheduleUpdate(); });
    qApp->installEventFilter(m_hintFilter);
    action(TActionId::HelpContents)->setEnabled(true);
    m_status->setBuild(BuildString, app::FileVersion());
    Tellem(true, QString());
    cbFonts->setCurrentFont(QFont(ChooseFixedFamily(
        OfferedFamilies(cbFonts), QStringLiteral("Andale Mono"),
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family())));
    m_pages.Formatted->fontBox()->setCurrentFont(
        QFont(ChooseGeneralFamily(QStringLiteral("WP MultinationalA Helve"))));
    setBrowserDirectory(QDir::homePath());
    actionMainUpdate();
}

void TfrmMain::Tellem(bool d, const QString& s) {
    if (d) {
        m_status->setMessage(s);
        emit told(s);
    }
    m_status->paintMessageIfDue();
}

sw::Tellem TfrmMain::CoreTellem() {
    return [this](const std::string& text) { tellCore(text); };
}

// The core reports thousands of texts in a long loop: they go into the label without a QString
// each time, unless someone listens to every text.
void TfrmMain::tellCore(const std::string& text) {
    if (m_toldListened || !m_status->tellCore(text)) {
        Tellem(true, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

// Whether anyone listens to every text is known when they connect or leave, not asked for
// each of thousands of texts.
void TfrmMain::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&TfrmMain::told)) {
        m_toldListened = true;
    }
    QMainWindow::connectNotify(signal);
}

void TfrmMain::disconnectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&TfrmMain::told)) {
        m_toldListened = isSignalConnected(signal);
    }
    QMainWindow::disconnectNotify(signal);
}

void TfrmMain::runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const TIoError& error) {
        m_options.Dialogs->error(this, kMessageTitle,
                                 PCPath(error.fileName()) + QStringLiteral(": ") +
                                     QString::fromLocal8Bit(error.reason().c_str()));
    } catch (const std::exception& error) {
        m_options.Dialogs->error(this, kMessageTitle, QString::fromLocal8Bit(error.what()));
    }
    scheduleUpdate();
}

void TfrmMain::scheduleUpdate() {
    if (!m_updatePending) {
        m_updatePending = true;
        QTimer::singleShot(0, this, &TfrmMain::actionMainUpdate);
    }
}

// Each controller enables its own actions; the shell shows or hides its frame's parts.
void TfrmMain::actionMainUpdate() {
    m_updatePending = false;
    const bool onCardPage = pagesTI->currentWidget() == m_pages.Card;
    m_pages.Browser->setVisible(ckShowDirTree->isChecked());
    m_pages.Sector->bottomPanel()->setVisible(!onCardPage);
    for (TController* controller : m_controllers) {
        controller->updateActions();
    }
    const bool forthDiskette = m_pages.Image->forthDisketteBox()->isChecked();
    cbFonts->setEnabled(CurrentFile.SectorsRead || forthDiskette || onCardPage);
    spinFontSize->setEnabled(cbFonts->isEnabled());
    updateCaption();
    scheduleSettingsSave();
}

// Settings and recent files are kept soon after each change, not only at a clean quit: a
// short wait gathers the changes of one step into one write. Nothing is written before the
// stored settings are restored at the first show.
void TfrmMain::scheduleSettingsSave() {
    if (m_firstShow) {
        return;
    }
    if (m_settingsTimer == nullptr) {
        m_settingsTimer = new QTimer(this);
        m_settingsTimer->setSingleShot(true);
        m_settingsTimer->setInterval(kSettingsDelayMs);
        connect(m_settingsTimer, &QTimer::timeout, this,
                [this] { SaveWindowSettings(m_options.SettingsFile, settingsControls()); });
    }
    m_settingsTimer->start();
}

void TfrmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    scheduleSettingsSave();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    scheduleSettingsSave();
}

TSettingsControls TfrmMain::settingsControls() {
    return {this,  QSize(kClientWidth, kClientHeight), wholeSize(), cbFonts, ckShowDirTree, m_pages,
            m_open};
}

// The frame stacks its parts: the pages' scroll area stands for the pages whole.
QSize TfrmMain::wholeSize() const {
    const auto* work = findChild<QScrollArea*>(QStringLiteral("scrWork"));
    const QSize pages = work->widget()->minimumSizeHint();
    const QSize least = minimumSizeHint();
    return {std::max(least.width(), pages.width()),
            least.height() - work->minimumSizeHint().height() + pages.height()};
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        RestoreWindowSettings(m_options.SettingsFile, settingsControls());
        actionMainUpdate();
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
    SaveWindowSettings(m_options.SettingsFile, settingsControls());
    event->accept();
}

// Runs once, when the window first becomes active: later activations must not move the
// page or position an operation relies on.
void TfrmMain::FormActivate() {
    if (m_activated) {
        return;
    }
    m_activated = true;
    m_card->activated();
    Tellem(true, QString());
    m_pages.Card->discoverDrives();
    m_pages.Sector->writeLabels();
    m_pages.Card->writeLabels();
    NewFonts();
    cbFormattedFontClick();
    spinFormattedChange();
    // The window starts on the Image page, unless files given to open were opened already
    // (a card image among them shows on the card page).
    if (m_pages.Sources->count() == 0 && !m_pages.Card->cardSelected()) {
        pagesTI->setCurrentIndex(0);
    }
    actionMainUpdate();
}

// The fixed font of the tool strip goes to every view of sectors and lists, which then size
// their cells for it.
void TfrmMain::NewFonts() {
    QFont font = cbFonts->currentFont();
    font.setPointSize(spinFontSize->value());
    m_pages.Sector->setViewFont(font);
    m_pages.Image->setListFont(font);
    m_pages.File->setHeaderFont(font);
    m_pages.Card->setViewFont(font);
    m_pages.Formatted->setForthFont(font);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
    }
}

// Each file dropped opens, a tab each; the last stays shown.
void TfrmMain::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    OpenImageFiles(LocalFilePaths(event->mimeData()));
}

void TfrmMain::OpenImageFiles(const QStringList& files) {
    for (const QString& file : files) {
        OpenImageFile(file);
    }
}

void TfrmMain::statMainVariableClick() {
    m_status->nextInformationItem();
}

void TfrmMain::HelpContentsExecute() {
    ShowManual(this, *m_options.Dialogs, m_options.ProgramPath, m_options.OpenUrl, m_helpWindow);
}

void TfrmMain::actAboutExecute() {
    ShowAboutBox(this, *m_options.Dialogs, BuildString, m_random);
}

// The diskette or TI file last opened names the window, as long as it opened as one.
void TfrmMain::updateCaption() {
    const QString caption = WindowCaption(m_session.OpenFile);
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
}

void TfrmMain::lbFilesDblClick() {
    const QString file = m_pages.Browser->currentFile();
    if (!file.isEmpty()) {
        OpenImageFile(file);
    }
}

TSectorGridModel* TfrmMain::sectorGrid() const {
    return m_pages.Sector->grid();
}

TUsedSectorMap* TfrmMain::usedSectorMap() const {
    return m_pages.Image->usedSectorMap();
}

TTextTableModel* TfrmMain::catalog() const {
    return m_pages.Image->catalog();
}

QString TfrmMain::browserDirectory() const {
    return m_pages.Browser->directory();
}

void TfrmMain::setBrowserDirectory(const QString& directory) {
    m_pages.Browser->setDirectory(directory);
}

}  // namespace sw::ui
