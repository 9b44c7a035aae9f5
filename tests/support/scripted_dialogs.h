#pragma once

#include <QDialog>
#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/edge/dialogs.h"

namespace sw::test {

// Dialogs whose answers a test writes in advance; every call is recorded.
class TScriptedDialogs : public ui::TDialogs {
public:
    struct Call {
        QString Kind;  // "information", "error", "confirm", "okcancel", "open", "save", "input",
                       // "font", "progress", "print",
                       // "modal", "folder"
        QString Title;
        QString Text;  // message, prompt or proposed name
        QString Folder;
        QString Filter;
        // The text an input box offers; a progress box's step count; "No" for a question
        // whose default answer is No.
        QString Preset = {};
    };

    std::vector<Call> Calls;
    std::deque<QString> Files;   // answers of open, save and folder; "" cancels
    std::deque<QString> Inputs;  // answers of input boxes; nullopt-like "" keeps the preset
    std::deque<bool> Confirmations;
    std::deque<int> Choices;  // answers of lists and questions to choose from; none cancels (-1)
    std::deque<bool> Checks;  // whether a question's check box is ticked
    std::deque<std::optional<QFont>> Fonts;
    // The step at which the next progress box is cancelled; none runs to the end.
    std::optional<int> CancelProgressAt;
    // Answers of the print dialog (an unscripted one cancels), and the PDF file an accepted
    // one prints into.
    std::deque<bool> Prints;
    QString PrintFile;
    // Looks at a dialog of the program's own where the user would see it; it then closes.
    std::function<void(QDialog&)> OnModal;
    // The steps every progress box was shown, in order.
    std::vector<int> ProgressSteps;

    void information(QWidget*, const QString& title, const QString& text) override {
        Calls.push_back({QStringLiteral("information"), title, text, {}, {}});
    }
    void error(QWidget*, const QString& title, const QString& text) override {
        Calls.push_back({QStringLiteral("error"), title, text, {}, {}});
    }
    bool confirm(QWidget*, const QString& title, const QString& text) override {
        Calls.push_back({QStringLiteral("confirm"), title, text, {}, {}});
        return take(Confirmations, false);
    }
    bool confirmOverwrite(QWidget*, const QString& title, const QString& text) override {
        Calls.push_back({QStringLiteral("confirm"), title, text, {}, {}, QStringLiteral("No")});
        return take(Confirmations, false);
    }
    bool confirmOkCancel(QWidget*, const QString& title, const QString& text) override {
        Calls.push_back({QStringLiteral("okcancel"), title, text, {}, {}});
        return take(Confirmations, false);
    }
    QString openFile(QWidget*, const QString& title, const QString& folder,
                     const QString& filter) override {
        Calls.push_back({QStringLiteral("open"), title, {}, folder, filter});
        return take(Files, QString());
    }
    QString saveFile(QWidget*, const QString& title, const QString& folder,
                     const QString& proposedName, const QString& filter) override {
        Calls.push_back({QStringLiteral("save"), title, proposedName, folder, filter});
        return take(Files, QString());
    }
    QString chooseFolder(QWidget*, const QString& title, const QString& folder) override {
        Calls.push_back({QStringLiteral("folder"), title, {}, folder, {}});
        return take(Files, QString());
    }
    // An unscripted or empty answer is a Cancel, which gives back the preset.
    QString inputText(QWidget*, const QString& title, const QString& prompt,
                      const QString& preset) override {
        Calls.push_back({QStringLiteral("input"), title, prompt, {}, {}, preset});
        const QString answer = take(Inputs, QString());
        return answer.isEmpty() ? preset : answer;
    }
    // The items offered are kept as the call's text, one a line.
    int chooseItem(QWidget*, const QString& title, const QString& label,
                   const QStringList& items) override {
        Calls.push_back(
            {QStringLiteral("choose"), title, items.join(QLatin1Char('\n')), {}, {}, label});
        return take(Choices, -1);
    }
    // The buttons are kept as the call's folder, one a line, the check box's text as its
    // filter. The answer comes from Choices, the box's state from Checks (unticked when none
    // is left).
    int ask(QWidget*, const QString& title, const QString& text, const QStringList& buttons,
            const QString& checkBox, bool& checked) override {
        Calls.push_back(
            {QStringLiteral("ask"), title, text, buttons.join(QLatin1Char('\n')), checkBox});
        checked = take(Checks, false);
        return take(Choices, -1);
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override {
        Calls.push_back({QStringLiteral("font"), {}, {}, {}, {}});
        return take(Fonts, std::optional<QFont>());
    }

    std::unique_ptr<ui::TProgress> progress(QWidget*, const QString& title, const QString& label,
                                            int steps) override {
        Calls.push_back({QStringLiteral("progress"), title, label, {}, {}, QString::number(steps)});
        return std::make_unique<Progress>(*this, std::exchange(CancelProgressAt, std::nullopt));
    }

    bool print(QWidget*, QPrinter& printer) override {
        Calls.push_back({QStringLiteral("print"), {}, {}, {}, {}});
        const bool accepted = take(Prints, false);
        if (accepted && !PrintFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(PrintFile);
        }
        return accepted;
    }

    void runModal(QDialog& dialog) override {
        Calls.push_back({QStringLiteral("modal"), dialog.windowTitle(), {}, {}, {}});
        if (OnModal) {
            OnModal(dialog);
        }
    }

    int count(const QString& kind) const {
        int n = 0;
        for (const Call& call : Calls) {
            n += call.Kind == kind ? 1 : 0;
        }
        return n;
    }
    const Call* last(const QString& kind) const {
        for (auto it = Calls.rbegin(); it != Calls.rend(); ++it) {
            if (it->Kind == kind) {
                return &*it;
            }
        }
        return nullptr;
    }

private:
    class Progress : public ui::TProgress {
    public:
        Progress(TScriptedDialogs& owner, std::optional<int> cancelAt)
            : m_owner(owner), m_cancelAt(cancelAt) {}
        bool step(int done) override {
            m_owner.ProgressSteps.push_back(done);
            return !m_cancelAt || done < *m_cancelAt;
        }

    private:
        TScriptedDialogs& m_owner;
        std::optional<int> m_cancelAt;
    };

    template <typename T>
    static T take(std::deque<T>& answers, T fallback) {
        if (answers.empty()) {
            return fallback;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace sw::test
