#pragma once

#include <QIcon>
#include <QStyle>

namespace sw::ui {

// An action's image: the desktop icon theme's icon where present, else Qt's standard icon,
// else a small badge of letters so that neighbouring buttons stay distinguishable.
QIcon ActionIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QString& badge);

}  // namespace sw::ui
