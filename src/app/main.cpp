#include <QApplication>
#include <QTimer>

#include "app/app_info.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(sw::app::kApplicationTitle);
    QApplication::setApplicationVersion(sw::app::ProductVersion());

    sw::ui::TQtDialogs dialogs;
    sw::ui::TMainWindowOptions options;
    options.Dialogs = &dialogs;
    options.SettingsFile = sw::app::SettingsFilePath();
    options.ProgramPath = QApplication::applicationFilePath();
    sw::ui::TfrmMain window(options);
    window.show();

    // A file given as argument ("Open with" in a file manager) opens as a diskette image.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString path = arguments.at(1);
        QTimer::singleShot(0, &window, [&window, path] { window.OpenImageFile(path); });
    }
    return QApplication::exec();
}
