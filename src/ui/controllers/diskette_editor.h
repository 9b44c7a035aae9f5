#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "edit/diskette_store.h"

class QUndoStack;

namespace sw::ui {

// The edits of the diskette the window shows. Each edit is made whole by the core on the
// diskette's store (an image file, a card volume) and kept on an undo stack; undo and redo
// write the diskette back the same way. An undo or redo is refused, and the history
// forgotten, when the store no longer holds what the edit left (changed by someone else).
class TDisketteEditor : public QObject {
    Q_OBJECT
public:
    using TStoreMaker = std::function<std::unique_ptr<TDisketteStore>()>;
    // Asked before every write; false leaves the store untouched. Empty: never asked.
    using TConfirm = std::function<bool(const QString& what)>;

    explicit TDisketteEditor(QObject* parent = nullptr);
    ~TDisketteEditor() override;

    QUndoStack* stack() const { return m_stack; }

    // The diskette now shown lives where `maker` opens it; none when it cannot be edited. The
    // undo history of the diskette shown before is forgotten.
    void setStore(TStoreMaker maker, TConfirm confirm = {});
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

    QUndoStack* m_stack;
    TStoreMaker m_maker;
    TConfirm m_confirm;
};

}  // namespace sw::ui
