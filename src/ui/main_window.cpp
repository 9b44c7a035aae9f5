#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMimeData>
#include <QPrinter>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>

#include "app/app_info.h"
#include "model/io_error.h"
#include "ui/browser_pane.h"
#include "ui/card_page.h"
#include "ui/diskette_editor.h"
#include "ui/file_page.h"
#include "ui/fonts.h"
#include "ui/formatted_page.h"
#include "ui/help_window.h"
#include "ui/image_page.h"
#include "ui/message_label.h"
#include "ui/qt_edge.h"
#include "ui/sector_page.h"

namespace sw::ui {

namespace {

const QString kCaption = QStringLiteral("The Quil&Co Sectorwise / Manager for 2010 and Beyond");
constexpr qint64 kFrameMilliseconds = 16;

}  // namespace

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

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
    if (!m_options.OpenUrl) {
        m_options.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    setObjectName(QStringLiteral("frmMain"));
    // The general font first: the controls size themselves by it.
    setFont(GeneralFont());
    setWindowTitle(kCaption);
    setAcceptDrops(true);
    createActions();
    createEditActions();
    createPages();
    setCentralWidget(buildFrame());
    createMenus();
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    connectControls();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(this);
    // The editor goes first: its stack tells the actions of its end while they still stand.
    delete m_editor;
    m_editor = nullptr;
}

void TfrmMain::connectControls() {
    wireActions();
    wireEditing();
    wireCheck();
    connect(m_imagePage, &TImagePage::displayFileRequested, this,
            [this] { runGuarded([this] { lbCatalogDblClick(); }); });
    connect(m_browser, &TBrowserPane::fileActivated, this, [this] { lbFilesDblClick(); });
    connect(pagesTI, &QTabWidget::currentChanged, this, &TfrmMain::scheduleUpdate);
    // A card reader plugged in since the drives were listed shows up when the card page does.
    connect(pagesTI, &QTabWidget::currentChanged, this, [this] {
        if (m_activated && pagesTI->currentWidget() == m_cardPage) {
            m_cardPage->discoverDrives();
            if (!m_cardImageReopened) {
                m_cardImageReopened = true;
                reopenLastCardImage();
            }
        }
    });
    m_browser->acceptDrops(QString::fromLatin1(kVolumeMimeType));
    // The save dialog opens once the drag has ended.
    connect(
        m_browser, &TBrowserPane::dropped, this,
        [this] { runGuarded([this] { lbFilesDragDrop(); }); }, Qt::QueuedConnection);
    connect(ckShowDirTree, &QCheckBox::toggled, this, &TfrmMain::scheduleUpdate);
    connect(m_imagePage->forthDisketteBox(), &QCheckBox::toggled, this, [this](bool checked) {
        FORTHDiskFlag = checked;
        scheduleUpdate();
    });
    connect(m_filePage, &TFilePage::contentFlagsChanged, this, &TfrmMain::scheduleUpdate);
    connect(m_formattedPage, &TFormattedPage::selectionChanged, this, &TfrmMain::scheduleUpdate);
    connect(cbFonts, &QFontComboBox::currentFontChanged, this, &TfrmMain::NewFonts);
    connect(spinFontSize, &QSpinBox::valueChanged, this, &TfrmMain::NewFonts);
}

// The creation steps: build line, hint handler, help file, status labels, fonts, browser.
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

    cbFonts->setCurrentFont(QFont(ChooseFixedFamily(
        OfferedFamilies(cbFonts), QStringLiteral("Andale Mono"),
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family())));
    m_formattedPage->fontBox()->setCurrentFont(
        QFont(ChooseGeneralFamily(QStringLiteral("WP MultinationalA Helve"))));
    setBrowserDirectory(QDir::homePath());
    actionMainUpdate();
}

void TfrmMain::Tellem(bool d, const QString& s) {
    if (d) {
        lblMessageRed->setText(s);
        emit told(s);
    }
    paintMessageIfDue();
}

// Painting on every call would slow a long load on a real display; one paint per frame
// still shows the progress while the loop keeps the event loop busy. The window's other
// events (exposure, resizing, timers) are handled then too, so it never looks hung; the
// user's input waits until the work is done.
void TfrmMain::paintMessageIfDue() {
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= kFrameMilliseconds) {
        lblMessageRed->repaintNow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceRepaint.restart();
    }
}

sw::Tellem TfrmMain::CoreTellem() {
    return [this](const std::string& text) { tellCore(text); };
}

// The core reports thousands of texts in a long loop: plain ASCII goes into the label without
// making a QString each time, unless someone listens to every text.
void TfrmMain::tellCore(const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii || m_toldListened) {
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

void TfrmMain::showHint(const QString& hint) {
    if (!hint.isEmpty()) {
        lblMessage->setText(LongHint(hint));
    }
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
    m_cardPage->discoverDrives();
    m_sectorPage->writeLabels();
    m_cardPage->writeLabels();
    NewFonts();
    cbFormattedFontClick();
    spinFormattedChange();
    pagesTI->setCurrentIndex(0);
    actionMainUpdate();
}

// The fixed font of the tool strip goes to every view of sectors and lists, which then size
// their cells for it.
void TfrmMain::NewFonts() {
    QFont font = cbFonts->currentFont();
    font.setPointSize(spinFontSize->value());
    m_sectorPage->setViewFont(font);
    m_imagePage->setListFont(font);
    m_filePage->setHeaderFont(font);
    m_cardPage->setViewFont(font);
    m_formattedPage->setForthFont(font);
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

// Where the desktop has no viewer for the manual, or the manual is missing, the user learns
// where it is rather than seeing nothing happen.
// The manual opens in the program's own help window, which stays open beside the window.
void TfrmMain::HelpContentsExecute() {
    const QString manual = app::HelpFilePath(m_options.ProgramPath);
    if (!QFileInfo::exists(manual)) {
        m_options.Dialogs->information(this, kMessageTitle,
                                       QStringLiteral("The manual was not found:\n%1").arg(manual));
        return;
    }
    if (m_helpWindow == nullptr) {
        m_helpWindow = new THelpWindow(manual, m_options.OpenUrl, this);
    }
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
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

// The diskette or TI file last opened names the window, as long as it opened as one.
void TfrmMain::updateCaption() {
    const QString caption = WindowCaption(m_openFile);
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
}

// Forwards to the rooms.

void TfrmMain::ClearDisketteInfo() {
    m_imagePage->ClearDisketteInfo();
}

// The sector grid's data belongs to the file shown as much as to the sector view.
void TfrmMain::ClearTIFILESFileInfo() {
    m_filePage->ClearTIFILESFileInfo();
    m_sectorPage->clearData();
}

void TfrmMain::ClearMemos() {
    m_formattedPage->clearFormatted();
    m_sectorPage->clearRawText();
}

void TfrmMain::DisplayTISector(int number, std::span<const std::uint8_t> bytes) {
    m_sectorPage->DisplayTISector(number, bytes);
}

void TfrmMain::ckBASICClick() {
    m_filePage->ckBASICClick();
}

void TfrmMain::ckCompanionClick() {
    m_filePage->ckCompanionClick();
}

void TfrmMain::ckTIWriterClick() {
    m_filePage->ckTIWriterClick();
}

void TfrmMain::lbCatalogDblClick() {
    actDisplayFileExecute();
}

void TfrmMain::lbFilesDblClick() {
    const QString file = m_browser->currentFile();
    if (!file.isEmpty()) {
        OpenImageFile(file);
    }
}

void TfrmMain::listRDrivesClick() {
    m_cardPage->listRDrivesClick();
}

void TfrmMain::lbVolumesDblClick() {
    m_cardPage->lbVolumesDblClick();
}

void TfrmMain::spinVolumeUpClick() {
    m_cardPage->spinVolumeUpClick();
}

void TfrmMain::spinVolumeDownClick() {
    m_cardPage->spinVolumeDownClick();
}

void TfrmMain::actGotoCFVolumeExecute() {
    m_cardPage->actGotoCFVolumeExecute();
}

void TfrmMain::spinCFSectorUpClick() {
    m_cardPage->spinCFSectorUpClick();
}

void TfrmMain::spinCFSectorDownClick() {
    m_cardPage->spinCFSectorDownClick();
}

void TfrmMain::actCFtoPCExecute() {
    m_cardPage->actCFtoPCExecute();
}

// The drop point does not matter: the volume chosen in the list is saved.
void TfrmMain::lbFilesDragDrop() {
    m_cardPage->actCFtoPCExecute();
}

void TfrmMain::actPCtoCFExecute() {
    m_cardPage->actPCtoCFExecute();
}

void TfrmMain::actFormatCFVolExecute() {
    m_cardPage->actFormatCFVolExecute();
}

void TfrmMain::actFormatAllVolsExecute() {
    m_cardPage->actFormatAllVolsExecute();
}

void TfrmMain::actCSVReportExecute() {
    m_cardPage->actCSVReportExecute();
}

void TfrmMain::spinSectorUpClick() {
    m_sectorPage->spinSectorUpClick();
}

void TfrmMain::spinSectorDownClick() {
    m_sectorPage->spinSectorDownClick();
}

void TfrmMain::actGotoTISectorExecute() {
    m_sectorPage->actGotoTISectorExecute();
}

void TfrmMain::gridSectorsClick(const QModelIndex& index) {
    m_sectorPage->gridSectorsClick(index);
}

void TfrmMain::actFormatBASICExecute() {
    m_formattedPage->actFormatBASICExecute();
}

void TfrmMain::actFormatDV80Execute() {
    m_formattedPage->actFormatDV80Execute();
}

void TfrmMain::actFormatCompanionExecute() {
    m_formattedPage->actFormatCompanionExecute();
}

void TfrmMain::actFormatFORTHExecute() {
    m_formattedPage->actFormatFORTHExecute();
}

void TfrmMain::actNarrowListExecute() {
    m_formattedPage->actNarrowListExecute();
}

void TfrmMain::actFormatFontExecute() {
    m_formattedPage->actFormatFontExecute();
}

void TfrmMain::actSaveAsExecute() {
    m_formattedPage->actSaveAsExecute();
}

void TfrmMain::cbFormattedFontClick() {
    m_formattedPage->cbFormattedFontClick();
}

void TfrmMain::spinFormattedChange() {
    m_formattedPage->spinFormattedChange();
}

TSectorGridModel* TfrmMain::sectorGrid() const {
    return m_sectorPage->grid();
}

TUsedSectorMap* TfrmMain::usedSectorMap() const {
    return m_imagePage->usedSectorMap();
}

TTextTableModel* TfrmMain::catalog() const {
    return m_imagePage->catalog();
}

QString TfrmMain::browserDirectory() const {
    return m_browser->directory();
}

void TfrmMain::setBrowserDirectory(const QString& directory) {
    m_browser->setDirectory(directory);
}

}  // namespace sw::ui
