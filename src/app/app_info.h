#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace sw::app {

inline const QString kProductName = QStringLiteral("Sectorwise");
inline const QString kApplicationTitle = QStringLiteral("THE Quil Sectorwise");
inline const QString kCopyright = QStringLiteral("Copyright (C) the Sectorwise developers");
inline const QString kHelpManual = QStringLiteral("help/index.html");
inline const QString kSettingsFileName = QStringLiteral("QuilEmbarcadero.INI");
inline const QString kSettingsSection = QStringLiteral("NewSectorDeck");

QString ProductVersion();
QString FileVersion();
// The comment of the program's version information: what it is for.
QString ProductComments();

// "Built Monday, March 4, 2019 at 9:05 am", English names whatever the locale.
QString FormatBuildDate(const QDateTime& when);
// The build line from the program file's date, or "cannot determine file Date".
QString MakeBuildString(const QString& programPath);
// " Monday March 4, 2019 9:05 am " for the status bar clock.
QString FormatStatusDateTime(const QDateTime& when);

// The items the clickable information label cycles through, starting at the user name.
inline constexpr int kInformationItems = 11;
QString InformationItem(int index);

// The HTML manual the help window shows: next to the program, or where an installation puts
// it (../share/sectorwise/help).
QString HelpFilePath(const QString& programPath);

// The settings file in the user's configuration folder.
QString SettingsFilePath();
// Stored booleans read as true from TRUE, YES or Y and as false from FALSE, NO or N.
bool ReadIniBool(const QVariant& stored, bool fallback);
inline QString WriteIniBool(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

}  // namespace sw::app
