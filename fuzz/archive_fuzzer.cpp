// Feeds arbitrary bytes to the archive reader: the first byte picks the form (even packed,
// odd plain), the rest is the archive file's data. Whatever it reads must open as TI files,
// and the members, written as an archive again, must read back the same.
#include <cstdlib>
#include <span>

#include "archive/archive.h"
#include "archive/ark_lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const sw::TArchiveForm form =
        data[0] % 2 == 0 ? sw::TArchiveForm::Packed : sw::TArchiveForm::Plain;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const sw::TArchive archive = sw::ReadArchive(bytes, form);
    if (archive.Bytes > sw::ark::kLargestUnpacked) {
        std::abort();
    }
    for (std::size_t m = 0; m < archive.Members.size(); ++m) {
        const sw::TArchiveMember& member = archive.Members[m];
        if (member.SectorsHeld < 0 ||
            static_cast<std::size_t>(member.SectorsHeld) > member.Sectors.size()) {
            std::abort();
        }
        const sw::TTIFile file = sw::ArchiveMemberFile(archive, m);
        if (file.SectorList.size() != member.Sectors.size()) {
            std::abort();
        }
    }
    const std::vector<std::uint8_t> again = sw::ArchiveBytes(archive.Members);
    const sw::TArchive reread = sw::ReadArchive(again, sw::TArchiveForm::Plain);
    if (!reread.Problems.empty() || reread.Members.size() != archive.Members.size()) {
        std::abort();
    }
    for (std::size_t m = 0; m < reread.Members.size(); ++m) {
        if (reread.Members[m].Record.Filename != archive.Members[m].Record.Filename ||
            reread.Members[m].Sectors != archive.Members[m].Sectors) {
            std::abort();
        }
    }
    // Packing what was unpacked unpacks to the same bytes.
    if (form == sw::TArchiveForm::Packed && bytes.size() < 4096) {
        const sw::TLzwUnpacked unpacked = sw::LzwUnpack(bytes, sw::ark::kLargestUnpacked);
        const sw::TLzwUnpacked repacked =
            sw::LzwUnpack(sw::LzwPack(unpacked.Bytes), sw::ark::kLargestUnpacked);
        if (!repacked.Problem.empty() || repacked.Bytes != unpacked.Bytes) {
            std::abort();
        }
    }
    return 0;
}
