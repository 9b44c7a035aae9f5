// The PC file browser: drives, directory tree and file list.
#include "ui/pages/browser_pane.h"

#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

constexpr int kBrowserWidth = 156;
constexpr int kDirectoryTreeHeight = 130;
const QString kRoot = QStringLiteral("/");

// The file list: a dragged file also carries its full name and its URL.
class TFileList : public QListWidget {
protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        QMimeData* data = QListWidget::mimeData(items);
        if (data == nullptr || items.isEmpty()) {
            return data;
        }
        const QString path = items.front()->data(Qt::UserRole).toString();
        data->setData(QString::fromLatin1(kPCFileMimeType), path.toUtf8());
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    }
};

// File systems of the kernel and of other systems' layers, which hold no files of the user.
bool isPseudoFileSystem(const QByteArray& type) {
    static const QByteArrayList pseudo = {
        "proc",       "sysfs",   "devtmpfs",   "devpts",  "cgroup",      "cgroup2",
        "securityfs", "pstore",  "bpf",        "tracefs", "debugfs",     "mqueue",
        "hugetlbfs",  "fusectl", "configfs",   "autofs",  "binfmt_misc", "efivarfs",
        "nsfs",       "ramfs",   "rpc_pipefs", "overlay", "squashfs",    "nfsd"};
    return pseudo.contains(type);
}

bool isUnder(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Memory file systems the system mounts for its own use at run time.
bool isRuntimeMount(const TMountedVolume& volume) {
    if (volume.Type != "tmpfs") {
        return false;
    }
    for (const char* folder : {"/run", "/dev", "/sys", "/proc"}) {
        if (isUnder(volume.Root, QString::fromLatin1(folder))) {
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList BrowserDriveRoots(const QList<TMountedVolume>& volumes) {
    QStringList roots{kRoot};
    for (const TMountedVolume& volume : volumes) {
        if (volume.Root == kRoot || !volume.IsDirectory || isPseudoFileSystem(volume.Type) ||
            isRuntimeMount(volume) || roots.contains(volume.Root)) {
            continue;
        }
        roots << volume.Root;
    }
    return roots;
}

TBrowserPane::TBrowserPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlTopRight"));
    setFixedWidth(kBrowserWidth);
    cbDrives = named(new QComboBox, "cbDrives");
    SetHint(cbDrives, QStringLiteral("Drive|Navigate drives"));
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirModel->setRootPath(QString());
    lbDirs = named(new QTreeView, "lbDirs");
    lbDirs->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c) {
        lbDirs->hideColumn(c);
    }
    lbDirs->setHeaderHidden(true);
    lbDirs->setFixedHeight(kDirectoryTreeHeight);
    SetHint(lbDirs, QStringLiteral("Directory|Navigate directories"));
    lbFiles = named(new TFileList, "lbFiles");
    lbFiles->setDragEnabled(true);
    // Files leave the list; only volume rows are taken in (acceptDrops).
    lbFiles->setDragDropMode(QAbstractItemView::DragOnly);
    lbFiles->setDefaultDropAction(Qt::CopyAction);
    lbFiles->installEventFilter(this);
    SetHint(lbFiles, QStringLiteral("Files|Select file to load"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(cbDrives);
    layout->addWidget(lbDirs);
    layout->addWidget(lbFiles);

    connect(cbDrives, &QComboBox::activated, this,
            [this](int row) { setDirectory(cbDrives->itemData(row).toString()); });
    // Whatever makes a folder the tree's current one (a click, the arrow keys, typing its
    // name) lists its files.
    connect(lbDirs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                const QString path = m_dirModel->filePath(index);
                if (index.isValid() && QFileInfo(path).absoluteFilePath() != m_directory) {
                    setDirectory(path);
                }
            });
    // The tree fills and sorts itself in the background, moving the browser's folder about;
    // until the user scrolls or opens folders in it, it is scrolled back to that folder.
    m_scrollToDirectory.setSingleShot(true);
    m_scrollToDirectory.setInterval(0);
    connect(&m_scrollToDirectory, &QTimer::timeout, this, &TBrowserPane::showDirectoryInTree);
    const auto follow = [this] {
        if (m_followDirectory) {
            m_scrollToDirectory.start();
        }
    };
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, follow);
    connect(m_dirModel, &QFileSystemModel::rowsInserted, this, follow);
    connect(m_dirModel, &QFileSystemModel::layoutChanged, this, follow);
    for (QWidget* part : {lbDirs->viewport(), static_cast<QWidget*>(lbDirs->verticalScrollBar())}) {
        part->installEventFilter(this);
    }
    connect(lbFiles, &QListWidget::itemDoubleClicked, this,
            [this] { emit fileActivated(currentFile()); });
    fillDriveList();
}

// The tree lays out its rows only once shown; the folder set before is scrolled to then.
void TBrowserPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_scrollToDirectory.start();
}

void TBrowserPane::acceptDrops(const QString& mimeType) {
    m_dropType = mimeType;
    lbFiles->viewport()->setAcceptDrops(true);
    lbFiles->viewport()->installEventFilter(this);
}

bool TBrowserPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbFiles->viewport() && !m_dropType.isEmpty()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (drag->mimeData()->hasFormat(m_dropType)) {
                    drag->acceptProposedAction();
                    return true;
                }
                break;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (drop->mimeData()->hasFormat(m_dropType)) {
                    drop->acceptProposedAction();
                    emit dropped();
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    if (watched != lbFiles &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)) {
        m_followDirectory = false;
    }
    if (watched == lbFiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lbFiles->currentItem() != nullptr) {
            emit fileActivated(currentFile());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TBrowserPane::fillDriveList() {
    QList<TMountedVolume> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            volumes.push_back(
                {volume.rootPath(), volume.fileSystemType(), QFileInfo(volume.rootPath()).isDir()});
        }
    }
    cbDrives->clear();
    for (const QString& root : BrowserDriveRoots(volumes)) {
        cbDrives->addItem(root, root);
    }
}

QString TBrowserPane::drive() const {
    return cbDrives->currentData().toString();
}

void TBrowserPane::setDirectory(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir()) {
        return;
    }
    m_directory = info.absoluteFilePath();
    m_followDirectory = true;
    showDirectoryInTree();
    // The drive is the mounted file system holding the directory: the longest matching root.
    int best = -1;
    for (int i = 0; i < cbDrives->count(); ++i) {
        const QString root = cbDrives->itemData(i).toString();
        if ((root == kRoot || isUnder(m_directory, root)) &&
            (best < 0 || root.size() > cbDrives->itemData(best).toString().size())) {
            best = i;
        }
    }
    cbDrives->setCurrentIndex(best);
    listFiles();
}

void TBrowserPane::showDirectoryInTree() {
    const QModelIndex index = m_dirModel->index(m_directory);
    if (!index.isValid()) {
        return;
    }
    if (lbDirs->currentIndex() != index) {
        lbDirs->setCurrentIndex(index);
    }
    lbDirs->scrollTo(index);
}

void TBrowserPane::listFiles() {
    lbFiles->clear();
    const QDir folder(m_directory);
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(file.fileName(), lbFiles);
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
}

QString TBrowserPane::currentFile() const {
    const QListWidgetItem* item = lbFiles->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}

}  // namespace sw::ui
