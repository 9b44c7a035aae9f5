#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/tellem.h"
#include "ui/edge/dialogs.h"
#include "ui/shell/action_table.h"
#include "ui/shell/session.h"

class QTabWidget;
class QTemporaryDir;
class QWidget;

namespace sw::ui {

class TBrowserPane;
class TCardPage;
class TCollectionPage;
class TFilePage;
class TFormattedPage;
class TImagePage;
class TSectorPage;
class TSourceTabs;

// The rooms the shell made.
struct TPages {
    TImagePage* Image = nullptr;
    TSectorPage* Sector = nullptr;
    TFormattedPage* Formatted = nullptr;
    TFilePage* File = nullptr;
    TCardPage* Card = nullptr;
    TCollectionPage* Collection = nullptr;
    TBrowserPane* Browser = nullptr;
    QTabWidget* Tabs = nullptr;
    TSourceTabs* Sources = nullptr;  // a tab a diskette, card volume or TI file opened
};

// What the shell lends every controller: the window (the dialogs' parent), the working state,
// the dialogs seam, the actions, the pages, and the shell's own services.
struct TShellParts {
    QWidget* Window;
    TSession& Session;
    TDialogs& Dialogs;
    const TActionTable& Actions;
    TPages Pages;
    std::function<void(const QString&)> Tell;  // the status line
    std::function<sw::Tellem()> CoreTellem;    // the status line, for the core's texts
    std::function<void(const QString&)> ShowHint;
    // Runs a handler; a failure reaches the user in an error box. The actions are updated
    // after.
    std::function<void(const std::function<void()>&)> RunGuarded;
    std::function<void()> ScheduleUpdate;
    // The first paint of the progress comes a frame after the work that starts now.
    std::function<void()> RestartPaintClock;
    std::function<QString()> FixedFontFamily;  // the tool strip's font
};

// One feature of the window: its actions' handlers and their enabling rule. The pages and the
// working state come under the names the window's code has always used.
class TController : public QObject {
public:
    explicit TController(const TShellParts& shell);

    // Enables the controller's actions for the state now; the shell asks after each handler.
    virtual void updateActions() {}

protected:
    QAction* action(TActionId id) const { return m_shell.Actions[id]; }
    // Runs `handler` when the action `id` is triggered, its errors shown in a box.
    template <typename T>
    void onTriggered(TActionId id, void (T::*handler)());
    // Runs the page's `handler` when the action `id` is triggered, its errors shown in a box.
    template <typename TPage>
    void onTriggered(TActionId id, TPage* page, void (TPage::*handler)());
    QWidget* window() const { return m_shell.Window; }
    TDialogs& dialogs() const { return m_shell.Dialogs; }
    void Tellem(const QString& text) const { m_shell.Tell(text); }
    sw::Tellem CoreTellem() const { return m_shell.CoreTellem(); }
    void runGuarded(const std::function<void()>& work) const { m_shell.RunGuarded(work); }
    void scheduleUpdate() const { m_shell.ScheduleUpdate(); }
    QString browserDirectory() const;
    // A new folder for files dragged out of the window: they live until the next drag or
    // until the window closes, as the file manager copies them when the drop lands. A folder
    // that cannot be made raises TIoError.
    static std::unique_ptr<QTemporaryDir> newDragFolder();
    // Whether files may be saved as `paths` in `folder`: yes when none is there yet, else as
    // the user answers the question naming those that are.
    bool agreedToReplace(const QString& folder, const std::vector<std::string>& paths) const;

    const TShellParts m_shell;
    TSession& m_session;
    TTIDisk& CurrentDisk;
    TTIFile& CurrentFile;
    TSectorViewState& View;
    TImagePage* m_imagePage;
    TSectorPage* m_sectorPage;
    TFormattedPage* m_formattedPage;
    TFilePage* m_filePage;
    TCardPage* m_cardPage;
    TCollectionPage* m_collectionPage;
    TBrowserPane* m_browser;
    QTabWidget* pagesTI;
    TSourceTabs* m_sources;
};

template <typename T>
void TController::onTriggered(TActionId id, void (T::*handler)()) {
    auto* self = static_cast<T*>(this);
    connect(action(id), &QAction::triggered, this,
            [this, self, handler] { runGuarded([self, handler] { (self->*handler)(); }); });
}

template <typename TPage>
void TController::onTriggered(TActionId id, TPage* page, void (TPage::*handler)()) {
    connect(action(id), &QAction::triggered, this,
            [this, page, handler] { runGuarded([page, handler] { (page->*handler)(); }); });
}

}  // namespace sw::ui
