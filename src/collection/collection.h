#pragma once

#include <cstdint>
#include <functional>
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
    int Images = 0;      // diskette images read (any container)
    int TIFiles = 0;     // TIFILES and v9t9 files read
    int Unchanged = 0;   // sources whose size and modification time had not changed
    int Skipped = 0;     // files that are no TI source, empty files, FIFOs, devices
    int Unreadable = 0;  // files that could not be read (each one warned about)
    int Removed = 0;     // sources whose files are gone
};

// One TI file found: where it is (the image's path, or the TI file's own), its TI name (UTF-8,
// each byte as its Latin-1 character, trailing blanks trimmed), type and sectors.
struct TFoundFile {
    std::string Source;
    std::string Name;
    std::string Type;
    int Sectors = 0;
};

// The default place of the index: $XDG_DATA_HOME/sectorwise/collection.sqlite, or
// ~/.local/share/sectorwise/collection.sqlite.
std::string DefaultCollectionPath();

// An index of the TI sources under some folders, kept in an SQLite database: for each source
// its path, size and modification time and volume name; for each TI file its name, type,
// record length, sectors and protection; the text of each file a formatter renders, in a
// full-text table.
class TCollection {
public:
    // Opens or makes the database at `path` (its folder made when missing).
    explicit TCollection(const std::string& path);
    ~TCollection();
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // Walks `folders` recursively and brings the index up to date: sources found by content
    // (never by name), unchanged ones skipped, changed ones read again, gone ones dropped.
    // Symbolic links to folders are not followed (no loops); FIFOs and devices are never
    // opened. Each batch of sources is written in one transaction. `warn` hears each file that
    // could not be read.
    TIndexCounts index(const std::vector<std::string>& folders,
                       const std::function<void(const std::string&)>& warn);

    // The TI files whose name matches `pattern` (a glob, ignoring the case of ASCII letters;
    // empty: any) and whose rendered text matches `words` (the full-text query syntax; empty:
    // any), in source and name order.
    std::vector<TFoundFile> find(const std::string& pattern, const std::string& words);

private:
    void execute(const std::string& sql);
    sqlite3* m_db = nullptr;
    std::string m_path;
};

}  // namespace sw
