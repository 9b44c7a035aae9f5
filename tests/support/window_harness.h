#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/scripted_dialogs.h"
#include "ui/shell/main_window.h"

class QTableView;

namespace sw::test {

// A shown main window with scripted dialogs, a settings file and a folder of its own.
struct TWindowHarness {
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    QStringList Told;
    std::vector<QUrl> Opened;
    bool ViewerAvailable = true;  // whether the desktop opens documents
    unsigned RandomSeed = 1;      // the same quips in every run
    std::unique_ptr<ui::TfrmMain> Window;

    // `settingsFolder` holds a settings file written beforehand; by default the harness's own.
    explicit TWindowHarness(const QString& programPath = QString(),
                            const QString& settingsFolder = QString())
        : SettingsFolder(settingsFolder.isEmpty() ? Dir.path() : settingsFolder) {
        start(programPath);
    }

    QString SettingsFolder;

    QString SysfsBlock() const { return Dir.filePath(QStringLiteral("sys-block")); }
    // The device files of the drives SysfsBlock lists: files of the test's.
    QString Devices() const { return Dir.filePath(QStringLiteral("dev")); }

    void start(const QString& programPath = QString()) {
        ui::TMainWindowOptions options;
        options.Dialogs = &Dialogs;
        options.SettingsFile =
            QDir(SettingsFolder).filePath(QStringLiteral("config/QuilEmbarcadero.INI"));
        options.ProgramPath =
            programPath.isEmpty() ? QApplication::applicationFilePath() : programPath;
        // The machine's own drives stay out of the tests: the block devices are listed from
        // a folder of the test's, empty unless a test fills it.
        options.SysfsBlock = SysfsBlock();
        options.Devices = Devices();
        options.RandomSeed = RandomSeed;
        // The user's own collection stays out of the tests as well.
        options.CollectionFile = Dir.filePath(QStringLiteral("collection.sqlite"));
        options.OpenUrl = [this](const QUrl& url) {
            if (ViewerAvailable) {
                Opened.push_back(url);
            }
            return ViewerAvailable;
        };
        Window = std::make_unique<ui::TfrmMain>(options);
        QObject::connect(Window.get(), &ui::TfrmMain::told,
                         [this](const QString& text) { Told << text; });
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        // Keys a test before held down (a Ctrl+click) are let go: selecting a list row by
        // setting it current depends on them.
        QTest::keyRelease(Window.get(), Qt::Key_Control);
        QApplication::processEvents();
        Window->FormActivate();
    }

    // Closes the window (saving its settings) and opens a new one on the same settings.
    void restart() {
        Window->close();
        Window.reset();
        start();
    }

    QString write(const QString& name, const std::vector<std::uint8_t>& bytes) {
        const QString path = Dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Opens an image through the "Open..." action and its (scripted) dialog.
    void openImage(const QString& path) {
        Dialogs.Files.push_back(path);
        Window->action(QStringLiteral("actTIImageOpen"))->trigger();
        settle();
    }

    // Selects catalog row `row` and displays its file, as "Display File" does.
    void displayCatalogRow(int row);

    // Lets pending idle work (the enabling rules) run.
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    template <typename T>
    T* find(const char* name) const {
        T* child = Window->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) {
            qFatal("no control named %s", name);
        }
        return child;
    }

    QString text(const char* name) const;
};

// The catalog's names as shown, blanks trimmed, in the order shown.
// The bytes of the PC file at `path`; none when it cannot be read.
QByteArray bytesOf(const QString& path);

QStringList catalogNames(TWindowHarness& h);
QTableView* catalogView(TWindowHarness& h);
// Selects these rows of the catalog as shown, the first current.
void selectRows(TWindowHarness& h, std::initializer_list<int> rows);
// Drops PC files on the catalog as a file manager does; whether the drag was taken.
bool dropOnCatalog(TWindowHarness& h, const QStringList& paths);
// Triggers the action of that object name and lets the enabling rules run.
void trigger(TWindowHarness& h, const char* name);

// The "key: value" lines of an expectation file beside a shared fixture.
QMap<QString, QString> ReadExpectations(const QString& path);

}  // namespace sw::test
