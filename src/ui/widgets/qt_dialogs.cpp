#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/edge/dialogs.h"
#include "ui/widgets/fonts.h"

namespace sw::ui {

QString QtFileFilter(const QString& pairs) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        // On Windows "*.*" is every file; here it would be only the names with a dot.
        patterns.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")),
                                  QStringLiteral("*"));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return filters.join(QStringLiteral(";;"));
}

void TQtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void TQtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

bool TQtDialogs::confirm(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool TQtDialogs::confirmOverwrite(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool TQtDialogs::confirmOkCancel(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString TQtDialogs::openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, QtFileFilter(filter));
}

QString TQtDialogs::saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& proposedName, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(proposedName),
                                        QtFileFilter(filter));
}

QString TQtDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

QString TQtDialogs::inputText(QWidget* parent, const QString& title, const QString& prompt,
                              const QString& preset) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, preset, &accepted);
    return accepted ? text : preset;
}

int TQtDialogs::chooseItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items) {
    bool accepted = false;
    const QString chosen = QInputDialog::getItem(parent, title, label, items, 0, false, &accepted);
    return accepted ? static_cast<int>(items.indexOf(chosen)) : -1;
}

int TQtDialogs::ask(QWidget* parent, const QString& title, const QString& text,
                    const QStringList& buttons, const QString& checkBox, bool& checked) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> made;
    for (const QString& caption : buttons) {
        made.push_back(box.addButton(caption, QMessageBox::AcceptRole));
    }
    // Cancel, and Escape, answer nothing: the work asked about stops.
    QAbstractButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(cancel);
    if (!checkBox.isEmpty()) {
        box.setCheckBox(new QCheckBox(checkBox));
        box.checkBox()->setChecked(checked);
    }
    box.exec();
    checked = box.checkBox() != nullptr && box.checkBox()->isChecked();
    return static_cast<int>(made.indexOf(box.clickedButton()));
}

std::optional<QFont> TQtDialogs::chooseFont(QWidget* parent, const QFont& initial) {
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, WithMatchingStyleName(initial), parent);
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

namespace {

class TQtProgress : public TProgress {
public:
    TQtProgress(QWidget* parent, const QString& title, const QString& label, int steps)
        : m_box(label, QStringLiteral("Cancel"), 0, steps, parent) {
        m_box.setWindowTitle(title);
        m_box.setWindowModality(Qt::WindowModal);
        m_box.setMinimumDuration(0);
        m_box.setAutoClose(false);
        m_box.setValue(0);
    }
    // A window-modal box processes the events itself on each value.
    bool step(int done) override {
        m_box.setValue(done);
        return !m_box.wasCanceled();
    }

private:
    QProgressDialog m_box;
};

}  // namespace

// Without a printer the dialog still offers printing into a PDF file.
bool TQtDialogs::print(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TQtDialogs::runModal(QDialog& dialog) {
    dialog.exec();
}

std::unique_ptr<TProgress> TQtDialogs::progress(QWidget* parent, const QString& title,
                                                const QString& label, int steps) {
    return std::make_unique<TQtProgress>(parent, title, label, steps);
}

}  // namespace sw::ui
