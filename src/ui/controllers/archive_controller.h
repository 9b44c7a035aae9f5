#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "ui/controllers/controller.h"

class QMimeData;
class QTemporaryDir;

namespace sw::ui {

class TEditController;
class TOpenController;

// Archives opened like folders: an archive displayed from the catalog (or opened from the PC)
// lists its members in the catalog until Close Archive (Backspace) lists the diskette's files
// again. While one is open, the catalog's actions work on its members: display, extract,
// extract all, drag out, delete, rename and adding dropped files: on the diskette shown each
// an edit of the diskette that Undo takes back, on an archive kept on the PC a rewrite of it
// after a question. New Archive... packs the
// selected files into an archive on the diskette.
class TArchiveController : public TController {
public:
    TArchiveController(const TShellParts& shell, TOpenController& open, TEditController& edit);
    ~TArchiveController() override;

    void updateActions() override;

    bool isOpen() const { return m_session.Archive.has_value(); }
    // After the diskette's file at `row` was displayed: when it is an archive, lists its
    // members.
    void openIfArchive(int row);
    // After a TI file was opened from the PC: when it is an archive, lists its members.
    void openIfPCArchive(const QString& path);
    // After the diskette shown was shown again (an edit, undo, redo): the archive open is read
    // again from it and listed, or closed when the diskette no longer holds it.
    void reopen();
    // Another diskette or file is opened: no archive is open any more.
    void forget();

    void actCloseArchiveExecute();
    void actNewArchiveExecute();
    void displayMember(int row);
    void extractMember(int row);
    void extractAllMembers();
    void deleteMembers(const std::vector<int>& rows);
    void renameMember(int row, const QString& text);
    // Adds the PC files as members, all or none; whether they were written.
    bool addMembers(const QStringList& paths);
    // The name of the archive open, and the names of its members at `rows`, blanks trimmed.
    const std::string& name() const { return m_session.Archive->Name; }
    std::vector<std::string> memberNames(const std::vector<int>& rows) const;
    // The PC file of the archive open; empty for one on the diskette shown.
    const QString& pcFile() const { return m_session.Archive->PCFile; }
    // The folder the last drag's files were written into, taken over by the caller.
    std::unique_ptr<QTemporaryDir> takeDragFolder();
    QMimeData* dragMembers(const std::vector<int>& rows);
    // Whether members can be changed: the archive lies on a diskette that can be edited, or
    // is kept on the PC (written anew in place, after a question, without undo).
    bool changeable() const;

private:
    void showMembers();
    // Changes the members of the archive open on the diskette, named `text` on the Undo menu.
    bool changeMembers(const QString& text,
                       const std::function<void(std::vector<TArchiveMember>&)>& change);
    QString title() const;

    TOpenController& m_open;
    TEditController& m_edit;
    std::unique_ptr<QTemporaryDir> m_dragFolder;
};

}  // namespace sw::ui
