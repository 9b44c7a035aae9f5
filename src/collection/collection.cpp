#include "collection/collection.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/tifiles_reader.h"
#include "format/format_choice.h"
#include "format/visible_text.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/io_error.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

constexpr int kSourcesABatch = 50;

const char* const kSchema = R"(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS sources(
    id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, size INTEGER, mtime INTEGER,
    kind TEXT, volume TEXT);
CREATE TABLE IF NOT EXISTS files(
    id INTEGER PRIMARY KEY, source INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
    name TEXT, type TEXT, reclen INTEGER, sectors INTEGER, protected INTEGER);
CREATE INDEX IF NOT EXISTS files_by_source ON files(source);
CREATE VIRTUAL TABLE IF NOT EXISTS texts USING fts5(body);
)";

// One prepared statement, finalized when it goes.
class TStatement {
public:
    TStatement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            throw TCollectionError(std::string("the collection's database: ") + sqlite3_errmsg(db));
        }
    }
    ~TStatement() { sqlite3_finalize(m_statement); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& bind(int at, const std::string& text) {
        sqlite3_bind_text(m_statement, at, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& bind(int at, long long value) {
        sqlite3_bind_int64(m_statement, at, value);
        return *this;
    }
    // True while a row is there to read.
    bool step() {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            throw TCollectionError(std::string("the collection's database: ") +
                                   sqlite3_errmsg(m_db));
        }
        return false;
    }
    void run() {
        step();
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    std::string text(int column) const {
        const auto* value = sqlite3_column_text(m_statement, column);
        return value == nullptr ? std::string() : reinterpret_cast<const char*>(value);
    }
    long long integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

long long modificationTime(const fs::path& path) {
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    return error ? 0
                 : std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch())
                       .count();
}

// A TI file's row and, when a formatter renders it, its text.
struct TIndexedFile {
    std::string Name;
    std::string Type;
    int RecordLength = 0;
    int Sectors = 0;
    bool Protected = false;
    std::string Text;
};

TIndexedFile describe(const std::string& name, const TTIFile& file) {
    TIndexedFile described;
    described.Name = Latin1ToUtf8(TrimTI(name));
    described.Type = MakeFileType(file.Header.StatusFlag, file.Header.RecSize);
    described.RecordLength = file.Header.RecSize;
    described.Sectors = file.Header.Sectors;
    described.Protected = (file.Header.StatusFlag & status::kProtected) != 0;
    const TFormatters formatters = AvailableFormatters(file);
    if (formatters.Basic || formatters.DV80 || formatters.Companion) {
        for (const TFormattedLine& line : RenderFile(file, DefaultRendering(file), {})) {
            described.Text += Latin1ToUtf8(line.Text) + "\n";
        }
    }
    return described;
}

// What a PC file holds as TI sources: none (no TI source), or its files and volume name.
struct TReadSource {
    std::string Kind;  // "image", "tifile"; empty: no TI source
    std::string Volume;
    std::vector<TIndexedFile> Files;
};

TReadSource readSource(const std::string& path) {
    TReadSource source;
    if (ClassifyPCFile(path) == TPCFileKind::TIFiles) {
        TTIDisk disk;
        TTIFile file;
        TSectorViewState view;
        if (OpenTIFilesFile(path, disk, file, view, {}) && file.Header.isTIFile()) {
            source.Kind = "tifile";
            const std::string stored = TrimTI(file.Header.StoredName);
            std::string name = stored;
            if (name.empty()) {
                name = fs::path(path).stem().string();
                for (char& c : name) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
            }
            source.Files.push_back(describe(name, file));
        }
        return source;
    }
    TTIDisk disk;
    TSectorViewState view;
    if (!ReadImageFile(path, disk, view, {})) {
        return source;
    }
    source.Kind = "image";
    source.Volume = Latin1ToUtf8(TrimTI(disk.Info.Diskname));
    for (std::size_t index = 0; index < disk.Directory.size(); ++index) {
        TTIFile file;
        ExtractDisketteFile(disk, static_cast<int>(index), file, view, {});
        source.Files.push_back(describe(disk.Directory[index].Filename, file));
    }
    return source;
}

}  // namespace

std::string DefaultCollectionPath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return (fs::path(data) / "sectorwise" / "collection.sqlite").string();
    }
    const char* home = std::getenv("HOME");
    return (fs::path(home != nullptr ? home : ".") / ".local" / "share" / "sectorwise" /
            "collection.sqlite")
        .string();
}

TCollection::TCollection(const std::string& path) : m_path(path) {
    std::error_code ignored;
    if (const fs::path folder = fs::path(path).parent_path(); !folder.empty()) {
        fs::create_directories(folder, ignored);
    }
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "cannot be opened";
        sqlite3_close(m_db);
        throw TIoError(path, reason);
    }
    execute(kSchema);
}

TCollection::~TCollection() {
    sqlite3_close(m_db);
}

void TCollection::execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : "failed";
        sqlite3_free(message);
        throw TCollectionError(m_path + ": " + reason);
    }
}

TIndexCounts TCollection::index(const std::vector<std::string>& folders,
                                const std::function<void(const std::string&)>& warn) {
    TIndexCounts counts;
    TStatement known(m_db, "SELECT id, size, mtime FROM sources WHERE path = ?");
    TStatement dropTexts(
        m_db, "DELETE FROM texts WHERE rowid IN (SELECT id FROM files WHERE source = ?)");
    TStatement dropSource(m_db, "DELETE FROM sources WHERE id = ?");
    TStatement addSource(m_db,
                         "INSERT INTO sources(path, size, mtime, kind, volume) VALUES(?,?,?,?,?)");
    TStatement addFile(m_db,
                       "INSERT INTO files(source, name, type, reclen, sectors, protected) "
                       "VALUES(?,?,?,?,?,?)");
    TStatement addText(m_db, "INSERT INTO texts(rowid, body) VALUES(?, ?)");
    const auto drop = [&](long long id) {
        dropTexts.bind(1, id).run();
        dropSource.bind(1, id).run();
    };
    std::set<std::string> seen;
    int inBatch = 0;
    execute("BEGIN");
    try {
        for (const std::string& folder : folders) {
            std::error_code error;
            fs::recursive_directory_iterator walk(
                folder, fs::directory_options::skip_permission_denied, error);
            if (error) {
                throw TIoError(folder, error.message());
            }
            for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
                if (error) {
                    warn(walk->path().string() + ": " + error.message());
                    error.clear();
                    continue;
                }
                const fs::path path = fs::absolute(walk->path()).lexically_normal();
                std::error_code statusError;
                const fs::file_status status = fs::status(path, statusError);
                if (fs::is_directory(status)) {
                    continue;
                }
                const auto size = fs::is_regular_file(status) ? fs::file_size(path, statusError)
                                                              : std::uintmax_t{0};
                if (!fs::is_regular_file(status) || size == 0) {
                    ++counts.Skipped;  // FIFOs and devices are never opened
                    continue;
                }
                const std::string name = path.string();
                seen.insert(name);
                const long long mtime = modificationTime(path);
                known.bind(1, name);
                long long id = -1;
                bool same = false;
                if (known.step()) {
                    id = known.integer(0);
                    same = known.integer(1) == static_cast<long long>(size) &&
                           known.integer(2) == mtime;
                }
                known.run();
                if (same) {
                    ++counts.Unchanged;
                    continue;
                }
                if (id >= 0) {
                    drop(id);
                }
                TReadSource source;
                try {
                    source = readSource(name);
                } catch (const std::exception& failure) {
                    warn(failure.what());
                    ++counts.Unreadable;
                    continue;
                }
                if (source.Kind.empty()) {
                    ++counts.Skipped;
                    continue;
                }
                ++(source.Kind == "image" ? counts.Images : counts.TIFiles);
                addSource.bind(1, name)
                    .bind(2, static_cast<long long>(size))
                    .bind(3, mtime)
                    .bind(4, source.Kind)
                    .bind(5, source.Volume)
                    .run();
                const long long sourceId = sqlite3_last_insert_rowid(m_db);
                for (const TIndexedFile& file : source.Files) {
                    addFile.bind(1, sourceId)
                        .bind(2, file.Name)
                        .bind(3, file.Type)
                        .bind(4, static_cast<long long>(file.RecordLength))
                        .bind(5, static_cast<long long>(file.Sectors))
                        .bind(6, static_cast<long long>(file.Protected))
                        .run();
                    if (!file.Text.empty()) {
                        addText.bind(1, sqlite3_last_insert_rowid(m_db)).bind(2, file.Text).run();
                    }
                }
                if (++inBatch == kSourcesABatch) {
                    execute("COMMIT");
                    execute("BEGIN");
                    inBatch = 0;
                }
            }
            // Sources under this folder that are gone.
            const std::string prefix = fs::absolute(fs::path(folder)).lexically_normal().string();
            TStatement under(m_db, "SELECT id, path FROM sources WHERE substr(path, 1, ?) = ?");
            under.bind(1, static_cast<long long>(prefix.size())).bind(2, prefix);
            std::vector<long long> gone;
            while (under.step()) {
                if (seen.count(under.text(1)) == 0) {
                    gone.push_back(under.integer(0));
                }
            }
            for (const long long id : gone) {
                drop(id);
                ++counts.Removed;
            }
        }
        execute("COMMIT");
    } catch (...) {
        execute("ROLLBACK");
        throw;
    }
    return counts;
}

std::vector<TFoundFile> TCollection::find(const std::string& pattern, const std::string& words) {
    std::string sql =
        "SELECT sources.path, files.name, files.type, files.sectors FROM files "
        "JOIN sources ON sources.id = files.source WHERE upper(files.name) GLOB upper(?1)";
    if (!words.empty()) {
        sql += " AND files.id IN (SELECT rowid FROM texts WHERE texts MATCH ?2)";
    }
    sql += " ORDER BY sources.path, files.name";
    TStatement query(m_db, sql.c_str());
    query.bind(1, pattern.empty() ? std::string("*") : pattern);
    if (!words.empty()) {
        query.bind(2, words);
    }
    std::vector<TFoundFile> found;
    while (query.step()) {
        found.push_back(
            {query.text(0), query.text(1), query.text(2), static_cast<int>(query.integer(3))});
    }
    return found;
}

}  // namespace sw
