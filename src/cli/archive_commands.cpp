#include "cli/archive_commands.h"

#include <filesystem>
#include <set>

#include "archive/archive.h"
#include "archive/archive_edit.h"
#include "cli/command_error.h"
#include "cli/edit_commands.h"
#include "cli/sources.h"
#include "cli/text_edge.h"
#include "edit/pc_file_to_add.h"
#include "edit/writable_diskette.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"

namespace sw::cli {

namespace {

// Whether the archive goes onto the diskette `target` names rather than into a PC file.
bool isDiskette(const std::string& target) {
    std::string card;
    int volume = 0;
    if (ParseCardVolume(target, card, volume)) {
        return true;
    }
    if (!std::filesystem::is_regular_file(target)) {
        return false;
    }
    TTIDisk disk;
    return ReadImageFile(target, disk, {});
}

// The members the files make, in the order given; a name given twice, or no TI file name,
// ends the command before anything is written.
std::vector<TArchiveMember> membersOf(const std::vector<std::string>& files, std::ostream& err) {
    std::vector<TArchiveMember> members;
    std::set<std::string> names;
    for (const std::string& location : files) {
        std::string name;
        TFileToAdd contents;
        if (std::filesystem::is_regular_file(location)) {
            try {
                TPCFileToAdd file = ReadPCFileToAdd(location, false);
                name = file.ProposedName;
                contents = std::move(file.File);
            } catch (const TNotATIFile& refusal) {
                throw CommandError(refusal.what());
            }
        } else {
            const TTIFile file = LoadSource(location, err);
            name = TrimTI(file.Name);
            contents = FileToAddFrom(file);
        }
        name = TrimTI(name);
        if (const std::string reason = BadFileNameReason(name); !reason.empty()) {
            throw CommandError(location + ": " + reason);
        }
        if (!names.insert(name).second) {
            throw CommandError("two members would be named " + VisibleUtf8(name));
        }
        members.push_back(ArchiveMemberFrom(name, contents));
    }
    return members;
}

std::string sectorsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sector" : " sectors");
}

std::string summary(const std::string& name, const std::vector<TArchiveMember>& members,
                    const TFileToAdd& archive) {
    return VisibleUtf8(name) + ": an archive of " + std::to_string(members.size()) +
           (members.size() == 1 ? " member" : " members") + " in " +
           sectorsText(archive.Sectors.size());
}

int makeArchive(const TArchiveArguments& a, std::ostream& out, std::ostream& err) {
    const bool onDiskette = isDiskette(a.Target);
    std::vector<std::string> files = a.Items;
    std::string name;
    if (onDiskette) {
        if (!a.Name.empty()) {
            throw CommandError(
                "--name names an archive written to a PC file; on a diskette "
                "its name comes before the files");
        }
        name = TypedNameBytes(files.front());
        files.erase(files.begin());
        if (const std::string reason = BadFileNameReason(name); !reason.empty()) {
            throw CommandError(reason);
        }
    } else {
        name = a.Name.empty() ? TINameFromPCName(a.Target) : TypedNameBytes(a.Name);
        std::error_code ignored;
        if (!a.Force &&
            std::filesystem::exists(std::filesystem::symlink_status(a.Target, ignored))) {
            throw CommandError(a.Target +
                               " already exists and is no diskette image; add "
                               "--force to replace it");
        }
        for (const std::string& file : files) {
            RefuseOutputOverInput(a.Target, SourceFile(file));
        }
    }
    if (files.empty()) {
        throw CommandError("give the files to archive");
    }
    const std::vector<TArchiveMember> members = membersOf(files, err);
    TFileToAdd archive = ArchiveFile(members, a.Plain ? TArchiveForm::Plain : TArchiveForm::Packed);
    if (onDiskette) {
        return EditDisketteAt(a.Target, a.Yes, out, err,
                              [&](TWritableDiskette& diskette, std::vector<std::string>& said) {
                                  diskette.addFile(name, archive);
                                  said.push_back(summary(name, members, archive));
                              });
    }
    TTIFile file = TIFileFrom(archive);
    file.Header.StoredName = name.substr(0, fdr::kNameLength);
    file.Header.StoredName.resize(fdr::kNameLength, ' ');
    file.Header.ExtendedFlags = tifiles::kExtendedMark;
    WriteTIFilesFile(a.Target, BuildExportHeader(file.Header), file);
    out << summary(name, members, archive) << ", written to " << a.Target << "\n";
    return 0;
}

}  // namespace

bool IsPCArchive(const std::string& path) {
    return std::filesystem::is_regular_file(path) && ArchiveAt(path).has_value();
}

int ChangePCArchive(
    const std::string& path, std::ostream& out,
    const std::function<void(std::vector<TArchiveMember>&, std::vector<std::string>&)>& change) {
    std::vector<std::string> said;
    const std::size_t members =
        sw::ChangePCArchive(path, [&](std::vector<TArchiveMember>& kept) { change(kept, said); });
    for (const std::string& line : said) {
        out << line << "\n";
    }
    out << path << ": " << members << (members == 1 ? " member\n" : " members\n");
    return 0;
}

void AddArchiveCommands(CLI::App& app, TArchiveArguments& a, std::function<int()>& command,
                        std::ostream& out, std::ostream& err) {
    CLI::App* archive = app.add_subcommand(
        "archive", "Pack TI files into an archive, on a diskette or as a TIFILES file");
    archive
        ->add_option("TARGET", a.Target,
                     "Diskette image (or CARD:VOL) to put the archive on, or the TIFILES file "
                     "to write")
        ->required();
    archive
        ->add_option("FILE", a.Items,
                     "On a diskette: the archive's TI name, then the files. Each file a TIFILES "
                     "or v9t9 file, IMAGE:NAME or an archive's member")
        ->required();
    archive->add_option("--name", a.Name,
                        "TI name of an archive written to a PC file (default: its PC name)");
    archive->add_flag("--plain", a.Plain,
                      "Leave the archive unpacked (DIS/FIX 128) instead of packing it "
                      "(INT/FIX 128)");
    archive->add_flag("--yes", a.Yes, "Write to the card when TARGET is CARD:VOL");
    archive->add_flag("--force", a.Force, "Replace a PC file TARGET that exists");
    archive->callback([&] { command = [&] { return makeArchive(a, out, err); }; });
}

}  // namespace sw::cli
