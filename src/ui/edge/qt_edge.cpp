#include "ui/edge/qt_edge.h"

#include <QMimeData>
#include <QUrl>

namespace sw::ui {

QStringList LocalFilePaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

QString TIText(const std::string& bytes, TTabs tabs) {
    return QString::fromStdU16String(VisibleUtf16(bytes, tabs));
}

QString TINameList(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names) {
        shown << TIText(name);
    }
    return shown.join(QStringLiteral(", "));
}

std::string TIBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        std::uint8_t byte = 0;
        bytes += VisibleCharacterByte(c.unicode(), byte) ? static_cast<char>(byte) : '?';
    }
    return bytes;
}

}  // namespace sw::ui
