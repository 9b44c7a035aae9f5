#include "ui/widgets/fonts.h"

#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>

namespace sw::ui {

namespace {
const QString kTahoma = QStringLiteral("Tahoma");
constexpr int kTahomaPoints = 8;
}  // namespace

QFont ChooseGeneralFont(bool tahomaInstalled, const QFont& desktopFont) {
    return tahomaInstalled ? QFont(kTahoma, kTahomaPoints) : desktopFont;
}

QFont GeneralFont() {
    return ChooseGeneralFont(QFontDatabase::hasFamily(kTahoma),
                             QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

QString ChooseFixedFamily(const QStringList& offered, const QString& wanted,
                          const QString& desktopFixed) {
    for (const QString& family : {wanted, desktopFixed}) {
        if (offered.contains(family)) {
            return family;
        }
    }
    return offered.isEmpty() ? desktopFixed : offered.first();
}

QStringList OfferedFamilies(const QFontComboBox* box) {
    QStringList families;
    for (int row = 0; row < box->count(); ++row) {
        families << box->itemText(row);
    }
    return families;
}

QString ChooseGeneralFamily(const QString& wanted) {
    if (QFontDatabase::hasFamily(wanted)) {
        return wanted;
    }
    // The desktop's font may be an alias such as "Sans Serif"; the box lists real families.
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

QFont WithMatchingStyleName(QFont font) {
    if (!font.styleName().isEmpty()) {
        return font;
    }
    // Among the styles of the same slant and weight, the plainest: the shortest name is "Book"
    // or "Regular" rather than "Condensed".
    const QString family = QFontInfo(font).family();
    QString chosen;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, font.pointSize());
        const bool slanted = face.style() != QFont::StyleNormal;
        if (slanted == font.italic() && face.weight() == font.weight() &&
            (chosen.isEmpty() || style.size() < chosen.size())) {
            chosen = style;
        }
    }
    if (!chosen.isEmpty()) {
        font.setStyleName(chosen);
    }
    return font;
}

}  // namespace sw::ui
