#include "support/window_harness.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "ui/widgets/message_label.h"
#include "ui/widgets/text_table_model.h"

namespace sw::test {

QString TWindowHarness::text(const char* name) const {
    if (auto* field = Window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
        return field->text();
    }
    if (auto* message = Window->findChild<ui::TMessageLabel*>(QString::fromLatin1(name))) {
        return message->text();
    }
    return find<QLabel>(name)->text();
}

QMap<QString, QString> ReadExpectations(const QString& path) {
    QFile file(path);
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon > 0) {
            values.insert(QString::fromLatin1(line.left(colon)),
                          QString::fromLatin1(line.mid(colon + 2)));
        }
    }
    return values;
}

void TWindowHarness::displayCatalogRow(int row) {
    find<QTableView>("lbCatalog")->setCurrentIndex(Window->catalog()->index(row, 0));
    Window->action(QStringLiteral("actDisplayFile"))->trigger();
    settle();
}

}  // namespace sw::test
