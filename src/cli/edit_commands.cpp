#include "cli/edit_commands.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <memory>

#include "archive/archive_edit.h"
#include "card/volume_store.h"
#include "cli/archive_commands.h"
#include "cli/card_session.h"
#include "cli/collection_commands.h"
#include "cli/command_error.h"
#include "cli/text_edge.h"
#include "edit/diskette_store.h"
#include "edit/pc_file_to_add.h"
#include "model/image_sources.h"
#include "model/pc_file.h"
#include "packed/packed_source.h"

namespace sw::cli {

namespace {

std::string sectorsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sector" : " sectors");
}

}  // namespace

bool ParseCardVolume(const std::string& location, std::string& card, int& volume) {
    const std::size_t colon = location.rfind(':');
    if (IsFileOrDevice(location) || colon == std::string::npos || colon + 1 >= location.size() ||
        std::from_chars(location.data() + colon + 1, location.data() + location.size(), volume)
                .ptr != location.data() + location.size()) {
        return false;
    }
    // The card: a card image file or device, or a card image inside a packed file.
    const std::string left = location.substr(0, colon);
    const std::optional<TPackedLocation> packed = ParsePackedLocation(left);
    if (!IsFileOrDevice(left) && !(packed && packed->Rest.empty())) {
        return false;
    }
    // IMAGE:N of an IDE disk is its partition, opened as any image; a CHD holds no card.
    if ((!packed && IdeDiskOfFile(left)) ||
        (packed && PackKindOfFile(packed->Path) == TPackKind::Chd)) {
        return false;
    }
    card = location.substr(0, colon);
    return true;
}

TEditTarget OpenEditTarget(const std::string& location, bool yes, std::ostream& err) {
    TEditTarget target;
    std::string card;
    int volume = 0;
    const auto refresh = [&err](const std::string& path, int written) {
        RefreshIndexOf(path, written, err);
    };
    if (!ParseCardVolume(location, card, volume)) {
        // A compressed CHD named alone is edited in place, packed again; anything else packed
        // is saved unpacked first.
        if (const std::optional<TPackedLocation> packed = ParsePackedLocation(location);
            packed && !IsCompressedChdLocation(*packed)) {
            throw CommandError(PackedEditRefusal(*packed));
        }
        target.Store = std::make_unique<TImageFileStore>(location);
        target.Store->Written = refresh;
        return target;
    }
    if (!yes) {
        throw CommandError("this changes volume " + std::to_string(volume) + " of " + card +
                           "; nothing was written. Add --yes to write to the card.");
    }
    target.Session = std::make_unique<TCardSession>(card, err);
    target.Session->startVolume(volume);
    target.Store = std::make_unique<TCardVolumeStore>(target.Session->card(), volume, card);
    target.Store->Written = refresh;
    return target;
}

int EditDisketteAt(
    const std::string& location, bool yes, std::ostream& out, std::ostream& err,
    const std::function<void(TWritableDiskette&, std::vector<std::string>&)>& change) {
    TEditTarget target = OpenEditTarget(location, yes, err);
    std::vector<std::string> said;
    int free = 0;
    try {
        EditDiskette(*target.Store, [&](TWritableDiskette& diskette) {
            change(diskette, said);
            free = diskette.freeSectors();
        });
    } catch (const TStoreWriteFailed&) {
        return 1;  // the card said why on the error stream
    }
    for (const std::string& line : said) {
        out << line << "\n";
    }
    out << target.Store->displayName() << ": " << sectorsText(static_cast<std::size_t>(free))
        << " free\n";
    return 0;
}

namespace {

int editTarget(const TEditArguments& a, std::ostream& out, std::ostream& err,
               const std::function<void(TWritableDiskette&, std::vector<std::string>&)>& change) {
    return EditDisketteAt(a.Image, a.Yes, out, err, change);
}

std::string shown(const std::string& tiName) {
    return VisibleUtf8(tiName);
}

// The stored name of the file the user typed, as the diskette lists it, blanks trimmed.
std::string storedName(const TWritableDiskette& diskette, const std::string& typed) {
    const std::vector<std::string> names = diskette.fileNames();
    // The converted name is tried against the whole list before the text as typed, which still
    // finds a file stored under exactly that text when conversion alters it. The comparison is
    // exact, so upper and lower case differ.
    for (const std::string& candidate : {TypedNameBytes(typed), typed}) {
        for (const std::string& name : names) {
            if (name == candidate) {
                return name;
            }
        }
    }
    throw TEditRefusal("no file named " + typed + " on this diskette");
}

TGeometry geometryOf(const TEditArguments& a) {
    static const std::map<std::string, int> kDensities = {{"sd", 1}, {"dd", 2}, {"hd", 3}};
    // at() throws for an unknown density, but the parser admits only these three. The defaults
    // give of(2, 40, 2), which at 18 sectors a track means 2 * 40 * 18 = 1440 sectors.
    return TGeometry::of(a.Sides, a.Tracks, kDensities.at(a.Density));
}

int newImage(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    const std::string name = a.Name.empty() ? TINameFromPCName(a.Image) : TypedNameBytes(a.Name);
    const TGeometry geometry = geometryOf(a);
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link at OUT also counts as existing. A
    // path that cannot be examined counts as absent, and the attempt to write it then decides.
    if (!a.Force && std::filesystem::exists(std::filesystem::symlink_status(a.Image, ignored))) {
        throw CommandError(a.Image + " already exists; add --force to replace it");
    }
    WriteBlankImage(a.Image, geometry, name, a.Force);
    RefreshIndexOf(a.Image, 0, err);
    out << a.Image << ": a blank diskette " << shown(name) << " of " << geometry.sectors()
        << " sectors\n";
    return 0;
}

int addFiles(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    if (!a.Name.empty() && a.Files.size() > 1) {
        throw CommandError("--name names one file; " + std::to_string(a.Files.size()) +
                           " were given");
    }
    if ((a.Long || a.Merge || a.ProtectProgram) && !a.Basic) {
        throw CommandError("--long, --merge and --protect go with --basic");
    }
    if (a.Long && a.Merge) {
        throw CommandError("--long and --merge name two forms; give one");
    }
    const std::optional<TImportType> type =
        a.Type.empty() ? TImportType::None : ImportTypeNamed(a.Type);
    if (!type) {
        throw CommandError("--type takes program, dv80, df80, df128 or if128, not " + a.Type);
    }
    const std::optional<TNameProfile> names =
        a.NameProfile.empty() ? TNameProfile::Proposed : NameProfileNamed(a.NameProfile);
    if (!names) {
        throw CommandError("--names takes ti, tipi or classic99, not " + a.NameProfile);
    }
    std::vector<TPCFileToAdd> files;
    for (const std::string& path : a.Files) {
        if (a.Basic) {
            std::string said;
            files.push_back(ReadBasicSourceToAdd(path,
                                                 a.Long    ? TBasicSaveForm::Long
                                                 : a.Merge ? TBasicSaveForm::Merge
                                                           : TBasicSaveForm::Program,
                                                 a.ProtectProgram, said));
            if (!said.empty()) {
                err << said << "\n";
            }
            continue;
        }
        try {
            files.push_back(ReadPCFileAs(path, a.Text ? TImportType::DisVar80 : *type, *names));
        } catch (const TNotATIFile& refusal) {
            throw CommandError(std::string(refusal.what()) +
                               "; add --text to add it as DIS/VAR 80 text, or --basic to "
                               "tokenise BASIC source");
        }
    }
    const std::string named = TypedNameBytes(a.Name);
    if (IsPCArchive(a.Image)) {
        return ChangePCArchive(
            a.Image, out,
            [&](std::vector<TArchiveMember>& members, std::vector<std::string>& said) {
                for (const TPCFileToAdd& file : files) {
                    const std::string name = a.Name.empty() ? file.ProposedName : named;
                    AddArchiveMember(members, ArchiveMemberFrom(name, file.File));
                    said.push_back("added " + shown(name));
                }
            });
    }
    return editTarget(
        a, out, err, [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
            // --name ARCHIVE.NAME puts the file into the archive ARCHIVE.
            if (const std::optional<TMemberPath> path =
                    a.Name.empty() ? std::nullopt : MemberPathOn(diskette, named)) {
                ChangeArchiveOn(diskette, path->Archive, [&](std::vector<TArchiveMember>& members) {
                    AddArchiveMember(members, ArchiveMemberFrom(path->Member, files.front().File));
                });
                said.push_back("added " + shown(named));
                return;
            }
            for (const TPCFileToAdd& file : files) {
                const std::string name = a.Name.empty() ? file.ProposedName : named;
                diskette.addFile(name, file.File);
                said.push_back("added " + shown(name) + " (" +
                               sectorsText(file.File.Sectors.size()) + ")");
            }
        });
}

int deleteFiles(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    if (IsPCArchive(a.Image)) {
        return ChangePCArchive(
            a.Image, out,
            [&](std::vector<TArchiveMember>& members, std::vector<std::string>& said) {
                for (const std::string& typed : a.Names) {
                    RemoveArchiveMember(members, TypedNameBytes(typed));
                    said.push_back("deleted " + typed);
                }
            });
    }
    return editTarget(a, out, err,
                      [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                          for (const std::string& typed : a.Names) {
                              if (const std::optional<TMemberPath> path =
                                      MemberPathOn(diskette, TypedNameBytes(typed))) {
                                  ChangeArchiveOn(diskette, path->Archive,
                                                  [&](std::vector<TArchiveMember>& members) {
                                                      RemoveArchiveMember(members, path->Member);
                                                  });
                                  said.push_back("deleted " + typed);
                                  continue;
                              }
                              const std::string name = storedName(diskette, typed);
                              diskette.deleteFile(name);
                              said.push_back("deleted " + shown(name));
                          }
                      });
}

// A member's new name, given alone or as ARCHIVE.NAME.
std::string newMemberName(const std::string& typed) {
    const std::string name = TypedNameBytes(typed);
    const std::size_t period = name.find('.');
    return period == std::string::npos ? name : name.substr(period + 1);
}

int renameFile(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    if (IsPCArchive(a.Image)) {
        return ChangePCArchive(
            a.Image, out,
            [&](std::vector<TArchiveMember>& members, std::vector<std::string>& said) {
                RenameArchiveMember(members, TypedNameBytes(a.Name), TypedNameBytes(a.NewName));
                said.push_back("renamed " + a.Name + " to " + a.NewName);
            });
    }
    return editTarget(
        a, out, err, [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
            if (const std::optional<TMemberPath> path =
                    MemberPathOn(diskette, TypedNameBytes(a.Name))) {
                const std::string to = newMemberName(a.NewName);
                ChangeArchiveOn(diskette, path->Archive, [&](std::vector<TArchiveMember>& members) {
                    RenameArchiveMember(members, path->Member, to);
                });
                said.push_back("renamed " + a.Name + " to " + path->Archive + "." + shown(to));
                return;
            }
            const std::string from = storedName(diskette, a.Name);
            const std::string to = TypedNameBytes(a.NewName);
            diskette.renameFile(from, to);
            said.push_back("renamed " + shown(from) + " to " + shown(to));
        });
}

int protectFile(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    return editTarget(a, out, err,
                      [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                          const std::string name = storedName(diskette, a.Name);
                          diskette.setProtected(name, !a.Off);
                          said.push_back(shown(name) + (a.Off ? " unprotected" : " protected"));
                      });
}

int makeDirectory(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    return editTarget(a, out, err,
                      [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                          const std::string path = TypedNameBytes(a.Name);
                          diskette.makeDirectory(path);
                          said.push_back("made the directory " + shown(path));
                      });
}

int removeDirectory(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    return editTarget(a, out, err,
                      [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                          const std::string path = storedName(diskette, a.Name);
                          diskette.removeDirectory(path);
                          said.push_back("removed the directory " + shown(path));
                      });
}

int moveFile(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    return editTarget(
        a, out, err, [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
            const std::string name = storedName(diskette, a.Name);
            const std::string folder = TypedNameBytes(a.NewName);
            diskette.moveFile(name, folder);
            said.push_back("moved " + shown(name) + " to " +
                           (folder.empty() ? std::string("the root") : shown(folder)));
        });
}

int labelDiskette(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    return editTarget(a, out, err,
                      [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                          const std::string name = TypedNameBytes(a.Name);
                          diskette.setLabel(name);
                          said.push_back("diskette named " + shown(name));
                      });
}

int protectDiskette(const TEditArguments& a, std::ostream& out, std::ostream& err) {
    return editTarget(a, out, err,
                      [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                          diskette.setDiskProtected(!a.Off);
                          said.push_back(a.Off ? "diskette unprotected" : "diskette protected");
                      });
}

CLI::App* editCommand(CLI::App& app, const char* name, const char* description, TEditArguments& a) {
    CLI::App* command = app.add_subcommand(name, description);
    command
        ->add_option("IMAGE", a.Image,
                     "Diskette image file, CARD:VOL for a card volume, or an archive kept on "
                     "the PC")
        ->required();
    command->add_flag("--yes", a.Yes, "Write to the card when IMAGE is CARD:VOL");
    return command;
}

}  // namespace

void AddEditCommands(CLI::App& app, TEditArguments& a, std::function<int()>& command,
                     std::ostream& out, std::ostream& err) {
    CLI::App* create = app.add_subcommand("new", "Write a blank, freshly formatted diskette image");
    create->add_option("OUT", a.Image, "Image file to write")->required();
    create->add_option("--name", a.Name,
                       "Diskette name (default: OUT's name upper-cased, without extension)");
    create->add_option("--sides", a.Sides, "1 or 2 sides (default 2)")
        ->check(CLI::IsMember({1, 2}));
    create->add_option("--density", a.Density, "sd (9 sectors a track), dd (18) or hd (36)")
        ->check(CLI::IsMember({"sd", "dd", "hd"}));
    create->add_option("--tracks", a.Tracks, "40 or 80 tracks a side (default 40)")
        ->check(CLI::IsMember({40, 80}));
    create->add_flag("--force", a.Force, "Replace OUT if it exists");
    create->callback([&] { command = [&] { return newImage(a, out, err); }; });

    CLI::App* add = editCommand(app, "add", "Put TI files kept on the PC onto a diskette", a);
    add->add_option("FILE", a.Files, "TIFILES or v9t9 files, or text files with --text")
        ->required();
    add->add_option("--name", a.Name,
                    "TI name for the one file (default: from its header); ARCHIVE.NAME puts it "
                    "into the archive ARCHIVE on the diskette");
    add->add_flag(
        "--text", a.Text,
        "Add files that are no TIFILES or v9t9 file as DIS/VAR 80 text, one line a record");
    add->add_option("--type", a.Type,
                    "Add files that are no TIFILES or v9t9 file as program (the bytes a program "
                    "image), dv80 or df80 (lines as records), df128 or if128 (the bytes in "
                    "128-byte records)");
    add->add_option("--names", a.NameProfile,
                    "Read TI names from PC names as extract --all --names wrote them: ti, "
                    "tipi or classic99");
    add->add_flag("--basic", a.Basic,
                  "Tokenise files of TI BASIC or Extended BASIC text into programs (PROGRAM "
                  "form; the long form where the program is too large for it)");
    add->add_flag("--long", a.Long, "With --basic, save in the long form (INT/VAR 254)");
    add->add_flag("--merge", a.Merge, "With --basic, save in the merge form (DIS/VAR 163)");
    add->add_flag("--protect", a.ProtectProgram,
                  "With --basic, protect the program against listing");
    add->callback([&] { command = [&] { return addFiles(a, out, err); }; });

    CLI::App* remove = editCommand(app, "delete", "Delete files from a diskette", a);
    remove->add_option("NAME", a.Names, "TI file names; ARCHIVE.NAME for an archive's member")
        ->required();
    remove->callback([&] { command = [&] { return deleteFiles(a, out, err); }; });

    CLI::App* rename = editCommand(app, "rename", "Rename a file of a diskette", a);
    rename->add_option("OLD", a.Name, "TI file name; ARCHIVE.NAME for an archive's member")
        ->required();
    rename->add_option("NEW", a.NewName, "New TI file name")->required();
    rename->callback([&] { command = [&] { return renameFile(a, out, err); }; });

    CLI::App* protect = editCommand(app, "protect", "Protect a file of a diskette", a);
    protect->add_option("NAME", a.Name, "TI file name")->required();
    protect->add_flag("--off", a.Off, "Unprotect it instead");
    protect->callback([&] { command = [&] { return protectFile(a, out, err); }; });

    CLI::App* makeDir = editCommand(
        app, "mkdir", "Make a directory (a floppy's volume record names three, in the root)", a);
    makeDir->add_option("PATH", a.Name, "Its path, names joined by periods (PROGS.BASIC)")
        ->required();
    makeDir->callback([&] { command = [&] { return makeDirectory(a, out, err); }; });

    CLI::App* removeDir = editCommand(app, "rmdir", "Remove an empty directory", a);
    removeDir->add_option("PATH", a.Name, "Its path, names joined by periods")->required();
    removeDir->callback([&] { command = [&] { return removeDirectory(a, out, err); }; });

    CLI::App* move = editCommand(app, "move", "Move a file into another directory", a);
    move->add_option("PATH", a.Name, "The file's path")->required();
    move->add_option("DIR", a.NewName, "The directory to move it into; \"\" for the root")
        ->required();
    move->callback([&] { command = [&] { return moveFile(a, out, err); }; });

    CLI::App* label = editCommand(app, "label", "Name a diskette", a);
    label->add_option("NAME", a.Name, "Diskette name, 1 to 10 characters")->required();
    label->callback([&] { command = [&] { return labelDiskette(a, out, err); }; });

    CLI::App* protectDisk =
        editCommand(app, "protect-diskette", "Mark a diskette protected, as disk managers do", a);
    protectDisk->add_flag("--off", a.Off, "Unprotect it instead");
    protectDisk->callback([&] { command = [&] { return protectDiskette(a, out, err); }; });
}

}  // namespace sw::cli
