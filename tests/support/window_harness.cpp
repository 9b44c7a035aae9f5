#include "support/window_harness.h"

#include <QFile>

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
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
    // The last kind tried goes through find(), so a name that matches no control ends the run with
    // qFatal.
    return find<QLabel>(name)->text();
}

QStringList catalogNames(TWindowHarness& h) {
    QStringList names;
    const sw::ui::TTextTableModel* catalog = h.Window->catalog();
    for (int row = 0; row < catalog->rowCount(); ++row) {
        names << catalog->cell(row, 0).trimmed();
    }
    return names;
}

QTableView* catalogView(TWindowHarness& h) {
    return h.find<QTableView>("lbCatalog");
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void selectRows(TWindowHarness& h, std::initializer_list<int> rows) {
    QTableView* view = catalogView(h);
    view->selectionModel()->clearSelection();
    for (const int row : rows) {
        view->selectionModel()->select(h.Window->catalog()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    view->selectionModel()->setCurrentIndex(h.Window->catalog()->index(*rows.begin(), 0),
                                            QItemSelectionModel::NoUpdate);
}

// Drops PC files on the catalog as a file manager does; whether the drag was taken.
bool dropOnCatalog(TWindowHarness& h, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    QWidget* viewport = catalogView(h)->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    h.settle();
    return drop.isAccepted();
}

void trigger(TWindowHarness& h, const char* name) {
    h.Window->action(QString::fromLatin1(name))->trigger();
    h.settle();
}

QMap<QString, QString> ReadExpectations(const QString& path) {
    QFile file(path);
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        // A line without ": ", or with nothing before it, is skipped; "Name: a: b" gives "a: b"
        // under "Name".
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
