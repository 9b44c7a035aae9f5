// The window's outer frame: the tool strip, the pages beside the browser pane, the bottom
// panel and the status bars. Each page builds its own contents.
#include <QAction>
#include <QCheckBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/browser_pane.h"
#include "ui/card_page.h"
#include "ui/collection_page.h"
#include "ui/dialogs.h"
#include "ui/file_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"
#include "ui/message_label.h"
#include "ui/qt_edge.h"
#include "ui/sector_page.h"
#include "ui/widgets.h"

namespace sw::ui {

namespace {
// The frame fixes these heights in pixels, so the strip and both bars keep them however tall the
// window grows, and the working area takes all the change.
constexpr int kToolStripHeight = 34;
constexpr int kMessageBarHeight = 19;
constexpr int kInformationBarHeight = 18;
}  // namespace

// The pages are made first and put into pagesTI afterwards. The callbacks handed to them capture
// only `this` and read the members when called, so a page may be given a callback that uses a page
// or pane made further down. The price is that no page may call such a callback from its
// constructor. buildFrame() needs everything made here.
void TfrmMain::createPages() {
    m_imagePage =
        new TImagePage(CurrentDisk, View, action("actDisplayFile"), action("actExtractFile"));
    // Two of these callbacks go through m_formattedPage, which is made only in the next statement,
    // so they can be called only after that.
    m_sectorPage = new TSectorPage(
        {CurrentDisk, CurrentFile, View, *m_options.Dialogs, action("actGotoTISector"),
         [this] { return FORTHDiskFlag; }, [this] { return m_formattedPage->forthShown(); },
         [this] { actFormatFORTHExecute(); },
         [this](const std::function<void()>& work) { runGuarded(work); }});
    m_formattedPage = new TFormattedPage({CurrentFile, CurrentDisk, View, *m_options.Dialogs,
                                          CoreTellem(), [this] { return browserDirectory(); },
                                          [this] { pagesTI->setCurrentWidget(m_formattedPage); }},
                                         action("actSaveAs"), action("actFormatFont"));
    m_filePage = new TFilePage(CurrentFile);
    // The values are matched by position. Several callbacks take no argument and return nothing,
    // so two of them swapped could still compile and do each other's work.
    TCardPage::TContext cardContext{
        CurrentDisk,
        CurrentFile,
        View,
        *m_options.Dialogs,
        CoreTellem(),
        [this] { return browserDirectory(); },
        [this] { DisplayCFDisketteImage(); },
        [this] {
            ClearTIFILESFileInfo();
            ClearDisketteInfo();
        },
        [this] { m_browser->listFiles(); },
        [this](const std::function<void()>& work) { runGuarded(work); },
        [this](const QString& file) { rememberFile(TRecentKind::CardImage, file); },
        [this] { forgetCurrentDiskette(); }};
    // The field is set only when the option names something; with an empty option the context
    // keeps the value it was built with.
    if (!m_options.SysfsBlock.isEmpty()) {
        cardContext.SysfsBlock = m_options.SysfsBlock;
    }
    // The context is moved into the page here, so any change to it has to come before this
    // statement.
    m_cardPage = new TCardPage(std::move(cardContext),
                               {action("actFormatCFVol"), action("actFormatAllVols"),
                                action("actPCtoCF"), action("actCFtoPC"), action("actCSVReport"),
                                action("actGotoCFVolume"), action("actOpenCardImage")});
    // An empty CollectionFile option falls back to the default collection path.
    m_collectionPage = new TCollectionPage(
        {*m_options.Dialogs,
         m_options.CollectionFile.isEmpty() ? PCPath(DefaultCollectionPath())
                                            : m_options.CollectionFile,
         [this] { return browserDirectory(); },
         [this](const TFoundFile& file, bool byWords) { openFound(file, byWords); },
         [this](const std::function<void()>& work) { runGuarded(work); }});
    // The card page's callback above already refers to the pane; it works because it is called
    // later.
    m_browser = new TBrowserPane;

    // The order of the addPage() calls sets the tab indexes, and createMenus() relies on it: its
    // captions and Alt+digit shortcuts go by index. The image page is index 0 and Alt+1, the
    // collection page index 5 and Alt+6. Moving a page here means moving its caption there.
    pagesTI = named(new QTabWidget, "pagesTI");
    addPage(m_imagePage, "tabImage", QStringLiteral("Image"),
            QStringLiteral("Image|Current Diskette image"));
    addPage(m_sectorPage, "tabSector", QStringLiteral("Sector"),
            QStringLiteral("Sector|Current sector"));
    addPage(m_formattedPage, "tabFormatted", QStringLiteral("Formatted"),
            QStringLiteral("Formatted|Formatted file display"));
    addPage(m_filePage, "tabFile", QStringLiteral("File"),
            QStringLiteral("File|Current TI File information"));
    addPage(m_cardPage, "tabCF7", QStringLiteral("CF7 volumes"),
            QStringLiteral("CF Volumes|CFVolumes"));
    addPage(m_collectionPage, "tabCollection", QStringLiteral("Collection"),
            QStringLiteral("Collection|Every diskette, card and TI file under your folders, "
                           "found by name or by words"));
    // The active page's caption in the highlight colour, inactive ones in the text colour,
    // disabled ones greyed.
    pagesTI->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: palette(highlight); }"
                       "QTabBar::tab:!selected { color: palette(window-text); }"
                       "QTabBar::tab:disabled { color: palette(mid); }"));
    // Without tracking, the tab bar gets mouse moves only while a button is down. With it, moves
    // over the tabs reach this window's event filter too.
    pagesTI->tabBar()->setMouseTracking(true);
    pagesTI->tabBar()->installEventFilter(this);
}

// The page is added to pagesTI, which has to exist by now and becomes the owner of the page. The
// object name is set on the page itself, not on its tab.
void TfrmMain::addPage(QWidget* page, const char* name, const QString& caption,
                       const QString& hint) {
    page->setObjectName(QString::fromLatin1(name));
    SetHint(page, hint);
    pagesTI->addTab(page, caption);
}

// Stacks the rows from top to bottom and hands back a widget without a parent, which the caller
// has to place. createPages() must have run, since the pages, the browser pane and the sector
// page's bottom panel are used here.
QWidget* TfrmMain::buildFrame() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolStrip());
    auto* work = new QHBoxLayout;
    work->setSpacing(0);
    // The stretch of 1 gives the spare width to the pages, while the browser pane has none and
    // stays near its own size. In the same way the whole row takes the spare height below.
    work->addWidget(pagesTI, 1);
    work->addWidget(m_browser);
    layout->addLayout(work, 1);
    // The panel comes from the sector page but is laid out below the tabs, so switching pages does
    // not by itself hide it.
    layout->addWidget(m_sectorPage->bottomPanel());
    layout->addWidget(buildStatusBars());
    return central;
}

// Makes the font, size and directory tree controls as members, because other code reads them: the
// printing takes the font family from cbFonts, and createMenus() copies the state of
// ckShowDirTree, so the strip has to be built before the menus.
QWidget* TfrmMain::buildToolStrip() {
    auto* strip = named(new QWidget, "pnlToolStrip");
    strip->setFixedHeight(kToolStripHeight);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    cbFonts = named(new QFontComboBox, "cbFonts");
    // The two flags belong to different pairs of filters, so a font has to be both fixed-width and
    // scalable to be listed.
    cbFonts->setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ScalableFonts);
    cbFonts->setMaximumWidth(170);
    spinFontSize = named(new QSpinBox, "spinFontSize");
    spinFontSize->setRange(8, 14);
    spinFontSize->setValue(8);
    ckShowDirTree = named(new QCheckBox(QStringLiteral("Show Directory Tree")), "ckShowDirTree");
    ckShowDirTree->setChecked(true);
    SetHint(ckShowDirTree, QStringLiteral("Show Directory|Show directory tree"));

    layout->addWidget(cbFonts);
    layout->addWidget(spinFontSize);
    layout->addWidget(toolBar("tbFile", {action("actTIImageOpen"), action("actTIFileOpen"), nullptr,
                                         action("actPrint")}));
    layout->addWidget(ckShowDirTree);
    layout->addWidget(toolBar("tbFormat", {action("actFormatCompanion"), action("actFormatDV80"),
                                           action("actFormatBASIC"), action("actFormatFORTH"),
                                           nullptr, action("actNarrowList")}));
    // The stretch pushes the help tool bar to the right edge.
    layout->addStretch();
    layout->addWidget(toolBar(
        "tbHelp", {action("actExit"), nullptr, action("actAbout"), action("HelpContents")}));
    return strip;
}

QWidget* TfrmMain::buildStatusBars() {
    // Styles a label and returns it, so that making, naming and styling fit in one expression. A
    // width of 0 leaves the label free to be sized by its layout.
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
    messageBar->setFixedHeight(kMessageBarHeight);
    auto* messages = new QHBoxLayout(messageBar);
    messages->setContentsMargins(0, 0, 0, 0);
    messages->setSpacing(2);
    // The hint panel takes the room the bar has, so that a long hint is read whole; the
    // status panel keeps its width.
    lblMessage = panel(named(new QLabel, "lblMessage"), 0, QStringLiteral("color: blue;"));
    // With the Ignored policy the layout takes no notice of how wide the text is, so a long hint
    // cannot force the window wider. The minimum width is then the only lower limit: with the red
    // panel and the gap the bar needs 247 + 2 + 272 = 521 pixels.
    lblMessage->setMinimumWidth(247);
    lblMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // This is no QLabel, so the helper above cannot take it; its constructor sets the same sunken
    // frame.
    lblMessageRed = named(new TMessageLabel(QColor(128, 0, 0)), "lblMessageRed");
    lblMessageRed->setFixedWidth(272);
    messages->addWidget(lblMessage, 1);
    messages->addWidget(lblMessageRed);

    auto* infoBar = named(new QWidget, "statMain");
    infoBar->setFixedHeight(kInformationBarHeight);
    auto* info = new QHBoxLayout(infoBar);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(2);
    lblBuild = panel(named(new QLabel, "lblBuild"), 191, QString());
    // Width 0 and the stretch given below let this panel fill what the two fixed ones, 191 and 190
    // pixels wide, leave over.
    statMainVariable = panel(named(new QLabel, "statMainVariable"), 0, QString());
    statMainVariable->setCursor(Qt::PointingHandCursor);
    SetHint(statMainVariable,
            QStringLiteral("Click for Information|Click this label for additional information"));
    statMainDateTime = panel(named(new QLabel, "statMainDateTime"), 190, QString());
    info->addWidget(lblBuild);
    info->addWidget(statMainVariable, 1);
    info->addWidget(statMainDateTime);

    auto* bars = new QWidget;
    auto* layout = new QVBoxLayout(bars);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(messageBar);
    layout->addWidget(infoBar);
    return bars;
}

}  // namespace sw::ui
