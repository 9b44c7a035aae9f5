#include "files/pc_file_kind.h"

#include <span>

#include "model/byte_reader.h"
#include "model/pc_file.h"
#include "model/ti_file.h"

namespace sw {

TPCFileKind ClassifyPCFile(const std::string& path) {
    if (HasDiskMark(path)) {
        return TPCFileKind::Diskette;
    }
    SectorBytes sector0{};
    PcFileReader file(path);
    const std::size_t got = file.readAt(0, sector0);
    const ByteReader reader(std::span<const std::uint8_t>(sector0).first(got));
    if (got >= tifiles::kMarkLength && IsTIFilesMark(reader.text(0, tifiles::kMarkLength))) {
        return TPCFileKind::TIFiles;
    }
    if (LooksLikeV9t9(std::span<const std::uint8_t>(sector0).first(got), file.size())) {
        return TPCFileKind::TIFiles;
    }
    return TPCFileKind::Diskette;
}

bool HasDiskMark(const std::string& path) {
    SectorBytes sector0{};
    PcFileReader file(path);
    const std::size_t got = file.readAt(0, sector0);
    const ByteReader reader(std::span<const std::uint8_t>(sector0).first(got));
    return reader.text(vib::kMark, vib::kMarkLength) == vib::kDiskMark;
}

}  // namespace sw
