#include "ui/shell/help_actions.h"

#include <QFileInfo>

#include "about/quil_about.h"
#include "app/about_texts.h"
#include "app/app_info.h"
#include "ui/edge/dialogs.h"
#include "ui/widgets/help_window.h"

namespace sw::ui {

void ShowAboutBox(QWidget* parent, TDialogs& dialogs, const QString& buildString,
                  std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> pick(0, app::kAboutQuips.size() - 1);
    const QString& quip = app::kAboutQuips[pick(random)];
    TQuilAboutBox about(parent);
    about.Title = buildString;
    about.ProdName = app::kProductName;
    about.ProdVer = QStringLiteral("Version: %1").arg(app::FileVersion());
    about.ProdCopyright = app::kCopyright;
    about.ProdComment = app::ProductComments();
    about.ShowMoreButton = true;
    about.LogoVisible = false;
    about.SecretText = app::kAboutSecretText;
    about.OtherComments = quip;
    about.OtherCommentVisible = true;
    about.ProdCommentVisible = true;
    about.Timer = false;
    about.RunModal = [&dialogs](QDialog& dialog) { dialogs.runModal(dialog); };
    about.Execute();
}

void ShowManual(QWidget* parent, TDialogs& dialogs, const QString& programPath,
                const std::function<bool(const QUrl&)>& openUrl, THelpWindow*& help) {
    const QString manual = app::HelpFilePath(programPath);
    if (!QFileInfo::exists(manual)) {
        dialogs.information(parent, kMessageTitle,
                            QStringLiteral("The manual was not found:\n%1").arg(manual));
        return;
    }
    if (help == nullptr) {
        help = new THelpWindow(manual, openUrl, parent);
    }
    help->show();
    help->raise();
    help->activateWindow();
}

}  // namespace sw::ui
