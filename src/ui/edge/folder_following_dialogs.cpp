#include "ui/edge/folder_following_dialogs.h"

#include <QFileInfo>

namespace sw::ui {

QString TFolderFollowingDialogs::followed(const QString& chosen, bool isFolder) {
    if (!chosen.isEmpty() && m_followed) {
        const QString folder = isFolder ? chosen : QFileInfo(chosen).absolutePath();
        if (QFileInfo(folder).isDir()) {
            m_followed(folder);
        }
    }
    return chosen;
}

void TFolderFollowingDialogs::information(QWidget* parent, const QString& title,
                                          const QString& text) {
    m_inner.information(parent, title, text);
}

void TFolderFollowingDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    m_inner.error(parent, title, text);
}

bool TFolderFollowingDialogs::confirm(QWidget* parent, const QString& title, const QString& text) {
    return m_inner.confirm(parent, title, text);
}

bool TFolderFollowingDialogs::confirmOverwrite(QWidget* parent, const QString& title,
                                               const QString& text) {
    return m_inner.confirmOverwrite(parent, title, text);
}

bool TFolderFollowingDialogs::confirmOkCancel(QWidget* parent, const QString& title,
                                              const QString& text) {
    return m_inner.confirmOkCancel(parent, title, text);
}

QString TFolderFollowingDialogs::openFile(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& filter) {
    return followed(m_inner.openFile(parent, title, folder, filter), false);
}

QString TFolderFollowingDialogs::saveFile(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& proposedName,
                                          const QString& filter) {
    return followed(m_inner.saveFile(parent, title, folder, proposedName, filter), false);
}

QString TFolderFollowingDialogs::chooseFolder(QWidget* parent, const QString& title,
                                              const QString& folder) {
    return followed(m_inner.chooseFolder(parent, title, folder), true);
}

QString TFolderFollowingDialogs::inputText(QWidget* parent, const QString& title,
                                           const QString& prompt, const QString& preset) {
    return m_inner.inputText(parent, title, prompt, preset);
}

int TFolderFollowingDialogs::chooseItem(QWidget* parent, const QString& title, const QString& label,
                                        const QStringList& items) {
    return m_inner.chooseItem(parent, title, label, items);
}

int TFolderFollowingDialogs::ask(QWidget* parent, const QString& title, const QString& text,
                                 const QStringList& buttons, const QString& checkBox,
                                 bool& checked) {
    return m_inner.ask(parent, title, text, buttons, checkBox, checked);
}

std::optional<QFont> TFolderFollowingDialogs::chooseFont(QWidget* parent, const QFont& initial) {
    return m_inner.chooseFont(parent, initial);
}

std::unique_ptr<TProgress> TFolderFollowingDialogs::progress(QWidget* parent, const QString& title,
                                                             const QString& label, int steps) {
    return m_inner.progress(parent, title, label, steps);
}

bool TFolderFollowingDialogs::print(QWidget* parent, QPrinter& printer) {
    return m_inner.print(parent, printer);
}

void TFolderFollowingDialogs::runModal(QDialog& dialog) {
    m_inner.runModal(dialog);
}

}  // namespace sw::ui
