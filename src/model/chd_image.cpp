#include "model/chd_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace sw {

namespace {

std::uint64_t word64(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        value = value << 8 | bytes[at + k];
    }
    return value;
}

std::uint32_t word32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A compressor's four-character code as text ("zlib", "lzma").
std::string codeText(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>(code >> shift & 0xFF);
        text += c >= ' ' && c < 127 ? c : '?';
    }
    return text;
}

// "CYLS:615,HEADS:2,SECS:32,BPS:256": each field's number, 0 where missing.
void takeGeometry(const std::string& text, TChdHardDisk& disk) {
    const auto field = [&](const char* name) {
        const std::size_t at = text.find(name);
        if (at == std::string::npos) {
            return 0;
        }
        int value = 0;
        for (std::size_t k = at + std::strlen(name);
             k < text.size() && k < at + 16 && text[k] >= '0' && text[k] <= '9'; ++k) {
            value = value * 10 + (text[k] - '0');
        }
        return value;
    };
    disk.Cylinders = field("CYLS:");
    disk.Heads = field("HEADS:");
    disk.SectorsPerTrack = field("SECS:");
    disk.BytesPerSector = field("BPS:");
}

// Walks the metadata chain from `offset` for the hard disk's geometry; a chain that loops or
// leaves the file ends the walk.
void readGeometry(const TChdRead& read, std::uint64_t fileSize, std::uint64_t offset,
                  TChdHardDisk& disk) {
    for (int hops = 0; offset != 0 && offset < fileSize && hops < 64; ++hops) {
        std::array<std::uint8_t, chd::kMetadataHeader> header{};
        if (read(offset, header) < header.size()) {
            return;
        }
        const std::uint32_t tag = word32(header, 0);
        const std::uint32_t length = word32(header, 4) & 0xFFFFFF;
        const std::uint64_t next = word64(header, 8);
        if (tag == chd::kHardDiskMetadata && length <= 256) {
            std::string text(length, '\0');
            const std::size_t got =
                read(offset + chd::kMetadataHeader,
                     {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
            text.resize(got);
            takeGeometry(text, disk);
            return;
        }
        offset = next;
    }
}

}  // namespace

TChdRead ChdReaderOf(std::span<const std::uint8_t> file) {
    return [file](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
        if (offset >= file.size()) {
            return 0;
        }
        const auto start = static_cast<std::size_t>(offset);
        const std::size_t count = std::min(out.size(), file.size() - start);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
        return count;
    };
}

bool IsChd(std::span<const std::uint8_t> head) {
    return head.size() >= chd::kTagLength &&
           std::memcmp(head.data(), chd::kTag, chd::kTagLength) == 0;
}

std::optional<TChdHardDisk> DecodeChd(const TChdRead& read, std::uint64_t fileSize,
                                      std::string& problem) {
    std::array<std::uint8_t, chd::kHeaderV5> header{};
    if (read(0, header) < 16 || !IsChd(header)) {
        problem = "no CHD header";
        return std::nullopt;
    }
    const std::uint32_t version = word32(header, 12);
    if (version != 5) {
        problem = "a CHD of version " + std::to_string(version) + "; only version 5 is read";
        return std::nullopt;
    }
    if (fileSize < chd::kHeaderV5 || word32(header, 8) < chd::kHeaderV5) {
        problem = "its CHD header is cut short";
        return std::nullopt;
    }
    std::string codes;
    for (std::size_t c = 0; c < 4; ++c) {
        if (const std::uint32_t code = word32(header, chd::kCompressors + 4 * c); code != 0) {
            codes += (codes.empty() ? "" : ", ") + codeText(code);
        }
    }
    if (!codes.empty()) {
        problem = "its hunks are compressed (" + codes + "): only uncompressed CHDs are read";
        return std::nullopt;
    }
    TChdHardDisk disk;
    disk.LogicalBytes = word64(header, chd::kLogicalBytes);
    disk.HunkBytes = word32(header, chd::kHunkBytes);
    disk.UnitBytes = word32(header, chd::kUnitBytes);
    const std::uint64_t mapOffset = word64(header, chd::kMapOffset);
    if (disk.HunkBytes == 0 || disk.HunkBytes > (1U << 24) || disk.UnitBytes == 0 ||
        disk.HunkBytes % disk.UnitBytes != 0) {
        problem = "its hunk size (" + std::to_string(disk.HunkBytes) + " bytes) is none a CHD has";
        return std::nullopt;
    }
    const std::uint64_t hunks = (disk.LogicalBytes + disk.HunkBytes - 1) / disk.HunkBytes;
    // The map lies within the file: a map claimed longer than the file is no map.
    if (mapOffset > fileSize || hunks > (fileSize - mapOffset) / 4) {
        problem = "its hunk map reaches past the end of the file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> map(static_cast<std::size_t>(hunks) * 4);
    if (read(mapOffset, map) < map.size()) {
        problem = "its hunk map cannot be read whole";
        return std::nullopt;
    }
    disk.MapOffset = mapOffset;
    disk.Map.resize(static_cast<std::size_t>(hunks));
    for (std::size_t h = 0; h < disk.Map.size(); ++h) {
        disk.Map[h] = word32(map, 4 * h);
    }
    readGeometry(read, fileSize, word64(header, chd::kMetaOffset), disk);
    return disk;
}

std::size_t ReadChdBytes(const TChdRead& read, const TChdHardDisk& disk, std::uint64_t offset,
                         std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    std::size_t done = 0;
    while (done < out.size() && offset + done < disk.LogicalBytes) {
        const std::uint64_t at = offset + done;
        const std::uint64_t hunk = at / disk.HunkBytes;
        const std::uint64_t within = at % disk.HunkBytes;
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(
            {out.size() - done, disk.HunkBytes - within, disk.LogicalBytes - at}));
        if (hunk < disk.Map.size() && disk.Map[hunk] != 0) {
            read(std::uint64_t{disk.Map[hunk]} * disk.HunkBytes + within, out.subspan(done, count));
        }
        done += count;
    }
    return done;
}

std::optional<std::vector<std::uint8_t>> RewriteChd(std::vector<std::uint8_t> file,
                                                    const TChdHardDisk& disk,
                                                    std::span<const std::uint8_t> logical,
                                                    std::string& problem) {
    if (logical.size() != disk.LogicalBytes || disk.HunkBytes == 0) {
        problem = "the disk's size is not the container's";
        return std::nullopt;
    }
    const std::uint64_t hunkBytes = disk.HunkBytes;
    const std::uint64_t mapEnd = disk.MapOffset + 4 * std::uint64_t{disk.Map.size()};
    const auto zeros = [](auto bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
    };
    const auto putEntry = [&](std::size_t h, std::uint64_t place) {
        const std::size_t entry = static_cast<std::size_t>(disk.MapOffset + 4 * h);
        for (int k = 0; k < 4; ++k) {
            file[entry + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(place >> (24 - 8 * k));
        }
    };
    // Hunks that held data and now hold zeros, by their place in the file.
    std::map<std::uint64_t, std::size_t> emptied;
    for (std::size_t h = 0; h < disk.Map.size(); ++h) {
        const std::uint64_t at = std::uint64_t{disk.Map[h]} * hunkBytes;
        const std::size_t from = static_cast<std::size_t>(h * hunkBytes);
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(hunkBytes, logical.size() - from));
        const std::span<const std::uint8_t> bytes = logical.subspan(from, count);
        if (disk.Map[h] == 0) {
            if (zeros(bytes)) {
                continue;
            }
            // A new hunk after everything the file holds, on a hunk boundary.
            const std::uint64_t place = (file.size() + hunkBytes - 1) / hunkBytes;
            if (place > 0xFFFFFFFFu) {
                problem = "the container would grow past what its map can name";
                return std::nullopt;
            }
            file.resize(static_cast<std::size_t>(place * hunkBytes), 0);
            file.insert(file.end(), bytes.begin(), bytes.end());
            file.resize(static_cast<std::size_t>((place + 1) * hunkBytes), 0);
            putEntry(h, place);
            continue;
        }
        if (at < mapEnd) {
            problem = "its hunk map puts hunk " + std::to_string(h) + " over the header or the map";
            return std::nullopt;
        }
        if (file.size() < at + hunkBytes) {
            file.resize(static_cast<std::size_t>(at + hunkBytes), 0);
        }
        const auto held = std::span<const std::uint8_t>(file).subspan(
            static_cast<std::size_t>(at), static_cast<std::size_t>(hunkBytes));
        if (zeros(bytes) && !zeros(held)) {
            emptied[disk.Map[h]] = h;
        }
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // A hunk emptied at the file's end goes as it came, the file then as it was before the hunk
    // was added (an edit undone gives back the very file).
    for (auto last = emptied.find(file.size() / hunkBytes - 1);
         file.size() % hunkBytes == 0 && last != emptied.end();
         last = emptied.find(file.size() / hunkBytes - 1)) {
        putEntry(last->second, 0);
        file.resize(file.size() - static_cast<std::size_t>(hunkBytes));
        emptied.erase(last);
    }
    return file;
}

}  // namespace sw
