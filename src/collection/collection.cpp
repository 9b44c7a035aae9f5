#include "collection/collection.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "archive/archive.h"
#include "card/card_image_reader.h"
#include "files/file_gathering.h"
#include "files/pc_file_kind.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_reader.h"
#include "format/format_choice.h"
#include "format/forth_screen.h"
#include "format/visible_text.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "packed/packed_file.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

constexpr int kSourcesABatch = 500;
// The schema's version: the index in a database of another version was written by another
// program and is built again (its folders are kept; all else it holds comes from the files).
constexpr int kSchemaVersion = 5;

const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS folders(path TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS pcfiles(
    id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, size INTEGER, mtime INTEGER, kind TEXT);
CREATE TABLE IF NOT EXISTS sources(
    id INTEGER PRIMARY KEY, pcfile INTEGER NOT NULL REFERENCES pcfiles(id) ON DELETE CASCADE,
    volume INTEGER, name TEXT, sectors INTEGER, sides INTEGER, density INTEGER, tracks INTEGER,
    entry TEXT);
CREATE INDEX IF NOT EXISTS sources_by_pcfile ON sources(pcfile);
CREATE TABLE IF NOT EXISTS files(
    id INTEGER PRIMARY KEY, source INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
    name TEXT, key TEXT, type TEXT, reclen INTEGER, sectors INTEGER, protected INTEGER);
CREATE INDEX IF NOT EXISTS files_by_source ON files(source);
CREATE INDEX IF NOT EXISTS files_by_key ON files(key);
CREATE VIRTUAL TABLE IF NOT EXISTS texts USING fts5(body, columnsize=0);
)";

// The folders are the user's choice and stay; the rest is read again by the next update.
const char* const kOldTables = R"(
DROP TABLE IF EXISTS texts; DROP TABLE IF EXISTS files; DROP TABLE IF EXISTS sources;
DROP TABLE IF EXISTS pcfiles;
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
            const std::string reason = sqlite3_errmsg(m_db);
            sqlite3_reset(m_statement);
            throw TCollectionError("the collection's database: " + reason);
        }
        return false;
    }
    // Runs the statement to its end and makes it ready to run again.
    void run() {
        while (step()) {
        }
        reset();
    }
    void reset() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    std::string text(int column) const {
        const auto* value = sqlite3_column_text(m_statement, column);
        return value == nullptr ? std::string() : reinterpret_cast<const char*>(value);
    }
    long long integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool null(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// Runs SQL without results; a failure throws, its text after `where`.
void runSql(sqlite3* db, const std::string& sql, const std::string& where) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : "failed";
        sqlite3_free(message);
        throw TCollectionError(where + ": " + reason);
    }
}

// A name or name pattern as names are looked up: ASCII letters upper-cased, so that a
// pattern with a plain beginning finds its names through the index of keys.
std::string NameKey(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return name;
}

// A path as the index keeps it: absolute, without "." and ".." steps or a trailing separator.
std::string normal(const std::string& path) {
    std::string kept = fs::absolute(fs::path(path)).lexically_normal().string();
    while (kept.size() > 1 && kept.back() == '/') {
        kept.pop_back();
    }
    return kept;
}

// Whether `path` is `folder` or lies under it.
bool isUnder(const std::string& path, const std::string& folder) {
    if (folder == "/") {
        return true;
    }
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// A PC file found by the walk: its path, size and modification time (nanoseconds).
struct TCandidate {
    std::string Path;
    long long Size = 0;
    long long Mtime = 0;
};

// The file at `path` (links followed) as a candidate; false when it is no regular file or
// cannot be looked at. One system call: a walk over a large tree makes one per file.
bool lookAt(const std::string& path, TCandidate& file) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    file.Path = path;
    file.Size = static_cast<long long>(status.st_size);
    file.Mtime = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL +
                 static_cast<long long>(status.st_mtim.tv_nsec);
    return true;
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

// A diskette: an image's, or a card volume's.
struct TIndexedDiskette {
    int Volume = 0;
    // The file of a packed PC file the image is, or the partition of an IDE disk; empty for
    // any other.
    std::string Entry;
    bool TIFile = false;  // a TI file kept in a packed PC file, as a diskette of one file
    std::string Name;
    int Sectors = 0;
    int Sides = 0;
    int Density = 0;
    int Tracks = 0;
    std::vector<TIndexedFile> Files;
};

void addLines(std::string& text, const std::vector<TFormattedLine>& lines) {
    for (const TFormattedLine& line : lines) {
        text += Latin1ToUtf8(line.Text);
        text += '\n';
    }
}

TIndexedFile describe(const std::string& name, const TTIFile& file) {
    TIndexedFile described;
    described.Name = Latin1ToUtf8(TrimTI(name));
    described.Type = MakeFileType(file.Header.StatusFlag, file.Header.RecSize);
    described.RecordLength = file.Header.RecSize;
    described.Sectors = file.Header.Sectors;
    described.Protected = (file.Header.StatusFlag & status::kProtected) != 0;
    const TFormatters formatters = AvailableFormatters(file);
    if (formatters.Basic || formatters.DV80 || formatters.Companion) {
        addLines(described.Text, RenderFile(file, DefaultRendering(file), {}));
    }
    return described;
}

// The text of a FORTH diskette's screens: each screen's lines, control codes as blanks,
// blank lines left out.
std::string forthScreensText(const TTIDisk& disk) {
    std::string text;
    const auto sectors = static_cast<SectorNumber>(disk.SectorList.size());
    for (SectorNumber first = 0; first < sectors; first += kForthScreenSectors) {
        for (std::string line : ForthScreenLines(disk, first)) {
            for (char& c : line) {
                const auto code = static_cast<unsigned char>(c);
                c = code < 32 || code == 127 ? ' ' : c;
            }
            line = TrimTI(line);
            if (!line.empty()) {
                text += Latin1ToUtf8(line);
                text += '\n';
            }
        }
    }
    return text;
}

// The members of an archive, each under ARCHIVE.NAME, as the command line and the window name
// them.
void describeMembers(const std::string& archiveName, const TTIFile& file,
                     std::vector<TIndexedFile>& files) {
    if (!ArchiveFormOf(file)) {
        return;
    }
    const TArchive archive = ReadArchiveFile(file);
    for (std::size_t m = 0; m < archive.Members.size(); ++m) {
        files.push_back(
            describe(TrimTI(archiveName) + "." + TrimTI(archive.Members[m].Record.Filename),
                     ArchiveMemberFile(archive, m)));
    }
}

TIndexedDiskette describeDiskette(const TTIDisk& disk, int volume) {
    TIndexedDiskette described;
    described.Volume = volume;
    described.Name = Latin1ToUtf8(TrimTI(disk.Info.Diskname));
    described.Sectors = disk.Info.SectorCount;
    described.Sides = disk.Info.Sides;
    described.Density = disk.Info.Density;
    described.Tracks = disk.Info.TracksPerSide;
    TSectorViewState view;
    // Archives' members come after the diskette's files, which keep their index order.
    std::vector<TIndexedFile> members;
    for (std::size_t index = 0; index < disk.Directory.size(); ++index) {
        TTIFile file;
        ExtractDisketteFile(disk, static_cast<int>(index), file, view, {});
        described.Files.push_back(describe(ListedName(disk.Directory[index]), file));
        describeMembers(ListedName(disk.Directory[index]), file, members);
    }
    if (IsForthDiskette(disk)) {
        described.Files[kForthScreensIndex].Text += forthScreensText(disk);
    }
    std::move(members.begin(), members.end(), std::back_inserter(described.Files));
    return described;
}

enum class TSourceKind { None, Image, Card, TIFile, Packed };

const char* kindName(TSourceKind kind) {
    switch (kind) {
        case TSourceKind::Image:
            return "image";
        case TSourceKind::Card:
            return "card";
        case TSourceKind::TIFile:
            return "tifile";
        case TSourceKind::Packed:
            return "packed";
        case TSourceKind::None:
            break;
    }
    return "";
}

// What reading a PC file found: its kind and, for an image or a TI file, its diskette (a TI
// file as a diskette of one file), for a packed file the images it holds, or what made it
// unreadable. A card is only recognised here; the writer reads it volume by volume, so that
// no card is held in memory whole.
struct TRead {
    TSourceKind Kind = TSourceKind::None;
    std::vector<TIndexedDiskette> Diskettes;
    std::string Failure;
};

// The diskette images, card images (their volumes) and TI files a packed PC file holds, each
// unpacked as opening it unpacks it; files that are none of these, packed themselves or
// refused are left out.
std::vector<TIndexedDiskette> describePacked(const std::string& path) {
    std::vector<TIndexedDiskette> diskettes;
    for (const TPackedEntry& entry : ListPackedFile(path)) {
        if (entry.Packed) {
            continue;
        }
        try {
            std::vector<std::uint8_t> bytes = UnpackEntry(path, entry.Name, kLargestUnpackedCard);
            // A TI file kept in it is indexed as a TI file is, under its stored name.
            if (TTIFile file; ReadTIFileBytes(bytes, path + ":" + entry.Name, file)) {
                std::string name = TrimTI(file.Header.StoredName);
                if (name.empty()) {
                    name = NameKey(fs::path(entry.Name).stem().string());
                }
                TIndexedDiskette& held = diskettes.emplace_back();
                held.Entry = entry.Name;
                held.TIFile = true;
                held.Files.push_back(describe(name, file));
                describeMembers(name, file, held.Files);
                continue;
            }
            // A card image: each volume's diskette, the card unpacked again as opening it
            // unpacks it.
            if (IsCardImageBytes(bytes)) {
                bytes = {};
                ForEachCardDiskette(path + ":" + entry.Name,
                                    [&](int volume, const TTIDisk& disk) {
                                        diskettes.push_back(describeDiskette(disk, volume));
                                        diskettes.back().Entry = entry.Name;
                                        return true;
                                    },
                                    {});
                continue;
            }
            if (bytes.size() > kLargestUnpackedEntry) {
                continue;  // larger than an image is unpacked to
            }
            const std::unique_ptr<TSectorSource> source =
                OpenImageBytes(std::move(bytes), path + ":" + entry.Name, path);
            TTIDisk disk;
            if (LoadDiskette(*source, disk, {})) {
                diskettes.push_back(describeDiskette(disk, 0));
                diskettes.back().Entry = entry.Name;
            }
        } catch (const TPackedRefusal&) {
        } catch (const TIoError&) {
        }
    }
    return diskettes;
}

TRead readSource(const std::string& path) {
    TRead read;
    PcFileReader file(path);
    SectorBytes head{};
    const std::span<const std::uint8_t> first =
        std::span<const std::uint8_t>(head).first(file.readAt(0, head));
    if (PackKindOf(first) != TPackKind::None) {
        file.close();
        try {
            read.Diskettes = describePacked(path);
        } catch (const TPackedRefusal&) {
            return read;  // damaged: another file skipped
        }
        read.Kind = read.Diskettes.empty() ? TSourceKind::None : TSourceKind::Packed;
        return read;
    }
    if (ClassifyPCFileHead(first, file.size()) == TPCFileKind::TIFiles) {
        file.close();
        TTIDisk disk;
        TTIFile tiFile;
        TSectorViewState view;
        if (!OpenTIFilesFile(path, disk, tiFile, view, {}) || !tiFile.Header.isTIFile()) {
            return read;
        }
        std::string name = TrimTI(tiFile.Header.StoredName);
        if (name.empty()) {
            name = NameKey(fs::path(path).stem().string());
        }
        read.Kind = TSourceKind::TIFile;
        read.Diskettes.emplace_back().Files.push_back(describe(name, tiFile));
        describeMembers(name, tiFile, read.Diskettes.back().Files);
        return read;
    }
    // The diskette mark lies in an odd byte of a card's first card sector, where a card has
    // zero: a file that carries it is no card.
    if (!HasDiskMarkHead(first) && IsCardImage(file)) {
        read.Kind = TSourceKind::Card;
        return read;
    }
    file.close();
    // An IDE disk: each partition's diskette, found again as IMAGE:N.
    if (const std::optional<TIdeDisk> ide = IdeDiskOfFile(path)) {
        for (const TIdePartition& partition : ide->Partitions) {
            if (TTIDisk disk; ReadImageFile(PartitionLocation(path, partition.Number), disk, {})) {
                read.Diskettes.push_back(describeDiskette(disk, 0));
                read.Diskettes.back().Entry = std::to_string(partition.Number);
            }
        }
        read.Kind = read.Diskettes.empty() ? TSourceKind::None : TSourceKind::Image;
        return read;
    }
    TTIDisk disk;
    if (ReadImageFile(path, disk, {})) {
        read.Kind = TSourceKind::Image;
        read.Diskettes.push_back(describeDiskette(disk, 0));
    }
    return read;
}

// Reads the PC files ahead of the writer on threads of their own, a bounded number of files
// ahead, each file's result taken in the files' order.
class TReadAhead {
public:
    TReadAhead(std::vector<std::string> paths, const std::atomic<bool>* cancel)
        : m_paths(std::move(paths)), m_cancel(cancel), m_reads(m_paths.size()) {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned t = 0; t < threads && t < m_paths.size(); ++t) {
            m_workers.emplace_back([this] { work(); });
        }
    }
    ~TReadAhead() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_room.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // The result of file `at`; files are taken in order.
    TRead take(std::size_t at) {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_reads[at].has_value(); });
        TRead read = std::move(*m_reads[at]);
        m_reads[at].reset();
        m_taken = at + 1;
        lock.unlock();
        m_room.notify_all();
        return read;
    }

private:
    // How many files may be read ahead of the one the writer takes.
    static constexpr std::size_t kAhead = 32;

    void work() {
        while (true) {
            std::size_t at = 0;
            {
                std::unique_lock lock(m_mutex);
                m_room.wait(lock, [&] {
                    return m_stopping || m_next >= m_paths.size() || m_next < m_taken + kAhead;
                });
                if (m_stopping || m_next >= m_paths.size()) {
                    return;
                }
                at = m_next++;
            }
            TRead read;
            if (m_cancel == nullptr || !m_cancel->load()) {
                try {
                    read = readSource(m_paths[at]);
                } catch (const std::exception& failure) {
                    read.Failure = failure.what();
                    if (read.Failure.empty()) {
                        read.Failure = m_paths[at] + ": cannot be read";
                    }
                }
            }
            {
                const std::lock_guard lock(m_mutex);
                m_reads[at] = std::move(read);
            }
            m_ready.notify_all();
        }
    }

    const std::vector<std::string> m_paths;
    const std::atomic<bool>* m_cancel;
    std::vector<std::optional<TRead>> m_reads;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// A statement prepared when it is first used: a run that writes nothing prepares nothing.
class TLazyStatement {
public:
    TLazyStatement(sqlite3* db, const char* sql) : m_db(db), m_sql(sql) {}
    TStatement* operator->() {
        if (!m_statement) {
            m_statement.emplace(m_db, m_sql);
        }
        return &*m_statement;
    }

private:
    sqlite3* m_db;
    const char* m_sql;
    std::optional<TStatement> m_statement;
};

// A PC file as the index has it; Mtime -1 for an entry a cut-off run left unfinished.
struct TKnownFile {
    long long Id = -1;
    long long Size = 0;
    long long Mtime = -1;
};

// The writes of an index run, prepared once, in batches of transactions.
class TIndexWriter {
public:
    explicit TIndexWriter(sqlite3* db)
        : m_db(db),
          m_known(db, "SELECT id, size, mtime FROM pcfiles WHERE path = ?"),
          m_dropTexts(db,
                      "DELETE FROM texts WHERE rowid IN (SELECT files.id FROM files JOIN sources "
                      "ON sources.id = files.source WHERE sources.pcfile = ?)"),
          m_dropPcFile(db, "DELETE FROM pcfiles WHERE id = ?"),
          m_dropVolumeTexts(
              db,
              "DELETE FROM texts WHERE rowid IN (SELECT files.id FROM files JOIN sources ON "
              "sources.id = files.source WHERE sources.pcfile = ?1 AND sources.volume = ?2)"),
          m_dropVolume(db, "DELETE FROM sources WHERE pcfile = ?1 AND volume = ?2"),
          m_addPcFile(db, "INSERT INTO pcfiles(path, size, kind) VALUES(?, ?, ?)"),
          m_finish(db, "UPDATE pcfiles SET size = ?2, mtime = ?3, kind = ?4 WHERE id = ?1"),
          m_addSource(db,
                      "INSERT INTO sources(pcfile, volume, name, sectors, sides, density, tracks, "
                      "entry) VALUES(?,?,?,?,?,?,?,?)"),
          m_addFile(db,
                    "INSERT INTO files(source, name, key, type, reclen, sectors, protected) "
                    "VALUES(?,?,?,?,?,?,?)"),
          m_addText(db, "INSERT INTO texts(rowid, body) VALUES(?, ?)") {}

    // Every PC file the index has, by path.
    std::unordered_map<std::string, TKnownFile> everyKnown() {
        TStatement all(m_db, "SELECT path, id, size, mtime FROM pcfiles");
        std::unordered_map<std::string, TKnownFile> known;
        while (all.step()) {
            known.emplace(all.text(0), TKnownFile{all.integer(1), all.integer(2),
                                                  all.null(3) ? -1 : all.integer(3)});
        }
        return known;
    }

    // The PC file's id when the index has it (-1 when not), and whether it is as indexed.
    std::pair<long long, bool> known(const TCandidate& file) {
        m_known->bind(1, file.Path);
        std::pair<long long, bool> found{-1, false};
        if (m_known->step()) {
            found = {m_known->integer(0), m_known->integer(1) == file.Size && !m_known->null(2) &&
                                              m_known->integer(2) == file.Mtime};
        }
        m_known->reset();
        return found;
    }

    void drop(long long pcfile) {
        m_dropTexts->bind(1, pcfile).run();
        m_dropPcFile->bind(1, pcfile).run();
    }

    void dropVolume(long long pcfile, int volume) {
        m_dropVolumeTexts->bind(1, pcfile).bind(2, static_cast<long long>(volume)).run();
        m_dropVolume->bind(1, pcfile).bind(2, static_cast<long long>(volume)).run();
    }

    // Starts the entry of a PC file: without its modification time until it is finished, so
    // that a run cut off in the middle of a card reads the card again next time.
    long long start(const TCandidate& file) {
        m_addPcFile->bind(1, file.Path).bind(2, file.Size).bind(3, std::string()).run();
        return sqlite3_last_insert_rowid(m_db);
    }

    void finish(long long pcfile, const TCandidate& file, TSourceKind kind) {
        m_finish->bind(1, pcfile)
            .bind(2, file.Size)
            .bind(3, file.Mtime)
            .bind(4, std::string(kindName(kind)))
            .run();
    }

    void add(long long pcfile, const TIndexedDiskette& diskette) {
        m_addSource->bind(1, pcfile)
            .bind(2, static_cast<long long>(diskette.Volume))
            .bind(3, diskette.Name)
            .bind(4, static_cast<long long>(diskette.Sectors))
            .bind(5, static_cast<long long>(diskette.Sides))
            .bind(6, static_cast<long long>(diskette.Density))
            .bind(7, static_cast<long long>(diskette.Tracks))
            .bind(8, diskette.Entry)
            .run();
        const long long source = sqlite3_last_insert_rowid(m_db);
        for (const TIndexedFile& file : diskette.Files) {
            m_addFile->bind(1, source)
                .bind(2, file.Name)
                .bind(3, NameKey(file.Name))
                .bind(4, file.Type)
                .bind(5, static_cast<long long>(file.RecordLength))
                .bind(6, static_cast<long long>(file.Sectors))
                .bind(7, static_cast<long long>(file.Protected))
                .run();
            if (!file.Text.empty()) {
                m_addText->bind(1, sqlite3_last_insert_rowid(m_db)).bind(2, file.Text).run();
            }
        }
        counted();
    }

    // Counts a source written; every kSourcesABatch of them are committed.
    void counted() {
        if (++m_inBatch == kSourcesABatch) {
            runSql(m_db, "COMMIT", "the collection's database");
            runSql(m_db, "BEGIN IMMEDIATE", "the collection's database");
            m_inBatch = 0;
        }
    }

private:
    sqlite3* m_db;
    TLazyStatement m_known;
    TLazyStatement m_dropTexts;
    TLazyStatement m_dropPcFile;
    TLazyStatement m_dropVolumeTexts;
    TLazyStatement m_dropVolume;
    TLazyStatement m_addPcFile;
    TLazyStatement m_finish;
    TLazyStatement m_addSource;
    TLazyStatement m_addFile;
    TLazyStatement m_addText;
    int m_inBatch = 0;
};

}  // namespace

// The queries of find, each prepared when first asked.
struct TCollection::TQueries {
    std::optional<TStatement> ByName;
    std::optional<TStatement> ByWords;
    std::optional<TStatement> ByWordsWithExcerpts;
};

std::string IndexCountsText(const TIndexCounts& counts) {
    const auto counted = [](int count, const std::string& what) {
        return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
    };
    return counted(counts.Images, "diskette image") + ", " + counted(counts.Cards, "card") + " (" +
           counted(counts.Volumes, "volume") + "), " + counted(counts.TIFiles, "TI file") +
           " read; " + std::to_string(counts.Unchanged) + " unchanged; " +
           counted(counts.Skipped, "other file") + " skipped; " +
           std::to_string(counts.Unreadable) + " unreadable; " + std::to_string(counts.Removed) +
           " gone";
}

std::string DefaultCollectionPath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return (fs::path(data) / "sectorwise" / "collection.sqlite").string();
    }
    const char* home = std::getenv("HOME");
    return (fs::path(home != nullptr ? home : ".") / ".local" / "share" / "sectorwise" /
            "collection.sqlite")
        .string();
}

TCollection::TCollection(const std::string& path, TOpening opening) : m_path(path) {
    std::error_code ignored;
    const bool reading = opening == TOpening::ReadOnly;
    if (const fs::path folder = fs::path(path).parent_path(); !folder.empty() && !reading) {
        fs::create_directories(folder, ignored);
    }
    if (sqlite3_open_v2(path.c_str(), &m_db,
                        reading ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "cannot be opened";
        sqlite3_close(m_db);
        throw TIoError(path, reason);
    }
    try {
        // Another program (or the window's indexing) may be writing: wait for it a while, and
        // let readers read while it writes.
        sqlite3_busy_timeout(m_db, 10000);
        long long version = 0;
        const auto askVersion = [&] {
            TStatement asked(m_db, "PRAGMA user_version");
            asked.step();
            version = asked.integer(0);
        };
        try {
            askVersion();
        } catch (const TCollectionError&) {
            if (!reading) {
                throw;
            }
            // A collection in a folder the user may not write to cannot keep its log beside
            // it: it is read as a file nobody changes meanwhile.
            sqlite3_close(m_db);
            m_db = nullptr;
            std::string uri = "file:";
            for (const char c : path) {
                uri += c == '%'   ? std::string("%25")
                       : c == '?' ? std::string("%3f")
                       : c == '#' ? std::string("%23")
                                  : std::string(1, c);
            }
            uri += "?immutable=1";
            if (sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                nullptr) != SQLITE_OK) {
                throw TIoError(path, m_db != nullptr ? sqlite3_errmsg(m_db) : "cannot be opened");
            }
            askVersion();
        }
        if (reading) {
            if (version != kSchemaVersion) {
                throw TCollectionError(path +
                                       " was made by another version of Sectorwise; "
                                       "index its folders again to use it");
            }
            return;
        }
        execute("PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
        if (version != kSchemaVersion) {
            // Another program may be making it at the same time: the tables are made in a
            // transaction that waits for the other's, and only when it has not made them.
            execute("BEGIN IMMEDIATE");
            try {
                long long made = 0;
                {
                    TStatement again(m_db, "PRAGMA user_version");
                    again.step();
                    made = again.integer(0);
                }
                if (made != kSchemaVersion) {
                    execute(kOldTables + std::string(kSchema) +
                            "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
                }
                execute("COMMIT");
            } catch (...) {
                rollback();
                throw;
            }
            // The log mode stays with the database file once set; while another program has
            // it open it cannot change, and that program's opening sets it.
            sqlite3_exec(m_db, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr);
        }
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

TCollection::~TCollection() {
    m_queries.reset();  // statements go before their connection
    sqlite3_close(m_db);
}

void TCollection::execute(const std::string& sql) {
    runSql(m_db, sql, m_path);
}

void TCollection::rollback() {
    // A failed write (a full disk) may have ended the transaction already: the failure that
    // did is what the caller is told, not that there was nothing to roll back.
    if (sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::vector<std::string> TCollection::folders() {
    TStatement all(m_db, "SELECT path FROM folders ORDER BY path");
    std::vector<std::string> found;
    while (all.step()) {
        found.push_back(all.text(0));
    }
    return found;
}

void TCollection::addFolder(const std::string& folder) {
    TStatement(m_db, "INSERT OR IGNORE INTO folders(path) VALUES(?)").bind(1, normal(folder)).run();
}

void TCollection::removeFolder(const std::string& folder) {
    const std::string gone = normal(folder);
    execute("BEGIN IMMEDIATE");
    try {
        TStatement(m_db, "DELETE FROM folders WHERE path = ?").bind(1, gone).run();
        const std::vector<std::string> kept = folders();
        TIndexWriter writer(m_db);
        TStatement under(m_db, "SELECT id, path FROM pcfiles");
        std::vector<long long> dropped;
        while (under.step()) {
            const std::string path = under.text(1);
            const bool held = std::any_of(kept.begin(), kept.end(), [&path](const std::string& f) {
                return isUnder(path, f);
            });
            if (isUnder(path, gone) && !held) {
                dropped.push_back(under.integer(0));
            }
        }
        for (const long long id : dropped) {
            writer.drop(id);
        }
        execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
}

bool TCollection::covered(const std::string& path) {
    const std::vector<std::string> all = folders();
    return std::any_of(all.begin(), all.end(),
                       [&path](const std::string& folder) { return isUnder(path, folder); });
}

namespace {

// The PC files under the folders (kept as the index keeps paths, so that the paths the walk
// yields, the folder's with names added, are in that form too), and what it passed over. A
// folder below them that cannot be read (no permission, too many open files) is named in a
// warning and goes into `unreached`: the files under it are not looked at, and none of them
// is taken for gone.
std::vector<TCandidate> walk(const std::vector<std::string>& folders, TIndexCounts& counts,
                             const TIndexWatch& watch, std::vector<std::string>& unreached) {
    std::vector<TCandidate> found;
    const auto missed = [&](const fs::path& folder, const std::error_code& error) {
        unreached.push_back(folder.string());
        if (watch.Warn) {
            watch.Warn(folder.string() + ": " + error.message() +
                       "; the files under it were not looked at, and none is taken for gone");
        }
    };
    for (const std::string& folder : folders) {
        std::vector<fs::path> pending = {fs::path(folder)};
        while (!pending.empty()) {
            const fs::path at = pending.back();
            pending.pop_back();
            std::error_code error;
            fs::directory_iterator entries(at, error);
            if (error && at == fs::path(folder)) {
                throw TIoError(folder, error.message());
            }
            if (error) {
                missed(at, error);
                continue;
            }
            std::vector<fs::path> below;
            for (; entries != fs::directory_iterator(); entries.increment(error)) {
                if (watch.Cancel != nullptr && watch.Cancel->load()) {
                    return found;
                }
                std::error_code kind;
                if (entries->is_directory(kind) && !kind) {
                    // A folder is walked; a link to one is not followed (no loops).
                    if (!entries->is_symlink(kind)) {
                        below.push_back(entries->path());
                    }
                    continue;
                }
                if (IsReplacingTemporaryName(entries->path().filename().string())) {
                    continue;  // a writer's file that is not yet, or never became, an image
                }
                TCandidate file;
                if (!lookAt(entries->path().string(), file) || file.Size == 0) {
                    ++counts.Skipped;  // FIFOs and devices are never opened
                    continue;
                }
                found.push_back(std::move(file));
            }
            // A failed step leaves the iterator at its end: the rest of the folder is unknown.
            if (error) {
                missed(at, error);
            }
            // Subfolders in name order, the first walked first.
            std::sort(below.rbegin(), below.rend());
            pending.insert(pending.end(), below.begin(), below.end());
        }
    }
    return found;
}

// Writes what was read of one PC file into the index: its entry made, each diskette written
// (a card's read volume by volume as they come), the entry finished. A run cancelled in the
// middle of a card leaves its entry unfinished, to be read again next time.
void store(TIndexWriter& writer, const TCandidate& file, TRead&& read, TIndexCounts& counts,
           const TIndexWatch& watch) {
    switch (read.Kind) {
        case TSourceKind::None:
            ++counts.Skipped;
            return;
        case TSourceKind::Image:
            counts.Images += static_cast<int>(read.Diskettes.size());  // an IDE disk's partitions
            break;
        case TSourceKind::Packed: {
            std::set<std::string> cards;
            for (const TIndexedDiskette& held : read.Diskettes) {
                if (held.TIFile) {
                    ++counts.TIFiles;
                } else if (held.Volume > 0) {
                    ++counts.Volumes;
                    cards.insert(held.Entry);
                } else {
                    ++counts.Images;
                }
            }
            counts.Cards += static_cast<int>(cards.size());
            break;
        }
        case TSourceKind::Card:
            ++counts.Cards;
            break;
        case TSourceKind::TIFile:
            ++counts.TIFiles;
            break;
    }
    const long long pcfile = writer.start(file);
    bool stopped = false;
    if (read.Kind == TSourceKind::Card) {
        ForEachCardDiskette(
            file.Path,
            [&](int volume, const TTIDisk& disk) {
                writer.add(pcfile, describeDiskette(disk, volume));
                ++counts.Volumes;
                stopped = watch.Cancel != nullptr && watch.Cancel->load();
                return !stopped;
            },
            [&](const std::string& notice) {
                if (watch.Warn) {
                    watch.Warn(file.Path + ": " + notice);
                }
            });
    } else {
        for (const TIndexedDiskette& diskette : read.Diskettes) {
            writer.add(pcfile, diskette);
        }
    }
    if (!stopped) {
        writer.finish(pcfile, file, read.Kind);
    }
}

// Reads one PC file and writes it into the index, on the caller's thread.
void readAndStore(TIndexWriter& writer, const TCandidate& file, TIndexCounts& counts,
                  const TIndexWatch& watch) {
    store(writer, file, readSource(file.Path), counts, watch);
}

}  // namespace

TIndexCounts TCollection::index(const std::vector<std::string>& folders, const TIndexWatch& watch) {
    TIndexCounts counts;
    std::vector<std::string> walked;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(folder)) {
            throw TIoError(folder, "not a folder");
        }
        walked.push_back(normal(folder));
    }
    std::vector<std::string> unreached;
    const std::vector<TCandidate> candidates = walk(walked, counts, watch, unreached);
    // One index run at a time: two would each take a file for new and add it twice.
    const int lock = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        throw TCollectionError("another index of " + m_path +
                               " is running; try again when it is done");
    }
    const struct TUnlock {
        int Fd;
        ~TUnlock() {
            if (Fd >= 0) {
                ::close(Fd);
            }
        }
    } unlock{lock};
    const auto cancelled = [&watch] { return watch.Cancel != nullptr && watch.Cancel->load(); };
    TIndexWriter writer(m_db);
    execute("BEGIN IMMEDIATE");
    try {
        for (const std::string& folder : walked) {
            addFolder(folder);
        }
        // Unchanged files are passed over; the rest are read ahead on other threads while
        // this one writes.
        std::unordered_map<std::string, TKnownFile> known = writer.everyKnown();
        std::vector<std::pair<std::size_t, long long>> changed;  // candidate, its old entry
        std::vector<std::string> toRead;
        for (std::size_t at = 0; at < candidates.size(); ++at) {
            const TCandidate& file = candidates[at];
            const auto entry = known.find(file.Path);
            if (entry == known.end()) {
                changed.emplace_back(at, -1);
                toRead.push_back(file.Path);
                continue;
            }
            const TKnownFile was = entry->second;
            known.erase(entry);  // what is left at the end is gone
            if (was.Size == file.Size && was.Mtime == file.Mtime) {
                ++counts.Unchanged;
            } else {
                changed.emplace_back(at, was.Id);
                toRead.push_back(file.Path);
            }
        }
        std::size_t done = counts.Unchanged;
        TReadAhead reads(std::move(toRead), watch.Cancel);
        for (std::size_t n = 0; n < changed.size() && !cancelled(); ++n) {
            const auto [at, id] = changed[n];
            const TCandidate& file = candidates[at];
            if (watch.Progress) {
                watch.Progress(done++, candidates.size(), file.Path);
            }
            TRead read = reads.take(n);
            if (id >= 0) {
                writer.drop(id);
            }
            if (!read.Failure.empty()) {
                if (watch.Warn) {
                    watch.Warn(read.Failure);
                }
                ++counts.Unreadable;
                continue;
            }
            try {
                store(writer, file, std::move(read), counts, watch);
            } catch (const TCollectionError&) {
                throw;
            } catch (const std::exception& failure) {
                // A card that failed part way: what was written of it goes, the run goes on.
                if (const auto [partial, ignored] = writer.known(file); partial >= 0) {
                    writer.drop(partial);
                }
                if (watch.Warn) {
                    watch.Warn(failure.what());
                }
                ++counts.Unreadable;
            }
        }
        counts.Cancelled = cancelled();
        if (!counts.Cancelled && watch.Progress) {
            watch.Progress(candidates.size(), candidates.size(), {});
        }
        // PC files under these folders that a walk, not cancelled, did not find are gone; not
        // those under a folder it could not read.
        if (!counts.Cancelled) {
            for (const auto& [path, was] : known) {
                const auto under = [&path = path](const std::string& f) {
                    return isUnder(path, f);
                };
                if (std::any_of(walked.begin(), walked.end(), under) &&
                    std::none_of(unreached.begin(), unreached.end(), under)) {
                    writer.drop(was.Id);
                    ++counts.Removed;
                }
            }
        }
        execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    return counts;
}

bool TCollection::refresh(const std::string& path, int volume) {
    const std::string kept = normal(path);
    if (!covered(kept)) {
        return false;
    }
    TIndexWriter writer(m_db);
    execute("BEGIN IMMEDIATE");
    try {
        TCandidate file;
        const bool there = lookAt(kept, file);
        file.Path = kept;
        const auto [id, same] = writer.known(file);
        TIndexCounts counts;
        if (!there) {
            if (id >= 0) {
                writer.drop(id);
            }
        } else if (volume > 0 && id >= 0) {
            // Only the volume written changed: it alone is read again.
            writer.dropVolume(id, volume);
            TTIDisk disk;
            if (ReadCardDiskette(kept, volume, disk, {})) {
                writer.add(id, describeDiskette(disk, volume));
            }
            writer.finish(id, file, TSourceKind::Card);
        } else {
            if (id >= 0) {
                writer.drop(id);
            }
            readAndStore(writer, file, counts, {});
        }
        execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    return true;
}

namespace {

// The line of a snippet that holds its first match, trimmed.
std::string excerptLine(const std::string& snippet) {
    const std::size_t match = snippet.find(kMatchStart);
    if (match == std::string::npos) {
        return {};
    }
    const std::size_t before = snippet.rfind('\n', match);
    const std::size_t from = before == std::string::npos ? 0 : before + 1;
    const std::size_t to = snippet.find('\n', match);
    std::string line =
        snippet.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

}  // namespace

std::vector<TFoundFile> TCollection::find(const std::string& pattern, const std::string& words,
                                          std::size_t limit, bool excerpts) {
    static const std::string kColumns =
        "SELECT pcfiles.path, sources.volume, pcfiles.kind, files.name, files.type, "
        "files.sectors, ifnull(sources.entry, ''), ";
    static const std::string kJoins =
        " JOIN sources ON sources.id = files.source JOIN pcfiles ON pcfiles.id = sources.pcfile "
        "WHERE pcfiles.mtime IS NOT NULL AND (files.key GLOB ?1 OR files.key GLOB '*.' || ?1)";
    static const std::string kOrder =
        " ORDER BY pcfiles.path, sources.entry, sources.volume, files.name LIMIT ?3";
    static const std::string kByName = kColumns + "'' FROM files" + kJoins + kOrder;
    static const std::string kFromTexts = " FROM texts JOIN files ON files.id = texts.rowid";
    static const std::string kByWords =
        kColumns + "''" + kFromTexts + kJoins + " AND texts MATCH ?2" + kOrder;
    // An excerpt costs the tokenizing of the file's text again.
    static const std::string kByWordsWithExcerpts =
        kColumns + "snippet(texts, 0, char(1), char(2), '', 16)" + kFromTexts + kJoins +
        " AND texts MATCH ?2" + kOrder;
    if (!m_queries) {
        m_queries = std::make_unique<TQueries>();
    }
    std::optional<TStatement>& prepared = words.empty() ? m_queries->ByName
                                          : excerpts    ? m_queries->ByWordsWithExcerpts
                                                        : m_queries->ByWords;
    if (!prepared) {
        prepared.emplace(m_db, (words.empty() ? kByName
                                : excerpts    ? kByWordsWithExcerpts
                                              : kByWords)
                                   .c_str());
    }
    TStatement& query = *prepared;
    query.bind(1, pattern.empty() ? std::string("*") : NameKey(pattern));
    if (!words.empty()) {
        query.bind(2, words);
    }
    query.bind(3, limit == 0 ? -1LL : static_cast<long long>(limit));
    std::vector<TFoundFile> found;
    try {
        while (query.step()) {
            TFoundFile file;
            file.Path = query.text(0);
            file.Volume = static_cast<int>(query.integer(1));
            file.TIFile = query.text(2) == kindName(TSourceKind::TIFile);
            file.Entry = query.text(6);
            const std::string volume =
                file.Volume > 0 ? ":" + std::to_string(file.Volume) : std::string();
            file.Source =
                file.Entry.empty() ? file.Path + volume : file.Path + ":" + file.Entry + volume;
            file.Name = query.text(3);
            file.Type = query.text(4);
            file.Sectors = static_cast<int>(query.integer(5));
            file.Excerpt = excerptLine(query.text(7));
            found.push_back(std::move(file));
        }
    } catch (...) {
        query.reset();
        throw;
    }
    query.reset();
    return found;
}

void RefreshCollectionEntry(const std::string& path, int volume,
                            const std::function<void(const std::string&)>& warn,
                            const std::string& database) {
    std::error_code error;
    if (!fs::is_regular_file(database, error)) {
        return;
    }
    try {
        TCollection collection(database);
        collection.refresh(path, volume);
        // Written through a symbolic link, the file the link leads to changed too.
        const fs::path real = fs::canonical(path, error);
        if (!error && real != fs::absolute(path, error).lexically_normal()) {
            collection.refresh(real.string(), volume);
        }
    } catch (const std::exception& failure) {
        if (warn) {
            warn(std::string("the collection's index was not updated: ") + failure.what());
        }
    }
}

std::string WordsAsQuery(const std::string& words) {
    std::vector<std::string> terms;
    for (std::size_t at = 0; at < words.size();) {
        if (std::isspace(static_cast<unsigned char>(words[at])) != 0) {
            ++at;
            continue;
        }
        std::size_t end = 0;
        std::string term;
        if (words[at] == '"') {
            end = words.find('"', at + 1);
            term =
                words.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            end = end == std::string::npos ? words.size() : end + 1;
        } else {
            end = at;
            while (end < words.size() &&
                   std::isspace(static_cast<unsigned char>(words[end])) == 0) {
                ++end;
            }
            term = words.substr(at, end - at);
        }
        at = end;
        if (std::none_of(term.begin(), term.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                       static_cast<unsigned char>(c) >= 0x80;
            })) {
            continue;
        }
        std::string quoted = "\"";
        for (const char c : term) {
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        terms.push_back(quoted + "\"");
    }
    if (terms.size() > kMostQueryWords) {
        throw TCollectionError("too many words to look for (" + std::to_string(terms.size()) +
                               "; at most " + std::to_string(kMostQueryWords) + ")");
    }
    std::string query;
    for (const std::string& term : terms) {
        query += (query.empty() ? "" : " ") + term;
    }
    return query;
}

}  // namespace sw
