#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "app/app_info.h"
#include "ui/edge/dialogs.h"
#include "ui/shell/main_window.h"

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

// The program's options; --help and --version come with them.
struct TOptions {
    QCommandLineOption Check{
        QStringLiteral("check"),
        QStringLiteral("Open FILE, print what was loaded and where the manual is, and quit.")};
};

void describeOptions(QCommandLineParser& parser, const TOptions& options) {
    parser.setApplicationDescription(sw::app::ProductComments());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.Check);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A diskette image or TIFILES file to open."));
}

void nameTheApplication() {
    QCoreApplication::setApplicationName(sw::app::kApplicationTitle);
    QCoreApplication::setApplicationVersion(sw::app::ProductVersion());
}

// Whether the window system can be reached: a platform named outright (offscreen, for one),
// or an X or Wayland display. Without one the window could not even start.
bool displayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const TOptions options;
    // --help, --version and wrong options are answered before the window system starts, so
    // they work where there is no display.
    {
        QCoreApplication probe(argc, argv);
        nameTheApplication();
        QCommandLineParser parser;
        describeOptions(parser, options);
        parser.process(probe);
        if (!displayAvailable()) {
            std::fprintf(stderr,
                         "sectorwise: there is no display to show the window on (DISPLAY is not "
                         "set); sectorwise-cli reads diskettes and cards without one\n");
            return 1;
        }
    }
    QApplication application(argc, argv);
    nameTheApplication();
    QApplication::setDesktopFileName(QStringLiteral("sectorwise"));
    QApplication::setWindowIcon(programIcon());
    QCommandLineParser parser;
    describeOptions(parser, options);
    parser.process(application);

    sw::ui::TQtDialogs dialogs;
    TConsoleDialogs console;
    sw::ui::TMainWindowOptions windowOptions;
    windowOptions.Dialogs = parser.isSet(options.Check) ? &console : &dialogs;
    windowOptions.SettingsFile = sw::app::SettingsFilePath();
    windowOptions.ProgramPath = QApplication::applicationFilePath();
    sw::ui::TfrmMain window(windowOptions);
    window.show();

    // Files given as arguments ("Open with" in a file manager) open as they would when
    // dropped, a tab each.
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(options.Check)) {
        return files.isEmpty() ? 2 : check(window, files.first());
    }
    if (!files.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, files] { window.OpenImageFiles(files); });
    }
    return QApplication::exec();
}
