#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <string>

#include "model/tellem.h"

namespace sw::ui {

// TI bytes as text: each byte is the Latin-1 character of the same code.
inline QString TIText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A PC path for the core, in the file system's encoding.
inline std::string CorePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Removes leading and trailing characters of code 32 or less.
QString TrimControl(const QString& text);

// "%x" with at least `digits` digits, upper case.
inline QString HexText(int value, int digits = 2) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Widens the list's columns where the widest text a column can hold (`samples`) needs more
// than the width it was given, so that no cell is cut off whatever the font.
void FitColumns(class QTableView* list, const QStringList& samples);

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Read-only fields of the layout: information (left-aligned) and number fields.
class QLineEdit* infoField(const char* name, int width);
QLineEdit* numberField(const char* name, int width);
QLineEdit* textField(const char* name, int width);

// Setting a field or emptying a view costs layout work; these skip it when nothing changes.
void SetFieldText(class QLineEdit* field, const QString& text);
template <typename TextView>
void ClearView(TextView* view) {
    if (!view->document()->isEmpty()) {
        view->clear();
    }
}

}  // namespace sw::ui
