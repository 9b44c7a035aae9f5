#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "app/app_info.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/sectorwise-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

// Under --check nobody answers boxes: their texts go to standard error.
class TConsoleDialogs : public sw::ui::TQtDialogs {
public:
    void information(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    void error(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool confirm(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
    bool confirmOkCancel(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
};

// --check: what an installation check asks of the program: open the file as a user would,
// say what was loaded and where the manual is, and quit. Exit status 0 when a diskette or TI
// file was loaded and the manual was found.
int check(sw::ui::TfrmMain& window, const QString& path) {
    window.OpenImageFile(path);
    QApplication::processEvents();  // the caption follows once the window updates
    const bool loaded = window.CurrentDisk.Info.SectorCount > 0 || window.CurrentFile.SectorsRead;
    const QString manual = sw::app::HelpFilePath(QApplication::applicationFilePath());
    std::printf("caption: %s\nsectors: %d\nfiles: %d\nmanual: %s%s\n",
                qPrintable(window.windowTitle()), window.CurrentDisk.Info.SectorCount,
                window.CurrentDisk.Info.FileCount, qPrintable(manual),
                QFileInfo::exists(manual) ? "" : " (missing)");
    return loaded && QFileInfo::exists(manual) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(sw::app::kApplicationTitle);
    QApplication::setApplicationVersion(sw::app::ProductVersion());
    QApplication::setDesktopFileName(QStringLiteral("sectorwise"));
    QApplication::setWindowIcon(programIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(sw::app::ProductComments());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Open FILE, print what was loaded and where the manual is, and quit."));
    parser.addOption(checkOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A diskette image or TIFILES file to open."));
    parser.process(application);

    sw::ui::TQtDialogs dialogs;
    TConsoleDialogs console;
    sw::ui::TMainWindowOptions options;
    options.Dialogs = parser.isSet(checkOption) ? &console : &dialogs;
    options.SettingsFile = sw::app::SettingsFilePath();
    options.ProgramPath = QApplication::applicationFilePath();
    sw::ui::TfrmMain window(options);
    window.show();

    // A file given as argument ("Open with" in a file manager) opens as it would when dropped.
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(checkOption)) {
        return files.isEmpty() ? 2 : check(window, files.first());
    }
    if (!files.isEmpty()) {
        const QString path = files.first();
        QTimer::singleShot(0, &window, [&window, path] { window.OpenImageFile(path); });
    }
    return QApplication::exec();
}
