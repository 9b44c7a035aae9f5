#include "files/pc_file_kind.h"

#include <span>

#include "model/byte_reader.h"
#include "model/chd_image.h"
#include "model/pc_file.h"
#include "model/ti_file.h"
#include "model/win_volume.h"

namespace sw {

TPCFileKind ClassifyPCFile(const std::string& path) {
    SectorBytes sector0{};
    PcFileReader file(path);
    // A file shorter than a sector gives a smaller count, and cutting the span to it keeps the
    // zero padding from being judged.
    const std::size_t got = file.readAt(0, sector0);
    return ClassifyPCFileHead(std::span<const std::uint8_t>(sector0).first(got), file.size());
}

bool HasDiskMark(const std::string& path) {
    SectorBytes sector0{};
    PcFileReader file(path);
    const std::size_t got = file.readAt(0, sector0);
    return HasDiskMarkHead(std::span<const std::uint8_t>(sector0).first(got));
}

TPCFileKind ClassifyPCFileHead(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    if (HasDiskMarkHead(head)) {
        return TPCFileKind::Diskette;
    }
    const ByteReader reader(head);
    if (head.size() >= tifiles::kMarkLength &&
        IsTIFilesMark(reader.text(0, tifiles::kMarkLength))) {
        return TPCFileKind::TIFiles;
    }
    if (LooksLikeV9t9(head, fileSize)) {
        return TPCFileKind::TIFiles;
    }
    return TPCFileKind::Diskette;
}

bool HasDiskMarkHead(std::span<const std::uint8_t> head) {
    return ByteReader(head).text(vib::kMark, vib::kMarkLength) == vib::kDiskMark;
}

bool IsDiskImageFile(const std::string& path) {
    SectorBytes sector0{};
    PcFileReader file(path);
    const std::span<const std::uint8_t> head =
        std::span<const std::uint8_t>(sector0).first(file.readAt(0, sector0));
    return HasDiskMarkHead(head) || IsChd(head) || DecodeWinVolume(head).has_value();
}

bool IsPCTIFile(const std::string& path) {
    if (ClassifyPCFile(path) == TPCFileKind::TIFiles) {
        return true;
    }
    TTIFilesHeader header;
    return !HasDiskMark(path) && ReadTIFilesHeader(path, header) && header.V9t9;
}

}  // namespace sw
