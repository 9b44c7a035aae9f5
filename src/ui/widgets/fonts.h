#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QFontComboBox;

namespace sw::ui {

// The window's general font: Tahoma at 8 points where it is installed, otherwise the
// desktop's general font at the desktop's size.
QFont ChooseGeneralFont(bool tahomaInstalled, const QFont& desktopFont);
QFont GeneralFont();

// The family a font box of fixed-pitch fonts starts with: `wanted` where the box offers it,
// else the desktop's fixed font where the box offers that, else the first it offers.
// Desktops name fonts of fixed pitch that the box does not count as such; whatever is chosen
// here is one of the box's own entries.
QString ChooseFixedFamily(const QStringList& offered, const QString& wanted,
                          const QString& desktopFixed);

// The families a font box lists.
QStringList OfferedFamilies(const QFontComboBox* box);

// `font` with the style name of its family that matches its slant and weight. A font dialog
// given a font without a style name picks the family's first style, which for some families
// is "Oblique": naming the upright style keeps it.
QFont WithMatchingStyleName(QFont font);

// The family `wanted` where installed, else the desktop's general font.
QString ChooseGeneralFamily(const QString& wanted);

}  // namespace sw::ui
