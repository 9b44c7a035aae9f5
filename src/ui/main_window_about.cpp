// The main window's about box.
#include "about/quil_about.h"
#include "app/about_texts.h"
#include "app/app_info.h"
#include "ui/main_window.h"

namespace sw::ui {

// A fresh about box each time, so a new quip is drawn each time.
void TfrmMain::actAboutExecute() {
    std::uniform_int_distribution<std::size_t> pick(0, app::kAboutQuips.size() - 1);
    const QString& quip = app::kAboutQuips[pick(m_random)];
    TQuilAboutBox about(this);
    about.Title = BuildString;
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
    about.RunModal = [this](QDialog& dialog) { m_options.Dialogs->runModal(dialog); };
    about.Execute();
}

}  // namespace sw::ui
