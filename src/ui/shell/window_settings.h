#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "ui/controllers/controller.h"

class QCheckBox;
class QFontComboBox;
class QWidget;

namespace sw::ui {

class TOpenController;

// What the window keeps between runs: its place, the tool strip's font, the pages' choices,
// the browser's folder, the files opened recently.
struct TSettingsControls {
    QWidget* Window;
    QSize DefaultSize;
    // The size at which the pages need not scroll; a window restored smaller grows to it where
    // the screen has room.
    QSize WholeSize;
    QFontComboBox* Fonts;
    QCheckBox* ShowDirTree;
    TPages Pages;
    TOpenController* Open;
};

// Reads the settings file's values into the controls; missing values leave them as they are.
void RestoreWindowSettings(const QString& file, const TSettingsControls& controls);
void SaveWindowSettings(const QString& file, const TSettingsControls& controls);

// Where a stored window place lands on a screen whose free area is `available`: no larger than
// that area and wholly inside it; a size that makes no sense gives `defaultSize`, centred.
QRect ClampPlacement(const QRect& stored, const QRect& available, const QSize& defaultSize);

}  // namespace sw::ui
