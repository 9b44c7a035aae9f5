#pragma once

#include <functional>

#include "ui/edge/dialogs.h"

namespace sw::ui {

// The dialogs of another TDialogs, which also say where the user last went: the folder of a
// file chosen to open or save, or the folder chosen, goes to `followed`. The window's browser
// follows it, and the dialogs that start in the browser's folder start there next time.
class TFolderFollowingDialogs : public TDialogs {
public:
    TFolderFollowingDialogs(TDialogs& inner, std::function<void(const QString& folder)> followed)
        : m_inner(inner), m_followed(std::move(followed)) {}

    void information(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool confirm(QWidget* parent, const QString& title, const QString& text) override;
    bool confirmOverwrite(QWidget* parent, const QString& title, const QString& text) override;
    bool confirmOkCancel(QWidget* parent, const QString& title, const QString& text) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& proposedName, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    QString inputText(QWidget* parent, const QString& title, const QString& prompt,
                      const QString& preset) override;
    int chooseItem(QWidget* parent, const QString& title, const QString& label,
                   const QStringList& items) override;
    int ask(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
            const QString& checkBox, bool& checked) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    std::unique_ptr<TProgress> progress(QWidget* parent, const QString& title, const QString& label,
                                        int steps) override;
    bool print(QWidget* parent, QPrinter& printer) override;
    void runModal(QDialog& dialog) override;

private:
    // Says the folder of `file` (or `file` itself, a folder) unless nothing was chosen.
    QString followed(const QString& chosen, bool isFolder);

    TDialogs& m_inner;
    std::function<void(const QString&)> m_followed;
};

}  // namespace sw::ui
