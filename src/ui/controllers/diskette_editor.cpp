#include "ui/controllers/diskette_editor.h"

#include <QUndoGroup>
#include <QUndoStack>

namespace sw::ui {

// One edit: the diskette before and after it. The stack's own undo and redo only move its
// place; the editor writes the bytes first.
class TDisketteEditor::TEditCommand : public QUndoCommand {
public:
    TEditCommand(const QString& text, TEditOutcome outcome)
        : QUndoCommand(text), Outcome(std::move(outcome)) {}
    void undo() override {}
    void redo() override {}

    TEditOutcome Outcome;
};

TDisketteEditor::TDisketteEditor(QObject* parent)
    : QObject(parent), m_group(new QUndoGroup(this)) {}

TDisketteEditor::~TDisketteEditor() = default;

void TDisketteEditor::setStore(const QString& key, TStoreMaker maker, TConfirm confirm) {
    m_maker = std::move(maker);
    m_confirm = std::move(confirm);
    m_stack = m_maker ? stackOf(key) : nullptr;
    m_group->setActiveStack(m_stack);
}

QUndoStack* TDisketteEditor::stackOf(const QString& key) {
    QUndoStack*& kept = m_stacks[key];
    if (kept == nullptr) {
        kept = new QUndoStack(this);
        m_group->addStack(kept);
    }
    return kept;
}

bool TDisketteEditor::editElsewhere(const QString& key, const TStoreMaker& maker,
                                    const QString& text,
                                    const std::function<void(TWritableDiskette&)>& change,
                                    const TConfirm& confirm) {
    const std::unique_ptr<TDisketteStore> store = maker();
    const TEditOutcome outcome =
        EditDiskette(*store, change, [&confirm, &text] { return !confirm || confirm(text); });
    if (outcome.After == outcome.Before) {
        return false;
    }
    stackOf(key)->push(new TEditCommand(text, outcome));
    return true;
}

void TDisketteEditor::forget(const QString& key) {
    const auto kept = m_stacks.find(key);
    if (kept == m_stacks.end()) {
        return;
    }
    if (kept->second == m_stack) {
        setStore({}, {});
    }
    delete kept->second;
    m_stacks.erase(kept);
}

bool TDisketteEditor::edit(const QString& text,
                           const std::function<void(TWritableDiskette&)>& change) {
    if (!m_maker) {
        throw TEditRefusal("this diskette cannot be edited");
    }
    const std::unique_ptr<TDisketteStore> store = m_maker();
    // The question comes once the change is made in memory: a refusal asks nothing.
    const TEditOutcome outcome =
        EditDiskette(*store, change, [this, &text] { return !m_confirm || m_confirm(text); });
    if (outcome.After == outcome.Before) {
        return false;
    }
    m_stack->push(new TEditCommand(text, outcome));
    emit changed();
    return true;
}

void TDisketteEditor::undo() {
    step(true);
}

void TDisketteEditor::redo() {
    step(false);
}

void TDisketteEditor::step(bool back) {
    if (m_stack == nullptr) {
        return;
    }
    const int index = back ? m_stack->index() - 1 : m_stack->index();
    const auto* command = dynamic_cast<const TEditCommand*>(m_stack->command(index));
    if (command == nullptr || !m_maker) {
        return;
    }
    const QString what =
        (back ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + command->text();
    const TEditOutcome& outcome = command->Outcome;
    if (!writeBack(back ? outcome.After : outcome.Before, back ? outcome.Before : outcome.After,
                   what)) {
        return;
    }
    if (back) {
        m_stack->undo();
    } else {
        m_stack->redo();
    }
    emit changed();
}

bool TDisketteEditor::writeBack(const std::vector<std::uint8_t>& expected,
                                const std::vector<std::uint8_t>& bytes, const QString& what) {
    const std::unique_ptr<TDisketteStore> store = m_maker();
    const std::shared_ptr<void> held = store->hold();
    if (store->read() != expected) {
        m_stack->clear();
        throw TEditRefusal(store->displayName() +
                           " has changed since it was edited here; nothing was undone or "
                           "redone, and the edit history is forgotten");
    }
    if (m_confirm && !m_confirm(what)) {
        return false;
    }
    store->write(bytes);
    return true;
}

}  // namespace sw::ui
