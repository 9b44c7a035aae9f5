#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <random>

class QWidget;

namespace sw::ui {

class TDialogs;
class THelpWindow;

// A fresh about box each time, titled with the build line, so a new quip is drawn each time.
void ShowAboutBox(QWidget* parent, TDialogs& dialogs, const QString& buildString,
                  std::mt19937& random);

// The manual in the program's own help window (made the first time into `help`), which stays
// open beside the window; where the manual is missing the user learns where it was looked for.
void ShowManual(QWidget* parent, TDialogs& dialogs, const QString& programPath,
                const std::function<bool(const QUrl&)>& openUrl, THelpWindow*& help);

}  // namespace sw::ui
