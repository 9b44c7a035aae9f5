#include "ui/controllers/view_controller.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QTabWidget>

#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "format/basic_lister.h"
#include "format/format_choice.h"
#include "format/forth_screen.h"
#include "model/forth_diskette.h"
#include "model/sector_grid.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/formatted_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"
#include "ui/widgets/text_table_model.h"

namespace sw::ui {

TViewController::TViewController(const TShellParts& shell) : TController(shell) {
    const std::pair<TActionId, void (TFormattedPage::*)()> formatted[] = {
        {TActionId::FormatBASIC, &TFormattedPage::actFormatBASICExecute},
        {TActionId::FormatDV80, &TFormattedPage::actFormatDV80Execute},
        {TActionId::FormatCompanion, &TFormattedPage::actFormatCompanionExecute},
        {TActionId::FormatFORTH, &TFormattedPage::actFormatFORTHExecute},
        {TActionId::NarrowList, &TFormattedPage::actNarrowListExecute},
        {TActionId::FormatFont, &TFormattedPage::actFormatFontExecute},
        {TActionId::SaveAs, &TFormattedPage::actSaveAsExecute},
    };
    for (const auto& [id, handler] : formatted) {
        onTriggered(id, m_formattedPage, handler);
    }
    onTriggered(TActionId::GotoTISector, m_sectorPage, &TSectorPage::actGotoTISectorExecute);
    onTriggered(TActionId::GotoForthScreen, &TViewController::actGotoForthScreenExecute);
    connect(action(TActionId::WideSectorRows), &QAction::toggled, this, [this](bool wide) {
        m_sectorPage->setBytesPerRow(wide ? sector_grid::kWideBytesPerRow
                                          : sector_grid::kBytesPerRow);
    });
    connect(action(TActionId::Find), &QAction::triggered, this,
            [this] { runGuarded([this] { find(true); }); });
    connect(action(TActionId::FindNext), &QAction::triggered, this,
            [this] { runGuarded([this] { find(false); }); });
    onTriggered(TActionId::ExportBasic, &TViewController::actExportBasicExecute);
    connect(action(TActionId::NextPage), &QAction::triggered, this, [this] { stepPage(+1); });
    connect(action(TActionId::PreviousPage), &QAction::triggered, this, [this] { stepPage(-1); });
}

// The screen shown is the preset, so that Cancel stays where it is; a number outside the
// screens is said and nothing moves.
void TViewController::actGotoForthScreenExecute() {
    const int screens = ForthScreenCount(ForthSectors(View, CurrentDisk, CurrentFile).size());
    const int shown = View.CurrentSector / kForthScreenSectors;
    const QString answer = dialogs().inputText(
        window(), QStringLiteral("Go to FORTH Screen"),
        QStringLiteral("Screen number (0 to %1):").arg(screens - 1), QString::number(shown));
    bool number = false;
    const int screen = answer.trimmed().toInt(&number);
    if (!number || screen < 0 || screen >= screens) {
        if (answer != QString::number(shown)) {
            dialogs().information(window(), kMessageTitle,
                                  QStringLiteral("There is no screen %1: the screens are 0 to %2.")
                                      .arg(answer.trimmed())
                                      .arg(screens - 1));
        }
        return;
    }
    View.CurrentSector = screen * kForthScreenSectors;
    m_sectorPage->showSector(View.CurrentSector);
    m_formattedPage->actFormatFORTHExecute();
}

void TViewController::updateActions() {
    // FORTH screens: of a FORTH diskette, or of a block file whose sectors are shown.
    const bool forthDiskette = m_imagePage->forthDisketteBox()->isChecked();
    const bool blockFile = View.FileSectorsShown && IsForthBlockFile(CurrentFile);
    const bool screens = (forthDiskette && CurrentDisk.Info.SectorCount > 0) ||
                         (blockFile && CurrentFile.SectorsRead);
    const TFormatters formatters = AvailableFormatters(CurrentFile);
    action(TActionId::FormatFORTH)->setEnabled(screens && StartsForthScreen(View.CurrentSector));
    action(TActionId::GotoForthScreen)->setEnabled(screens);
    action(TActionId::WideSectorRows)
        ->setChecked(m_sectorPage->bytesPerRow() == sector_grid::kWideBytesPerRow);
    m_formattedPage->setForthVisible(forthDiskette || blockFile);
    action(TActionId::FormatCompanion)->setEnabled(formatters.Companion);
    action(TActionId::FormatDV80)->setEnabled(formatters.DV80);
    action(TActionId::FormatBASIC)->setEnabled(formatters.Basic);
    action(TActionId::NarrowList)->setEnabled(CurrentFile.FormattedFlag && CurrentFile.BasicFlag);
    action(TActionId::FormatFont)->setEnabled(m_formattedPage->hasSelection());
    action(TActionId::ExportBasic)->setEnabled(formatters.Basic);
    QWidget* page = pagesTI->currentWidget();
    const bool findable = (page == m_imagePage && m_imagePage->catalog()->rowCount() > 0) ||
                          (page == m_formattedPage && m_formattedPage->hasText());
    action(TActionId::Find)->setEnabled(findable);
    action(TActionId::FindNext)->setEnabled(findable);
}

void TViewController::stepPage(int direction) {
    const int count = pagesTI->count();
    pagesTI->setCurrentIndex((pagesTI->currentIndex() + direction + count) % count);
    pagesTI->currentWidget()->setFocus();
    if (QWidget* first = pagesTI->currentWidget()->nextInFocusChain();
        first != nullptr && pagesTI->currentWidget()->isAncestorOf(first)) {
        first->setFocus(Qt::TabFocusReason);
    }
}

void TViewController::find(bool ask) {
    if (ask || m_findText.isEmpty()) {
        const QString text = dialogs().inputText(window(), QStringLiteral("Find"),
                                                 QStringLiteral("Find: "), m_findText);
        if (text.isEmpty()) {
            return;
        }
        m_findText = text;
    }
    const bool found = pagesTI->currentWidget() == m_imagePage
                           ? m_imagePage->findFile(TIBytes(m_findText))
                           : m_formattedPage->findText(m_findText);
    if (!found) {
        Tellem(QStringLiteral("Not found: ") + m_findText);
    }
}

void TViewController::actExportBasicExecute() {
    if (!AvailableFormatters(CurrentFile).Basic) {
        dialogs().information(window(), kMessageTitle,
                              QStringLiteral("Display a BASIC program to export it."));
        return;
    }
    const QString name = PCNameText(ProposedPCName(CurrentFile.Name));
    const QString path = dialogs().saveFile(window(), QStringLiteral("Export as BASIC Text"),
                                            browserDirectory(), name + QStringLiteral(".bas"),
                                            QStringLiteral("BASIC text|*.bas|All Files|*.*"));
    if (path.isEmpty()) {
        return;
    }
    std::string text;
    for (const std::string& line : BasicSourceLines(ListBasicProgram(CurrentFile, {}).Tokens)) {
        text += line + "\n";
    }
    WriteFileReplacing(CorePath(path), std::vector<std::uint8_t>(text.begin(), text.end()));
    Tellem(QFileInfo(path).fileName() + QStringLiteral(" saved as BASIC text"));
}

}  // namespace sw::ui
