#include "packed/packed_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "model/chd_image.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "packed/chd_compressed.h"

namespace sw {

namespace {

// The packings' extensions, as a file packed alone loses its own and an entry packed itself
// is known.
struct TPackExtension {
    const char* Extension;
    TPackKind Kind;
};
constexpr std::array<TPackExtension, 7> kExtensions = {{{".zip", TPackKind::Zip},
                                                        {".7z", TPackKind::SevenZip},
                                                        {".gz", TPackKind::Gzip},
                                                        {".tgz", TPackKind::Gzip},
                                                        {".xz", TPackKind::Xz},
                                                        {".bz2", TPackKind::Bzip2},
                                                        {".tbz2", TPackKind::Bzip2}}};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return text;
}

bool packedByName(const std::string& name) {
    const std::string low = lowered(name);
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](const TPackExtension& e) { return low.ends_with(e.Extension); });
}

bool packedAlone(TPackKind kind) {
    return kind == TPackKind::Gzip || kind == TPackKind::Xz || kind == TPackKind::Bzip2 ||
           kind == TPackKind::Chd;
}

// The name of the one file a packing of one file holds: the PC file's, without the
// packing's extension.
std::string aloneName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string low = lowered(name);
    for (const TPackExtension& e : kExtensions) {
        if (low.ends_with(e.Extension) && low.size() > std::strlen(e.Extension)) {
            return name.substr(0, name.size() - std::strlen(e.Extension));
        }
    }
    return name + ".unpacked";
}

struct TArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using TReader = std::unique_ptr<archive, TArchiveFree>;

TReader newReader(TPackKind kind) {
    TReader reader(archive_read_new());
    switch (kind) {
        case TPackKind::Zip:
            archive_read_support_format_zip(reader.get());
            break;
        case TPackKind::SevenZip:
            archive_read_support_format_7zip(reader.get());
            break;
        case TPackKind::Gzip:
            archive_read_support_filter_gzip(reader.get());
            archive_read_support_format_raw(reader.get());
            break;
        case TPackKind::Xz:
            archive_read_support_filter_xz(reader.get());
            archive_read_support_format_raw(reader.get());
            break;
        case TPackKind::Bzip2:
            archive_read_support_filter_bzip2(reader.get());
            archive_read_support_format_raw(reader.get());
            break;
        case TPackKind::Chd:  // unpacked apart from libarchive
        case TPackKind::None:
            break;
    }
    return reader;
}

std::string errorOf(archive* reader) {
    const char* text = archive_error_string(reader);
    return text != nullptr ? text : "it cannot be read";
}

// Where the packed bytes come from: a PC file, or bytes in memory.
struct TPackedInput {
    std::string Path;  // the PC file, or the name the bytes go by
    std::span<const std::uint8_t> Bytes;
    bool InMemory = false;
};

TReader openReader(const TPackedInput& input, TPackKind kind) {
    TReader reader = newReader(kind);
    const int opened =
        input.InMemory
            ? archive_read_open_memory(reader.get(), input.Bytes.data(), input.Bytes.size())
            : archive_read_open_filename(reader.get(), input.Path.c_str(), 1 << 16);
    if (opened != ARCHIVE_OK) {
        const int error = archive_errno(reader.get());
        if (!input.InMemory && (error == ENOENT || error == EACCES || error == EISDIR)) {
            throw TIoError(input.Path, std::strerror(error));
        }
        throw TPackedRefusal(input.Path + ": " + errorOf(reader.get()));
    }
    return reader;
}

TPackKind kindOf(const TPackedInput& input) {
    if (input.InMemory) {
        return PackKindOf(input.Bytes);
    }
    return PackKindOfFile(input.Path);
}

// Walks the entries, handing each regular file to `visit`, which yields true to stop there.
template <typename Visit>
void walk(const TPackedInput& input, Visit visit) {
    const TPackKind kind = kindOf(input);
    if (kind == TPackKind::None) {
        throw TPackedRefusal(input.Path + ": not a packed file");
    }
    TReader reader = openReader(input, kind);
    archive_entry* entry = nullptr;
    while (true) {
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF) {
            return;
        }
        if (next < ARCHIVE_WARN) {
            throw TPackedRefusal(input.Path + " is damaged: " + errorOf(reader.get()));
        }
        if (archive_entry_filetype(entry) != AE_IFREG && !packedAlone(kind)) {
            continue;
        }
        TPackedEntry found;
        const char* name = archive_entry_pathname(entry);
        found.Name = packedAlone(kind) ? aloneName(input.Path) : name != nullptr ? name : "";
        found.Size = archive_entry_size_is_set(entry) != 0 ? archive_entry_size(entry) : -1;
        found.Packed = packedByName(found.Name);
        if (visit(found, reader.get())) {
            return;
        }
    }
}

// A compressed CHD's bytes, from the PC file or from memory.
std::vector<std::uint8_t> chdBytes(const TPackedInput& input) {
    if (input.InMemory) {
        return {input.Bytes.begin(), input.Bytes.end()};
    }
    const std::string bytes = ReadWholeFile(input.Path);
    return {bytes.begin(), bytes.end()};
}

// A compressed CHD's one entry: the disk, named after the file.
TPackedEntry chdEntry(const TPackedInput& input) {
    const std::string name = std::filesystem::path(input.Path).filename().string();
    const std::size_t dot = name.rfind('.');
    return {dot == std::string::npos || dot == 0 ? name + ".raw" : name.substr(0, dot) + ".raw", -1,
            false};
}

std::vector<TPackedEntry> list(const TPackedInput& input) {
    if (kindOf(input) == TPackKind::Chd) {
        return {chdEntry(input)};
    }
    std::vector<TPackedEntry> entries;
    walk(input, [&](const TPackedEntry& entry, archive*) {
        entries.push_back(entry);
        return false;
    });
    return entries;
}

std::vector<std::uint8_t> unpack(const TPackedInput& input, const std::string& name,
                                 std::size_t limit) {
    if (kindOf(input) == TPackKind::Chd) {
        if (name != chdEntry(input).Name) {
            throw TPackedRefusal(input.Path + " holds no file named " + name);
        }
        std::string problem;
        std::optional<std::vector<std::uint8_t>> disk =
            DecompressChd(chdBytes(input), limit, problem);
        if (!disk) {
            throw TPackedRefusal(input.Path + ": " + problem);
        }
        return std::move(*disk);
    }
    std::vector<std::uint8_t> bytes;
    bool found = false;
    const std::string where = input.Path + ":" + name;
    walk(input, [&](const TPackedEntry& entry, archive* reader) {
        if (entry.Name != name) {
            return false;
        }
        found = true;
        if (entry.Packed) {
            throw TPackedRefusal(where +
                                 " is packed itself; packed files are opened one level "
                                 "deep only: unpack " +
                                 input.Path + " first");
        }
        if (entry.Size > static_cast<long long>(limit)) {
            throw TPackedRefusal(where + " unpacks to " + std::to_string(entry.Size) +
                                 " bytes, more than the " + std::to_string(limit >> 20) +
                                 " MiB Sectorwise unpacks into memory: unpack it first");
        }
        std::array<std::uint8_t, 1 << 16> buffer{};
        while (true) {
            const la_ssize_t read = archive_read_data(reader, buffer.data(), buffer.size());
            if (read == 0) {
                break;
            }
            if (read < 0) {
                throw TPackedRefusal(where + " is damaged: " + errorOf(reader));
            }
            if (bytes.size() + static_cast<std::size_t>(read) > limit) {
                throw TPackedRefusal(where + " unpacks to more than the " +
                                     std::to_string(limit >> 20) +
                                     " MiB Sectorwise unpacks into memory; it was stopped there");
            }
            bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + read);
        }
        return true;
    });
    if (!found) {
        throw TPackedRefusal(input.Path + " holds no file named " + name);
    }
    if (PackKindOf(bytes) != TPackKind::None) {
        throw TPackedRefusal(where +
                             " is packed itself; packed files are opened one level deep "
                             "only: unpack " +
                             input.Path + " first");
    }
    return bytes;
}

}  // namespace

TPackKind PackKindOf(std::span<const std::uint8_t> head) {
    const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
        return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
    };
    if (starts({'P', 'K', 3, 4}) || starts({'P', 'K', 5, 6})) {
        return TPackKind::Zip;
    }
    if (starts({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C})) {
        return TPackKind::SevenZip;
    }
    if (starts({0x1F, 0x8B})) {
        return TPackKind::Gzip;
    }
    if (starts({0xFD, '7', 'z', 'X', 'Z', 0})) {
        return TPackKind::Xz;
    }
    if (starts({'B', 'Z', 'h'})) {
        return TPackKind::Bzip2;
    }
    if (IsCompressedChd(head)) {
        return TPackKind::Chd;
    }
    return TPackKind::None;
}

TPackKind PackKindOfFile(const std::string& path) {
    std::array<std::uint8_t, chd::kCompressors + 4> head{};
    const std::size_t read = PcFileReader(path).readAt(0, head);
    return PackKindOf(std::span<const std::uint8_t>(head).first(read));
}

const char* PackKindName(TPackKind kind) {
    switch (kind) {
        case TPackKind::Zip:
            return "zip";
        case TPackKind::SevenZip:
            return "7z";
        case TPackKind::Gzip:
            return "gzip";
        case TPackKind::Xz:
            return "xz";
        case TPackKind::Bzip2:
            return "bzip2";
        case TPackKind::Chd:
            return "chd";
        case TPackKind::None:
            break;
    }
    return "";
}

std::vector<TPackedEntry> ListPackedFile(const std::string& path) {
    return list({path, {}, false});
}

std::vector<std::uint8_t> UnpackEntry(const std::string& path, const std::string& name,
                                      std::size_t limit) {
    return unpack({path, {}, false}, name, limit);
}

std::vector<std::uint8_t> PackBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                    TPackKind kind) {
    static constexpr std::array<std::pair<int, int>, 6> kWriters = {{
        {0, 0},
        {ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE},
        {ARCHIVE_FORMAT_7ZIP, ARCHIVE_FILTER_NONE},
        {ARCHIVE_FORMAT_RAW, ARCHIVE_FILTER_GZIP},
        {ARCHIVE_FORMAT_RAW, ARCHIVE_FILTER_XZ},
        {ARCHIVE_FORMAT_RAW, ARCHIVE_FILTER_BZIP2},
    }};
    const auto [format, filter] = kWriters.at(static_cast<std::size_t>(kind));
    // Packed bytes are never much larger than what they pack: room for all of it and the
    // packing's own records.
    std::vector<std::uint8_t> out(bytes.size() + bytes.size() / 8 + (1 << 16));
    std::size_t used = 0;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                   &archive_write_free);
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        &archive_entry_free);
    archive_entry_set_pathname(entry.get(), name.c_str());
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    if (kind == TPackKind::None || archive_write_set_format(writer.get(), format) != ARCHIVE_OK ||
        archive_write_add_filter(writer.get(), filter) != ARCHIVE_OK ||
        archive_write_open_memory(writer.get(), out.data(), out.size(), &used) != ARCHIVE_OK ||
        archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
        archive_write_data(writer.get(), bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size()) ||
        archive_write_close(writer.get()) != ARCHIVE_OK) {
        throw TPackedRefusal(name + " could not be packed: " + errorOf(writer.get()));
    }
    out.resize(used);
    return out;
}

std::vector<TPackedEntry> ListPackedBytes(std::span<const std::uint8_t> bytes,
                                          const std::string& name) {
    return list({name, bytes, true});
}

std::vector<std::uint8_t> UnpackEntryOfBytes(std::span<const std::uint8_t> bytes,
                                             const std::string& name, const std::string& entry,
                                             std::size_t limit) {
    return unpack({name, bytes, true}, entry, limit);
}

}  // namespace sw
