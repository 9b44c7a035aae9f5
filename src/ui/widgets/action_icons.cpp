#include "ui/widgets/action_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace sw::ui {

namespace {

QIcon badgeIcon(const QString& letters) {
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 70, 140));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(letters.size() > 1 ? size * 7 / 16 : size * 10 / 16);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon ActionIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QString& badge) {
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
        return QIcon::fromTheme(themeName);
    }
    if (!badge.isEmpty()) {
        return badgeIcon(badge);
    }
    return QApplication::style()->standardIcon(fallback);
}

}  // namespace sw::ui
