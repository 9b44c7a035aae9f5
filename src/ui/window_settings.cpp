// The values the window keeps between runs, in the settings file.
#include <QCheckBox>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>

#include "app/app_info.h"
#include "ui/browser_pane.h"
#include "ui/card_page.h"
#include "ui/formatted_page.h"
#include "ui/image_page.h"
#include "ui/main_window.h"

namespace sw::ui {

namespace key {
// These are the names as they stand in the settings file: with one changed, values saved earlier
// are no longer found. QSettings splits groups at a slash, so the dots are simply part of the
// name.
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
const QString kShowFixedDisks = QStringLiteral("frmMain.ckShowFixedDisks.Checked");
}  // namespace key

// Keeps a stored window wholly inside the available area, moving it and, if it is too large,
// shrinking it. A stored size that is empty or negative means there is no usable placement: the
// default size is then centred, also cut to the area.
QRect ClampPlacement(const QRect& stored, const QRect& available, const QSize& defaultSize) {
    QSize size = stored.size();
    if (size.width() <= 0 || size.height() <= 0) {
        QRect centred(QPoint(), defaultSize.boundedTo(available.size()));
        centred.moveCenter(available.center());
        return centred;
    }
    // The size is cut first: were it larger than the area, the upper limits below would fall under
    // the lower ones, which std::clamp does not allow.
    size = size.boundedTo(available.size());
    // QRect::right() is left + width - 1, hence the + 1. In an area of 1920 by 1040 at 0, 0, a
    // window of 800 by 600 stored at 1800, -50 moves to 1919 - 800 + 1 = 1120, 0.
    const int left = std::clamp(stored.x(), available.left(), available.right() - size.width() + 1);
    const int top = std::clamp(stored.y(), available.top(), available.bottom() - size.height() + 1);
    return {QPoint(left, top), size};
}

void TfrmMain::restoreSettings() {
    QSettings ini(m_options.SettingsFile, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    // Without both sizes the window keeps the geometry it has. Text that is no number reads as 0,
    // which ClampPlacement answers with the centred default.
    if (ini.contains(key::kWidth) && ini.contains(key::kHeight)) {
        const QRect stored(ini.value(key::kLeft).toInt(), ini.value(key::kTop).toInt(),
                           ini.value(key::kWidth).toInt(), ini.value(key::kHeight).toInt());
        const QScreen* screen =
            this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        setGeometry(ClampPlacement(stored, screen->availableGeometry(),
                                   QSize(kClientWidth, kClientHeight)));
    }
    // Set after the geometry, so that the window has its normal size to return to when it is no
    // longer maximized. The other state flags are kept.
    if (ini.value(key::kState).toString() == QLatin1String("Maximized")) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (ini.contains(key::kFonts)) {
        cbFonts->setCurrentFont(QFont(ini.value(key::kFonts).toString()));
    }
    QSpinBox* formattedSize = m_formattedPage->sizeBox();
    if (ini.contains(key::kFormattedFont)) {
        m_formattedPage->fontBox()->setCurrentFont(
            QFont(ini.value(key::kFormattedFont).toString()));
    }
    // The box's present value is the default, so a missing key changes nothing; the spin box holds
    // a stored number within its own range.
    formattedSize->setValue(ini.value(key::kFormattedSize, formattedSize->value()).toInt());
    // The stored directory comes first, then the stored drive, then the directory the browser is
    // already in.
    setBrowserDirectory(
        ini.value(key::kDirectory, ini.value(key::kDrive, browserDirectory())).toString());
    if (ini.contains(key::kSplitter)) {
        m_imagePage->setSplitterTop(ini.value(key::kSplitter).toInt());
    }
    m_cardPage->trueCountBox()->setChecked(app::ReadIniBool(ini.value(key::kTrueCount), true));
    ckShowDirTree->setChecked(app::ReadIniBool(ini.value(key::kShowDirTree), true));
    // The names differ here: the box for omitting unused bytes is kept under the ckCFSector key,
    // in saveSettings too.
    m_cardPage->omitUnusedBytesBox()->setChecked(app::ReadIniBool(ini.value(key::kCFSector), true));
    m_cardPage->displayAfterWriteBox()->setChecked(
        app::ReadIniBool(ini.value(key::kDisplayAfterWrite), true));
    m_cardPage->showFixedDisksBox()->setChecked(
        app::ReadIniBool(ini.value(key::kShowFixedDisks), false));
    // Runs last, when the controls above hold their restored values.
    actionMainUpdate();
}

// The counterpart of restoreSettings: a key, its section and the form of its value must stay the
// same in both. The QSettings object writes out pending changes when it is destroyed at the end.
void TfrmMain::saveSettings() const {
    QSettings ini(m_options.SettingsFile, QSettings::IniFormat);
    ini.beginGroup(app::kSettingsSection);
    // For a maximized window this is the geometry it returns to; the present one would store the
    // size of the whole screen as the normal size.
    const QRect placement = normalGeometry();
    ini.setValue(key::kLeft, placement.x());
    ini.setValue(key::kTop, placement.y());
    ini.setValue(key::kWidth, placement.width());
    ini.setValue(key::kHeight, placement.height());
    ini.setValue(key::kState,
                 isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
    // Only the family is kept, here and for the formatted page, whose size has a key of its own.
    ini.setValue(key::kFonts, cbFonts->currentFont().family());
    ini.setValue(key::kDrive, m_browser->drive());
    ini.setValue(key::kDirectory, browserDirectory());
    ini.setValue(key::kSplitter, m_imagePage->splitterTop());
    ini.setValue(key::kFormattedFont, m_formattedPage->fontBox()->currentFont().family());
    ini.setValue(key::kFormattedSize, m_formattedPage->sizeBox()->value());
    ini.setValue(key::kTrueCount, app::WriteIniBool(m_cardPage->trueCountBox()->isChecked()));
    ini.setValue(key::kShowDirTree, app::WriteIniBool(ckShowDirTree->isChecked()));
    ini.setValue(key::kCFSector, app::WriteIniBool(m_cardPage->omitUnusedBytesBox()->isChecked()));
    ini.setValue(key::kDisplayAfterWrite,
                 app::WriteIniBool(m_cardPage->displayAfterWriteBox()->isChecked()));
    ini.setValue(key::kShowFixedDisks,
                 app::WriteIniBool(m_cardPage->showFixedDisksBox()->isChecked()));
    // The group is still open, so keys written through this object land in the same section.
    writeRecentFiles(ini);
}

}  // namespace sw::ui
