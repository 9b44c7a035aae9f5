#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/diskette_store.h"
#include "edit/writable_diskette.h"
#include "ui/controllers/controller.h"
#include "ui/controllers/diskette_editor.h"
#include "ui/widgets/source_tabs.h"

class QMimeData;
class QTemporaryDir;

namespace sw::ui {

class TArchiveController;
class TDisketteEditor;
class TOpenController;

// Editing the diskette shown: New Image..., adding files dropped on the catalog, Delete,
// Rename, Protect, Extract All..., Save Image As..., dragging files out as TIFILES files, undo
// and redo. Each change is made by the core on the diskette's store (the image file or the
// card volume) and the diskette is shown again from it.
class TEditController : public TController {
public:
    TEditController(const TShellParts& shell, TOpenController& open);
    ~TEditController() override;

    void updateActions() override;
    // While an archive is open, the catalog's edits go to its members.
    void attach(TArchiveController* archive) { m_archive = archive; }

    // Whether the diskette shown can be edited.
    bool canEdit() const;
    // Makes `change` on the diskette shown and shows it again with the file `select`
    // selected; false when nothing was written.
    bool editDiskette(const QString& text, const std::function<void(TWritableDiskette&)>& change,
                      const std::string& select = {});

    // Where the diskette shown is edited: the image file `path`, the card volume shown, or
    // nowhere.
    void editImageFile(const QString& path);
    void editCardVolume();
    void stopEditing();
    // Drops the edit history kept under `key` (SourceKey), as when its tab is closed.
    void forgetHistory(const QString& key);

    void actNewImageExecute();
    void actDeleteFilesExecute();
    void actProtectFileExecute();
    void actNewFolderExecute();
    void actLabelDisketteExecute();
    void actProtectDisketteExecute();
    // Whether the sector view shows a sector of a diskette that may be changed, and the
    // change of one byte of it, an edit of its own.
    bool sectorEditable() const;
    void writeSectorByte(int sector, int offset, std::uint8_t value);
    // Names the diskette shown `typed`; a refusal shows its name again in the field.
    void labelDiskette(const QString& typed);
    void moveFiles(const std::vector<int>& files, const std::string& folder);
    void actExtractAllExecute();
    void actSaveImageAsExecute();
    // Tokenises a file of BASIC text into a program on the diskette shown, in the form asked.
    void actImportBasicExecute();
    void actAddFilesExecute();
    // Ctrl+C puts the selected files on the clipboard as TIFILES files (the PC files they
    // are, for the file manager too); Ctrl+V adds the files the clipboard names.
    void actCopyFilesExecute();
    void actPasteFilesExecute();
    // Ctrl+X copies as Ctrl+C does and marks the files as cut: pasted on another diskette
    // they are deleted from this one, pasted on this one they move into the directory listed.
    void actCutFilesExecute();
    // Renames the file at index row `row` to `text`, as typed in place.
    void renameFile(int row, const QString& text);
    // Renames the directory at path `folder` to `text`, as typed in place; it stays where it
    // is.
    void renameFolder(const std::string& folder, const QString& text);
    // Adds PC files (TIFILES or v9t9 files; other files as DIS/VAR 80 text when the user
    // agrees) to the diskette shown, all or none; with no diskette shown, opens the first.
    // Yields the PC files whose TI files were added (none when nothing was).
    QStringList addPCFiles(const QStringList& paths);
    // PC files dropped on the catalog or a tab: added, or with `move` (rows of a catalog
    // dragged with Shift) moved here from the diskette they were dragged out of.
    void dropPCFiles(const QStringList& paths, bool move);

private:
    // Where a file goes: its place among the files added, its path, and whether it replaces
    // the file of that path.
    struct TPlacement {
        std::size_t File;
        std::string Name;
        bool Replaces;
    };
    // The paths `wanted` settled against the diskette's files: a path taken is asked about
    // (Replace, Keep both under a new name, Skip, once or for every clash); nothing when the
    // question was closed.
    std::optional<std::vector<TPlacement>> settleClashes(const std::vector<std::string>& wanted);
    // Whether the diskette shown may be changed now; if not, says why (`whatToOpen` when no
    // editable diskette is shown).
    bool readyToChange(const QString& whatToOpen);
    // Saves the diskette shown in the container its new name's extension names; the file
    // saved, or nothing when the user cancelled.
    QString saveImageAs();
    // The diskette shown is packed: says so and offers to save it unpacked and open that,
    // yielding true; false for any other diskette.
    bool offeredToSaveUnpacked();
    // Runs `work` guarded once the event being handled is done (an editor closing, a click).
    void runAfterEvent(const std::function<void()>& work);
    // Moves the files of paths `names` into the directory `folder` of the diskette shown, as
    // one edit; false when nothing was written.
    bool moveNamed(const std::vector<std::string>& names, const std::string& folder);
    // The store of the image file `path`, its saves followed by the collection's index.
    TDisketteEditor::TStoreMaker imageFileStore(const QString& path);
    // The store of `source` (an image file, or a card volume on a card opened for it alone),
    // its saves followed by the collection's index.
    TDisketteEditor::TStoreMaker storeOf(const TSource& source);
    // The store, its saves followed by the collection's index.
    std::unique_ptr<TDisketteStore> followedByCollection(std::unique_ptr<TDisketteStore> store);
    // The names of the selected files, blanks trimmed; none (after saying so) when no file is
    // selected.
    std::vector<std::string> selectedFileNames();
    // The same, saying nothing when none is selected.
    std::vector<std::string> selectedFileNamesQuietly() const;
    // The names of the files at index rows `rows`, blanks trimmed.
    std::vector<std::string> fileNames(const std::vector<int>& rows) const;
    // The selected files saved as TIFILES files in a folder of their own, as dragged data.
    QMimeData* catalogDragData(const std::vector<int>& rows);

    TOpenController& m_open;
    TArchiveController* m_archive = nullptr;
    // The undo stack and where the diskette shown lives (the image file is the session's
    // EditImage); how the diskette is shown again after a change; the folder of the files last
    // dragged out of the catalog.
    TDisketteEditor* m_editor = nullptr;
    std::function<void()> m_reshow;
    std::unique_ptr<QTemporaryDir> m_dragFolder;
    // The TIFILES files the last Copy put on the clipboard.
    std::unique_ptr<QTemporaryDir> m_clipboardFolder;
    bool m_clipboardHasFiles = false;
    // Files to be moved from where they were taken (by Cut, or by a drag with Shift): the
    // diskette they came from (or the PC file of an archive kept on the PC), the archive
    // there they are members of (empty for the diskette's own files), their TI names, and the
    // PC files they were saved as there.
    struct TMoveOrigin {
        TSource Source;
        std::string Archive;
        std::vector<std::string> Names;
        QStringList Paths;
    };
    // Deletes the files of `origin` that were moved (`moved`, a list of names `names`) from
    // where they came; false when the user kept them there.
    bool deleteMoved(const TMoveOrigin& origin, const std::vector<std::string>& moved,
                     const QString& names, const QString& from);
    // The files at index rows `rows` of the diskette shown, saved as `data` names them, as
    // files to move; nothing where the diskette shown cannot give them up.
    std::optional<TMoveOrigin> moveOrigin(const std::vector<int>& rows, const QMimeData* data);
    // Moves the files of `origin` to the diskette shown: on the diskette they came from, into
    // the directory listed; from another, added here and then deleted there (each file
    // added; one skipped stays), an edit of that diskette's own history. Whether the files
    // left their diskette.
    bool moveHere(const TMoveOrigin& origin);
    // The source of the diskette shown where it can be edited in place: its image file or
    // its card volume.
    std::optional<TSource> m_editSource;
    std::optional<TMoveOrigin> m_cut;      // the files the last Cut put on the clipboard
    std::optional<TMoveOrigin> m_dragged;  // the files of the last drag out of the catalog
};

}  // namespace sw::ui
