#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "format/visible_text.h"

class QMimeData;

namespace sw::ui {

// The local files the URLs of dragged or copied data name, in their order; none for no data.
QStringList LocalFilePaths(const QMimeData* data);

// TI bytes as text for a person: each byte is the Latin-1 character of the same code, a
// control byte its control picture (a tab stays a tab where `tabs` keeps it).
QString TIText(const std::string& bytes, TTabs tabs = TTabs::Pictured);

// The TI bytes a text shown by TIText stands for; a character no byte shows as becomes '?'.
std::string TIBytes(const QString& text);

// "HELLO, MEMO" for TI names, each as TIText shows it.
QString TINameList(const std::vector<std::string>& names);

// A PC file name made from TI bytes (a proposed name): each byte the Latin-1 character of the
// same code.
inline QString PCNameText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The cells of the core's list rows (catalog rows, volume rows) as texts for a list.
template <typename Row>
std::vector<QStringList> CellTexts(const std::vector<Row>& rows) {
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const Row& row : rows) {
        QStringList cells;
        for (const std::string& cell : row.Cells) {
            cells << TIText(cell);
        }
        texts.push_back(cells);
    }
    return texts;
}

// A PC path for the core, in the file system's encoding.
inline std::string CorePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A PC path the core holds, as the user reads it.
inline QString PCPath(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

// "%x" with at least `digits` digits, upper case.
inline QString HexText(int value, int digits = 2) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace sw::ui
