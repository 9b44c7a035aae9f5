#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "edit/diskette_store.h"

class QUndoGroup;
class QUndoStack;

namespace sw::ui {

// The edits of the diskettes the window shows. Each edit is made whole by the core on the
// diskette's store (an image file, a card volume) and kept on that diskette's undo stack;
// undo and redo write the diskette back the same way. Each diskette keeps its history while
// another is shown. An undo or redo is refused, and the history forgotten, when the store no
// longer holds what the edit left (changed by someone else).
class TDisketteEditor : public QObject {
    Q_OBJECT
public:
    using TStoreMaker = std::function<std::unique_ptr<TDisketteStore>()>;
    // Asked before every write; false leaves the store untouched. Empty: never asked.
    using TConfirm = std::function<bool(const QString& what)>;

    explicit TDisketteEditor(QObject* parent = nullptr);
    ~TDisketteEditor() override;

    // The stacks of every diskette, the one shown active: the Undo and Redo actions follow it.
    QUndoGroup* group() const { return m_group; }
    // The history of the diskette shown; none when it cannot be edited.
    QUndoStack* stack() const { return m_stack; }

    // The diskette now shown lives where `maker` opens it, its edits kept under `key` (its
    // location): the history kept under that key before comes back. An empty maker: the
    // diskette cannot be edited, and no history is active.
    void setStore(const QString& key, TStoreMaker maker, TConfirm confirm = {});
    // Makes `change` on the diskette `maker` opens, which is not the one shown, and keeps the
    // edit in the history under `key`, to be undone when that diskette is shown again. False
    // when nothing changed; a refusal raises TEditRefusal and leaves every byte as it was.
    // `confirm`, when given, is asked before the write, as for the diskette shown.
    bool editElsewhere(const QString& key, const TStoreMaker& maker, const QString& text,
                       const std::function<void(TWritableDiskette&)>& change,
                       const TConfirm& confirm = {});
    // Drops the history kept under `key`, as when its diskette is closed.
    void forget(const QString& key);
    bool editable() const { return static_cast<bool>(m_maker); }

    // Makes `change` on the diskette, named `text` on the Undo menu. False when the user
    // declined to write or nothing changed; a refusal raises TEditRefusal and leaves every
    // byte as it was.
    bool edit(const QString& text, const std::function<void(TWritableDiskette&)>& change);
    // Undo and redo the last edit; errors are raised as edit raises them.
    void undo();
    void redo();

signals:
    // The store holds new bytes: the diskette is to be shown again.
    void changed();

private:
    class TEditCommand;
    // Writes `bytes` where the store holds `expected`.
    bool writeBack(const std::vector<std::uint8_t>& expected,
                   const std::vector<std::uint8_t>& bytes, const QString& what);
    void step(bool back);
    // The stack kept under `key`, made (and put in the group) the first time.
    QUndoStack* stackOf(const QString& key);

    QUndoGroup* m_group;
    std::map<QString, QUndoStack*> m_stacks;  // by key, owned by the group's parent
    QUndoStack* m_stack = nullptr;
    TStoreMaker m_maker;
    TConfirm m_confirm;
};

}  // namespace sw::ui
