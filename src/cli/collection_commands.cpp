#include "cli/collection_commands.h"

#include <unistd.h>

#include <chrono>
#include <iostream>

#include <filesystem>

#include "cli/text_edge.h"
#include "collection/collection.h"
#include "model/io_error.h"

namespace sw::cli {

namespace {

namespace fs = std::filesystem;

std::string databaseOf(const TCollectionArguments& a) {
    return a.Database.empty() ? DefaultCollectionPath() : a.Database;
}

// The line that shows an index run's progress on a terminal, written over in place a few
// times a second and wiped at the end.
class TProgressLine {
public:
    explicit TProgressLine(std::ostream& err) : m_err(err) {}
    ~TProgressLine() { clear(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void show(std::size_t done, std::size_t total, const std::string& path) {
        const auto now = std::chrono::steady_clock::now();
        // The first call, and the first after clear(), draws at once; later ones within 100 ms of
        // the last drawing are dropped, so a fast walk does not flood the terminal.
        if (m_shown && now - m_last < std::chrono::milliseconds(100)) {
            return;
        }
        m_last = now;
        m_shown = true;
        std::string line = "indexing " + std::to_string(done) + " of " + std::to_string(total);
        if (!path.empty()) {
            line += ": ";
            // With "indexing 5 of 120: " taking 19 of the 79 columns, room is 60: a path of 70
            // bytes is cut at byte 13, and its last 57 bytes follow the three dots. Two 20-digit
            // counts would still leave 24, so the cut never falls past the end of the path.
            const std::size_t room = kWidth > line.size() ? kWidth - line.size() : 0;
            // The end of a long path says most: its file name.
            line += path.size() <= room ? path : "..." + path.substr(path.size() - room + 3);
        }
        // Padding with blanks covers what a longer line left behind.
        line.resize(kWidth, ' ');
        m_err << "\r" << line << std::flush;
    }

    // Wipes the line, so that what is written next starts on an empty line.
    void clear() {
        if (m_shown) {
            m_err << "\r" << std::string(kWidth, ' ') << "\r" << std::flush;
            m_shown = false;
        }
    }

private:
    static constexpr std::size_t kWidth = 79;
    std::ostream& m_err;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_last;
};

int indexFolders(const TCollectionArguments& a, std::ostream& out, std::ostream& err) {
    TCollection collection(databaseOf(a));
    TIndexCounts counts;
    {
        // The block ends the progress line's life before the counts are printed, and the line is
        // wiped even when index() throws.
        TProgressLine progress(err);
        TIndexWatch watch;
        watch.Warn = [&err, &progress](const std::string& warning) {
            progress.clear();
            err << "sectorwise-cli: warning: " << warning << "\n";
        };
        // Progress is drawn only when err is the real standard error and that is a terminal, so a
        // redirected log or another stream gets the warnings alone.
        if (&err == &std::cerr && ::isatty(STDERR_FILENO) == 1) {
            watch.Progress = [&progress](std::size_t done, std::size_t total,
                                         const std::string& path) {
                progress.show(done, total, path);
            };
        }
        counts = collection.index(a.Folders, watch);
    }
    out << IndexCountsText(counts) << "\n";
    return 0;
}

int findFiles(const TCollectionArguments& a, std::ostream& out, std::ostream& err) {
    std::vector<TFoundFile> found;
    try {
        // A database named that does not exist is a mistake, not an empty collection; the
        // user's own is made on first use.
        std::error_code missing;
        if (!a.Database.empty() && !fs::exists(a.Database, missing)) {
            throw TIoError(a.Database, "no such collection (index a folder into it first)");
        }
        const std::string words = a.Query ? a.Words : WordsAsQuery(a.Words);
        if (!a.Words.empty() && words.empty()) {
            throw TCollectionError("\"" + a.Words + "\" holds no word to look for");
        }
        if (!fs::exists(databaseOf(a), missing)) {
            return 1;  // nothing indexed yet
        }
        TCollection collection(databaseOf(a), TCollection::TOpening::ReadOnly);
        found = collection.find(a.Pattern, words, 0, false);
    } catch (const std::exception& error) {
        err << "sectorwise-cli: " << error.what() << "\n";
        return 2;
    }
    for (const TFoundFile& file : found) {
        out << ControlsPictured(file.Source) << "\t" << ControlsPictured(file.Name) << "\t"
            << file.Type << "\t" << file.Sectors << "\n";
    }
    return found.empty() ? 1 : 0;
}

}  // namespace

void RefreshIndexOf(const std::string& path, int volume, std::ostream& err) {
    RefreshCollectionEntry(path, volume, [&err](const std::string& warning) {
        err << "sectorwise-cli: warning: " << warning << "\n";
    });
}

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
                     "Words that must all occur in the file's rendered text, each as written "
                     "(TI-WRITER, DSK1.LOAD, \"a phrase\")");
    find->add_flag("--query", a.Query,
                   "Take --text as the full-text query language instead (a OR b, NOT c, pre*)");
    find->add_option("--db", a.Database, "Index file (default: " + DefaultCollectionPath() + ")");
    find->callback([&] { command = [&] { return findFiles(a, out, err); }; });
}

}  // namespace sw::cli
