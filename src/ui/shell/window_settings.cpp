// The values the window keeps between runs, in the settings file.
#include <QCheckBox>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>

#include "app/app_info.h"
#include "model/sector_grid.h"
#include "ui/controllers/open_controller.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/card_page.h"
#include "ui/pages/formatted_page.h"
#include "ui/pages/image_page.h"
#include "ui/pages/sector_page.h"
#include "ui/shell/window_settings.h"

namespace sw::ui {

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
const QString kBytesPerRow = QStringLiteral("frmMain.gridSectors.BytesPerRow");
const QString kCFSector = QStringLiteral("frmMain.ckCFSector.Checked");
const QString kDisplayAfterWrite = QStringLiteral("frmMain.ckDisplayAfterWrite.Checked");
const QString kShowFixedDisks = QStringLiteral("frmMain.ckShowFixedDisks.Checked");
}  // namespace key

QRect ClampPlacement(const QRect& stored, const QRect& available, const QSize& defaultSize) {
    QSize size = stored.size();
    if (size.width() <= 0 || size.height() <= 0) {
        QRect centred(QPoint(), defaultSize.boundedTo(available.size()));
        centred.moveCenter(available.center());
        return centred;
    }
    size = size.boundedTo(available.size());
    const int left = std::clamp(stored.x(), available.left(), available.right() - size.width() + 1);
    const int top = std::clamp(stored.y(), available.top(), available.bottom() - size.height() + 1);
    return {QPoint(left, top), size};
}

void RestoreWindowSettings(const QString& file, const TSettingsControls& c) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    QWidget* window = c.Window;
    const QScreen* screen =
        window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    if (ini.contains(key::kWidth) && ini.contains(key::kHeight)) {
        const QRect stored(ini.value(key::kLeft).toInt(), ini.value(key::kTop).toInt(),
                           ini.value(key::kWidth).toInt(), ini.value(key::kHeight).toInt());
        window->setGeometry(ClampPlacement(stored, available, c.DefaultSize));
    }
    // Whole pages where the screen has room for them; on a small screen, or under a large
    // font scale, the window keeps to the screen and the pages scroll.
    const QSize fitted = window->size().expandedTo(c.WholeSize).boundedTo(available.size());
    if (fitted != window->size() || !available.contains(window->geometry())) {
        window->setGeometry(ClampPlacement(QRect(window->pos(), fitted), available, fitted));
    }
    if (ini.value(key::kState).toString() == QLatin1String("Maximized")) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    if (ini.contains(key::kFonts)) {
        c.Fonts->setCurrentFont(QFont(ini.value(key::kFonts).toString()));
    }
    QSpinBox* formattedSize = c.Pages.Formatted->sizeBox();
    if (ini.contains(key::kFormattedFont)) {
        c.Pages.Formatted->fontBox()->setCurrentFont(
            QFont(ini.value(key::kFormattedFont).toString()));
    }
    formattedSize->setValue(ini.value(key::kFormattedSize, formattedSize->value()).toInt());
    c.Pages.Browser->setDirectory(
        ini.value(key::kDirectory, ini.value(key::kDrive, c.Pages.Browser->directory()))
            .toString());
    if (ini.contains(key::kSplitter)) {
        c.Pages.Image->setSplitterTop(ini.value(key::kSplitter).toInt());
    }
    c.Pages.Card->trueCountBox()->setChecked(app::ReadIniBool(ini.value(key::kTrueCount), true));
    c.ShowDirTree->setChecked(app::ReadIniBool(ini.value(key::kShowDirTree), true));
    if (const int perRow = ini.value(key::kBytesPerRow).toInt();
        perRow == sector_grid::kBytesPerRow || perRow == sector_grid::kWideBytesPerRow) {
        c.Pages.Sector->setBytesPerRow(perRow);
    }
    c.Pages.Card->omitUnusedBytesBox()->setChecked(
        app::ReadIniBool(ini.value(key::kCFSector), true));
    c.Pages.Card->displayAfterWriteBox()->setChecked(
        app::ReadIniBool(ini.value(key::kDisplayAfterWrite), true));
    c.Pages.Card->showFixedDisksBox()->setChecked(
        app::ReadIniBool(ini.value(key::kShowFixedDisks), false));
}

void SaveWindowSettings(const QString& file, const TSettingsControls& c) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    const QWidget* window = c.Window;
    const QRect placement = window->normalGeometry();
    ini.setValue(key::kLeft, placement.x());
    ini.setValue(key::kTop, placement.y());
    ini.setValue(key::kWidth, placement.width());
    ini.setValue(key::kHeight, placement.height());
    ini.setValue(key::kState,
                 window->isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
    ini.setValue(key::kFonts, c.Fonts->currentFont().family());
    ini.setValue(key::kDrive, c.Pages.Browser->drive());
    ini.setValue(key::kDirectory, c.Pages.Browser->directory());
    ini.setValue(key::kSplitter, c.Pages.Image->splitterTop());
    ini.setValue(key::kFormattedFont, c.Pages.Formatted->fontBox()->currentFont().family());
    ini.setValue(key::kFormattedSize, c.Pages.Formatted->sizeBox()->value());
    ini.setValue(key::kTrueCount, app::WriteIniBool(c.Pages.Card->trueCountBox()->isChecked()));
    ini.setValue(key::kShowDirTree, app::WriteIniBool(c.ShowDirTree->isChecked()));
    ini.setValue(key::kBytesPerRow, c.Pages.Sector->bytesPerRow());
    ini.setValue(key::kCFSector,
                 app::WriteIniBool(c.Pages.Card->omitUnusedBytesBox()->isChecked()));
    ini.setValue(key::kDisplayAfterWrite,
                 app::WriteIniBool(c.Pages.Card->displayAfterWriteBox()->isChecked()));
    ini.setValue(key::kShowFixedDisks,
                 app::WriteIniBool(c.Pages.Card->showFixedDisksBox()->isChecked()));
    c.Open->writeRecentFiles(ini);
}

}  // namespace sw::ui
