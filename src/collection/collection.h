#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace sw {

// A failure of the collection's database, with SQLite's own words.
class TCollectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an index run found.
struct TIndexCounts {
    int Images = 0;      // diskette images read (any container, packed ones each counted)
    int Cards = 0;       // card images read
    int Volumes = 0;     // diskette volumes of those cards
    int TIFiles = 0;     // TIFILES and v9t9 files read
    int Unchanged = 0;   // PC files whose size and modification time had not changed
    int Skipped = 0;     // files that are no TI source, empty files, FIFOs, devices
    int Unreadable = 0;  // files that could not be read (each one warned about)
    int Removed = 0;     // PC files that are gone
    bool Cancelled = false;
};

// What an index run found, in one line: "2 diskette images, 1 card (3 volumes), 1 TI file
// read; 0 unchanged; 3 other files skipped; 0 unreadable; 0 gone".
std::string IndexCountsText(const TIndexCounts& counts);

// Who hears an index run: each file that could not be read, the progress (PC files looked
// at of those found, and the one being read), and a flag that stops the run when set.
struct TIndexWatch {
    std::function<void(const std::string& warning)> Warn;
    std::function<void(std::size_t done, std::size_t total, const std::string& path)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};

// The marks around each matched word in an excerpt.
inline constexpr char kMatchStart = '\x01';
inline constexpr char kMatchEnd = '\x02';

// One TI file found.
struct TFoundFile {
    // Where it is as the user names it: the image's path, CARD:VOL for a card volume, the
    // packed file's path and the image's name inside (X.zip:A.dsk), IMAGE:N for a partition
    // of an IDE disk, or the TI file's own path.
    std::string Source;
    std::string Path;  // the PC file: the image, the card or the TI file
    int Volume = 0;    // the card volume; 0 for an image or a TI file
    // The image's name inside a packed PC file, or the number of an IDE disk's partition;
    // empty for any other.
    std::string Entry;
    bool TIFile = false;
    // Its TI name (UTF-8, each byte as its Latin-1 character, blanks trimmed), type, sectors.
    std::string Name;
    std::string Type;
    int Sectors = 0;
    // For a search by words: a stretch of its text around them on one line, each matched
    // word between kMatchStart and kMatchEnd.
    std::string Excerpt;
};

// The default place of the index: $XDG_DATA_HOME/sectorwise/collection.sqlite, or
// ~/.local/share/sectorwise/collection.sqlite.
std::string DefaultCollectionPath();

// An index of the TI sources under some folders, kept in an SQLite database: the folders; for
// each PC file its path, size and modification time; for each diskette in it (an image, or
// each volume of a card) its volume name and geometry; for each TI file its name, type,
// record length, sectors and protection; the text of each file a formatter renders (and the
// screens of a FORTH diskette, with its screens file), in a full-text table.
class TCollection {
public:
    // How a collection is opened: to index and refresh (made when missing), or only to find
    // in (it must exist, and may be one the user may not write to).
    enum class TOpening { ReadWrite, ReadOnly };
    // Opens or makes the database at `path` (its folder made when missing); read-only, opens
    // it as it is.
    explicit TCollection(const std::string& path, TOpening opening = TOpening::ReadWrite);
    ~TCollection();
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // Adds `folders` to the collection and brings the index of every file under them up to
    // date: sources found by content (never by name), unchanged ones skipped, changed ones
    // read again, gone ones dropped. Symbolic links to folders are not followed (no loops);
    // FIFOs and devices are never opened. Each batch of sources is written in one
    // transaction: a run cut off keeps what it wrote whole and the rest as it was. A
    // cancelled run keeps what it finished and drops nothing. Another index run of the same
    // collection at the time is refused with TCollectionError ("another index ... is
    // running"); a failed write (a full disk) is told as the database tells it.
    TIndexCounts index(const std::vector<std::string>& folders, const TIndexWatch& watch = {});
    // The folders of the collection, in name order.
    std::vector<std::string> folders();
    // Adds a folder to the collection without indexing it yet.
    void addFolder(const std::string& folder);
    // Takes a folder out of the collection, with every source under it that no other folder
    // of the collection holds.
    void removeFolder(const std::string& folder);

    // Reads the PC file `path` again when it lies in a folder of the collection (for a card,
    // only its volume `volume`); false when it lies in none. Editing calls it after saving.
    bool refresh(const std::string& path, int volume = 0);

    // The TI files whose name matches `pattern` (a glob, ignoring the case of ASCII letters;
    // empty: any; a file in a subdirectory or a member of an archive, DIR.NAME, matches by
    // its whole name or by NAME) and whose rendered text matches `words` (the full-text query
    // syntax; empty: any), in path, volume and name order; at most `limit` of them (0: all). Files
    // found by words come with an excerpt unless `excerpts` is false.
    std::vector<TFoundFile> find(const std::string& pattern, const std::string& words,
                                 std::size_t limit = 0, bool excerpts = true);

private:
    struct TQueries;
    void execute(const std::string& sql);
    // Rolls back the transaction still open, if a failure left one.
    void rollback();
    bool covered(const std::string& path);
    sqlite3* m_db = nullptr;
    std::string m_path;
    std::unique_ptr<TQueries> m_queries;
};

// After a diskette image (or volume `volume` of a card) was saved: refreshes its entry in the
// collection at `database` (by default the user's) when that collection exists and holds the
// file's folder. Never makes a database; a collection that cannot be updated is told through
// `warn`, the save stays done.
void RefreshCollectionEntry(const std::string& path, int volume,
                            const std::function<void(const std::string&)>& warn,
                            const std::string& database = DefaultCollectionPath());

// The full-text query that finds the words a person typed, each taken as it is written
// ("TI-WRITER", "DSK1.LOAD", "3.14", "don't"): every word, and every "phrase in quotation
// marks", a quoted term that must occur. Words with no letter or digit (a lone "*") are left
// out; what is left of an unclosed quotation mark is one phrase. At most kMostQueryWords
// words, else TCollectionError.
inline constexpr std::size_t kMostQueryWords = 64;
std::string WordsAsQuery(const std::string& words);

}  // namespace sw
