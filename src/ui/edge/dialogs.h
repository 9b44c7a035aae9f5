#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace sw::ui {

// The title of the window's message boxes.
inline const QString kMessageTitle = QStringLiteral("Sectorwise");

// A box that shows how far long work has come and lets the user stop it between steps.
class TProgress {
public:
    virtual ~TProgress() = default;
    // Shows `done` steps of the whole; false once the user has asked to stop.
    virtual bool step(int done) = 0;
};

// Every modal dialog the window opens. Production shows Qt's dialogs; tests script the
// answers. File filters come in the "Description|*.ext|Description|*.ext" form.
class TDialogs {
public:
    virtual ~TDialogs() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No question before a change that cannot be undone (a card volume written over):
    // No is the default button, so that Enter leaves everything as it is. True for Yes.
    virtual bool confirmOverwrite(QWidget* parent, const QString& title, const QString& text) = 0;
    // OK/Cancel question; true for OK.
    virtual bool confirmOkCancel(QWidget* parent, const QString& title, const QString& text) = 0;
    // The chosen file, or an empty text when the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& proposedName, const QString& filter) = 0;
    // A folder chosen to save into, or an empty text when the user cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // The edited text on OK; the preset text on Cancel.
    virtual QString inputText(QWidget* parent, const QString& title, const QString& prompt,
                              const QString& preset) = 0;
    // One of `items` chosen from a list, by its place; -1 when the user cancelled.
    virtual int chooseItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items) = 0;
    // A question answered by one of `buttons` (and Cancel, which Escape presses too), with a
    // check box under it when `checkBox` names one: the button chosen by its place (-1 for
    // Cancel or the box closed) and, in `checked`, whether the box was ticked.
    virtual int ask(QWidget* parent, const QString& title, const QString& text,
                    const QStringList& buttons, const QString& checkBox, bool& checked) = 0;
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    // A progress box over `parent` for `steps` steps, open until the result is destroyed.
    virtual std::unique_ptr<TProgress> progress(QWidget* parent, const QString& title,
                                                const QString& label, int steps) = 0;
    // The system print dialog on `printer`; true when the user chose to print.
    virtual bool print(QWidget* parent, QPrinter& printer) = 0;
    // Shows a dialog of the program's own until the user closes it.
    virtual void runModal(QDialog& dialog) = 0;
};

// The Qt standard dialogs.
class TQtDialogs : public TDialogs {
public:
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
};

// "WIN994A images|*.TIDisk;*.dsk|All Files|*.*" as Qt writes it:
// "WIN994A images (*.TIDisk *.dsk);;All Files (*)". The Windows "*.*" means every file.
QString QtFileFilter(const QString& pairs);

}  // namespace sw::ui
