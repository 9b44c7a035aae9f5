#include "ui/widgets/source_tabs.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QVariant>

#include "ui/edge/qt_edge.h"

namespace sw::ui {

namespace {

// The tab's data: kind, location, volume.
QVariant dataOf(const TSource& source) {
    return QVariantList{static_cast<int>(source.Kind), source.Location, source.Volume};
}

}  // namespace

bool MovesCatalogFiles(const QDropEvent& drop) {
    return drop.proposedAction() == Qt::MoveAction &&
           drop.mimeData()->property(kCatalogDragProperty).isValid();
}

QString SourceKey(const TSource& source) {
    const QString absolute = QFileInfo(source.Location).absoluteFilePath();
    return source.Kind == TSourceKind::CardVolume
               ? absolute + QStringLiteral("#") + QString::number(source.Volume)
               : absolute;
}

TSourceTabs::TSourceTabs(QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("tabSources"));
    setTabsClosable(true);
    setMovable(true);
    setExpanding(false);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    setVisible(false);
    setAcceptDrops(true);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (m_quiet) {
            return;
        }
        if (const std::optional<TSource> source = sourceAt(index)) {
            emit chosen(*source);
        }
    });
}

void TSourceTabs::showSource(const TSource& source, const QString& title) {
    m_quiet = true;
    int index = indexOf(source);
    if (index < 0) {
        index = insertTab(currentIndex() + 1, title);
        setTabData(index, dataOf(source));
        setTabToolTip(index,
                      source.Kind == TSourceKind::CardVolume
                          ? QStringLiteral("%1, volume %2").arg(source.Location).arg(source.Volume)
                          : source.Location);
    } else {
        setTabText(index, title);
    }
    setCurrentIndex(index);
    m_quiet = false;
    m_shown = source;
    setVisible(true);
}

void TSourceTabs::backToShown() {
    if (const int index = m_shown ? indexOf(*m_shown) : -1; index >= 0) {
        m_quiet = true;
        setCurrentIndex(index);
        m_quiet = false;
    }
}

std::optional<TSource> TSourceTabs::sourceAt(int index) const {
    if (index < 0 || index >= count()) {
        return std::nullopt;
    }
    const QVariantList data = tabData(index).toList();
    if (data.size() != 3) {
        return std::nullopt;
    }
    return TSource{static_cast<TSourceKind>(data[0].toInt()), data[1].toString(), data[2].toInt()};
}

void TSourceTabs::removeSource(int index) {
    m_quiet = true;
    removeTab(index);
    m_quiet = false;
    setVisible(count() > 0);
}

void TSourceTabs::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TSourceTabs::dragMoveEvent(QDragMoveEvent* event) {
    const int index = tabAt(event->position().toPoint());
    if (index < 0 || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    if (index != currentIndex()) {
        setCurrentIndex(index);
    }
    event->setDropAction(MovesCatalogFiles(*event) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void TSourceTabs::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFilePaths(event->mimeData());
    if (paths.isEmpty() || tabAt(event->position().toPoint()) < 0) {
        event->ignore();
        return;
    }
    const bool move = MovesCatalogFiles(*event);
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    emit filesDropped(paths, move);
}

int TSourceTabs::indexOf(const TSource& source) const {
    const QString key = SourceKey(source);
    for (int index = 0; index < count(); ++index) {
        if (const std::optional<TSource> there = sourceAt(index);
            there && there->Kind == source.Kind && SourceKey(*there) == key) {
            return index;
        }
    }
    return -1;
}

}  // namespace sw::ui
