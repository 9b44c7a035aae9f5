#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace sw::ui {

// What a file dragged out of the browser's file list carries: its full name. It also goes as
// a URL, for other programs.
inline constexpr char kPCFileMimeType[] = "application/x-sectorwise-pc-file";

// A mounted file system as the browser's drive list sees it.
struct TMountedVolume {
    QString Root;
    QByteArray Type;
    bool IsDirectory = true;
};

// The drives the browser offers: the root first, always, then every mounted file system that
// can hold the user's files; pseudo file systems, the system's runtime memory mounts and
// mounts of single files are left out.
QStringList BrowserDriveRoots(const QList<TMountedVolume>& volumes);

// The PC file browser on the right of the window: drives, the directory tree and the files
// of the chosen directory. Its directory is also where the open and save dialogs start.
class TBrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit TBrowserPane(QWidget* parent = nullptr);

    QString directory() const { return m_directory; }
    QString drive() const;
    // Shows `path` when it is a directory: selected in the tree, its files listed.
    void setDirectory(const QString& path);
    void listFiles();
    // The full name of the file chosen in the list, or an empty text.
    QString currentFile() const;
    // Lists the mounted file systems again.
    void fillDriveList();
    // Lets the file list take drops that carry this kind of data.
    void acceptDrops(const QString& mimeType);

signals:
    // A double click or Enter on a file of the list.
    void fileActivated(const QString& path);
    // Something of the accepted kind was dropped on the file list.
    void dropped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showDirectoryInTree();

    QString m_directory;
    QTimer m_scrollToDirectory;
    bool m_followDirectory = true;  // the tree keeps the directory in view
    QComboBox* cbDrives = nullptr;
    QTreeView* lbDirs = nullptr;
    QFileSystemModel* m_dirModel = nullptr;
    QListWidget* lbFiles = nullptr;
    QString m_dropType;
};

}  // namespace sw::ui
