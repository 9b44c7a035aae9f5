// The window's outer frame: the tool strip, the pages beside the browser pane, the bottom
// panel and the status bars. Each page builds its own contents.
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/app_info.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/card_page.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/image_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/menus.h"
#include "ui/shell/status_bars.h"
#include "ui/shell/tool_strip.h"
#include "ui/widgets/source_tabs.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

void TfrmMain::createPages() {
    const auto guarded = [this](const std::function<void()>& work) { runGuarded(work); };
    const auto folder = [this] { return browserDirectory(); };
    const TActionTable& act = *m_actions;
    m_pages.Image = new TImagePage({.Session = m_session,
                                    .DisplayFile = act[TActionId::DisplayFile],
                                    .ExtractFile = act[TActionId::ExtractFile]});
    m_pages.Sector =
        new TSectorPage({.Session = m_session,
                         .Dialogs = *m_options.Dialogs,
                         .GotoSector = act[TActionId::GotoTISector],
                         .ForthViewShown = [this] { return m_pages.Formatted->forthShown(); },
                         .ShowForthScreen = [this] { actFormatFORTHExecute(); },
                         .RunGuarded = guarded,
                         .SectorEditable = [this] { return m_edit->sectorEditable(); },
                         .WriteSectorByte =
                             [this](int sector, int offset, std::uint8_t value) {
                                 m_edit->writeSectorByte(sector, offset, value);
                             }});
    m_pages.Formatted =
        new TFormattedPage({.Session = m_session,
                            .Dialogs = *m_options.Dialogs,
                            .Tellem = CoreTellem(),
                            .Folder = folder,
                            .ShowPage = [this] { pagesTI->setCurrentWidget(m_pages.Formatted); }},
                           act[TActionId::SaveAs], act[TActionId::FormatFont]);
    m_pages.File = new TFilePage(m_session);
    m_pages.Card = new TCardPage(
        {.Session = m_session,
         .Dialogs = *m_options.Dialogs,
         .Tellem = CoreTellem(),
         .Folder = folder,
         .DisplayVolume = [this] { DisplayCFDisketteImage(); },
         .FilesWritten = [this] { m_pages.Browser->listFiles(); },
         .RunGuarded = guarded,
         .CardImageOpened =
             [this](const QString& file) { m_open->rememberFile(TRecentKind::CardImage, file); },
         .SysfsBlock =
             m_options.SysfsBlock.isEmpty() ? QStringLiteral("/sys/block") : m_options.SysfsBlock,
         .Devices = m_options.Devices.isEmpty() ? QStringLiteral("/dev") : m_options.Devices},
        {act[TActionId::FormatCFVol], act[TActionId::FormatAllVols], act[TActionId::PCtoCF],
         act[TActionId::CFtoPC], act[TActionId::CSVReport], act[TActionId::GotoCFVolume],
         act[TActionId::OpenCardImage]});
    m_pages.Collection = new TCollectionPage(
        {.Dialogs = *m_options.Dialogs,
         .Database = m_options.CollectionFile.isEmpty() ? PCPath(DefaultCollectionPath())
                                                        : m_options.CollectionFile,
         .Folder = folder,
         .Open = [this](const TFoundFile& file,
                        bool byWords) { m_collection->openFound(file, byWords); },
         .RunGuarded = guarded});
    m_pages.Browser = new TBrowserPane;
    m_pages.Sources = new TSourceTabs;

    pagesTI = m_pages.Tabs = named(new QTabWidget, "pagesTI");
    QWidget* const pages[] = {m_pages.Image, m_pages.Sector, m_pages.Formatted,
                              m_pages.File,  m_pages.Card,   m_pages.Collection};
    for (std::size_t n = 0; n < std::size(pages); ++n) {
        const TPageRow& page = PageRows()[n];
        pages[n]->setObjectName(QString::fromLatin1(page.Name));
        SetHint(pages[n], QString::fromUtf8(page.Hint));
        pagesTI->addTab(pages[n], PageCaption(page));
    }
    // The active page's caption in the highlight colour, inactive ones in the text colour,
    // disabled ones greyed.
    pagesTI->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: palette(highlight); }"
                       "QTabBar::tab:!selected { color: palette(window-text); }"
                       "QTabBar::tab:disabled { color: palette(mid); }"));
    pagesTI->tabBar()->setMouseTracking(true);
}

QWidget* TfrmMain::buildFrame() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new TToolStrip(*m_actions);
    cbFonts = strip->fonts();
    spinFontSize = strip->fontSize();
    ckShowDirTree = strip->showDirectoryTree();
    layout->addWidget(strip);
    layout->addWidget(m_pages.Sources);
    // The pages and the browser scroll as one when the window is smaller than they need (a
    // small screen, a large font): the window itself may then be made smaller, every control
    // still whole.
    auto* workArea = named(new QWidget, "pnlWork");
    auto* work = new QHBoxLayout(workArea);
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    work->addWidget(pagesTI, 1);
    work->addWidget(m_pages.Browser);
    auto* scroller = named(new QScrollArea, "scrWork");
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(workArea);
    layout->addWidget(scroller, 1);
    layout->addWidget(m_pages.Sector->bottomPanel());
    m_status = new TStatusBars;
    layout->addWidget(m_status);
    return central;
}

void TfrmMain::createMenus() {
    BuildMenuBar(menuBar(), *m_actions, pagesTI, ckShowDirTree, *m_open);
    m_pages.Image->setRowMenu(CatalogRowActions(*m_actions));
    m_pages.Card->setRowMenu(VolumeRowActions(*m_actions));
    QSettings ini(m_options.SettingsFile, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    m_open->readRecentFiles(ini);
    m_open->rebuildRecentMenu();
}

}  // namespace sw::ui
