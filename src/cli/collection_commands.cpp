#include "cli/collection_commands.h"

#include "collection/collection.h"

namespace sw::cli {

namespace {

std::string databaseOf(const TCollectionArguments& a) {
    return a.Database.empty() ? DefaultCollectionPath() : a.Database;
}

int indexFolders(const TCollectionArguments& a, std::ostream& out, std::ostream& err) {
    TCollection collection(databaseOf(a));
    const TIndexCounts counts = collection.index(a.Folders, [&err](const std::string& warning) {
        err << "sectorwise-cli: warning: " << warning << "\n";
    });
    out << counts.Images << " diskette images, " << counts.TIFiles << " TI files read; "
        << counts.Unchanged << " unchanged; " << counts.Skipped << " other files skipped; "
        << counts.Unreadable << " unreadable; " << counts.Removed << " gone\n";
    return 0;
}

int findFiles(const TCollectionArguments& a, std::ostream& out, std::ostream& err) {
    std::vector<TFoundFile> found;
    try {
        TCollection collection(databaseOf(a));
        found = collection.find(a.Pattern, a.Words);
    } catch (const std::exception& error) {
        err << "sectorwise-cli: " << error.what() << "\n";
        return 2;
    }
    for (const TFoundFile& file : found) {
        out << file.Source << "\t" << file.Name << "\t" << file.Type << "\t" << file.Sectors
            << "\n";
    }
    return found.empty() ? 1 : 0;
}

}  // namespace

void AddCollectionCommands(CLI::App& app, TCollectionArguments& a, std::function<int()>& command,
                           std::ostream& out, std::ostream& err) {
    CLI::App* index = app.add_subcommand(
        "index", "Index the diskette images and TI files under folders, to find them later");
    index->add_option("DIR", a.Folders, "Folders to walk")->required();
    index->add_option("--db", a.Database, "Index file (default: " + DefaultCollectionPath() + ")");
    index->callback([&] { command = [&] { return indexFolders(a, out, err); }; });

    CLI::App* find = app.add_subcommand(
        "find", "Find TI files in the index by name and by words of their text; exit 1 if none");
    find->add_option("PATTERN", a.Pattern, "TI name pattern, ignoring case (LETTER, prog0*, *)");
    find->add_option("--text", a.Words,
                     "Words that must occur in the file's rendered text (\"a phrase\", a OR b)");
    find->add_option("--db", a.Database, "Index file (default: " + DefaultCollectionPath() + ")");
    find->callback([&] { command = [&] { return findFiles(a, out, err); }; });
}

}  // namespace sw::cli
