// Writes the inputs bench/commands times: diskette images of 360, 1440 and 5760 sectors, a
// TIFILES file of 12,800 sectors, a sparse card image of about 20 GB whose first volumes
// hold diskettes, one as large whose every volume starts with a diskette's catalog, and a
// 2,000-line Extended BASIC program as source text and in the long form, and a diskette's
// worth of files on a diskette and in an archive.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "bench/archive_inputs.h"
#include "card/card_layout.h"
#include "demo/card_builder.h"
#include "demo/diskette_builder.h"
#include "edit/writable_diskette.h"
#include "files/tifiles_export.h"
#include "format/basic_tokeniser.h"
#include "model/ti_file.h"

namespace {

// A diskette of `sectors` sectors with files spread over it.
std::vector<std::uint8_t> diskette(int sectors, int perTrack, int tracks, int sides, int density) {
    sw::demo::DisketteBuilder builder("BENCH", sectors, perTrack, tracks, sides, density);
    for (int f = 0; f < 40; ++f) {
        std::vector<std::string> lines(static_cast<std::size_t>(sectors / 200 + 1),
                                       std::string(79, static_cast<char>('A' + f % 26)));
        builder.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
    }
    return builder.image();
}

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_command_inputs FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    write(folder + "/d360.dsk", diskette(360, 9, 40, 1, 1));
    write(folder + "/d1440.dsk", diskette(1440, 18, 40, 2, 2));
    write(folder + "/d5760.dsk", diskette(5760, 36, 80, 2, 3));

    sw::TTIFile file;
    file.Header.HeaderString = sw::kTIFilesMark;
    file.Header.Sectors = 12800;
    file.Header.StatusFlag = sw::status::kVariable;
    file.Header.RecSize = 80;
    file.Header.RecordsPerSec = 3;
    sw::DecodeHeaderFlags(file.Header);
    file.SectorList.assignZeroed(12800);
    for (std::size_t n = 0; n < 12800; ++n) {
        file.SectorList[n].Contents.fill(static_cast<std::uint8_t>(n % 251));
    }
    sw::WriteTIFilesFile(folder + "/big.tfi", sw::BuildExportHeader(file.Header), file);

    // Volumes 1 and 2 hold diskettes; the rest of the 20 GB is a hole in the file.
    std::vector<std::uint8_t> card;
    sw::demo::PutVolume(card, 1, diskette(360, 9, 40, 1, 1));
    sw::demo::PutVolume(card, 2, diskette(1440, 18, 40, 2, 2));
    const std::string cardPath = folder + "/card20g.cf";
    write(cardPath, card);
    std::filesystem::resize_file(cardPath, std::uintmax_t{20} << 30);

    // Every volume of this one holds a diskette of three files: its information sector, file
    // index and descriptor records are written, the data sectors are the file's holes.
    std::vector<std::uint8_t> catalog;
    {
        sw::demo::DisketteBuilder builder("CATALOG", 360);
        for (int f = 0; f < 3; ++f) {
            builder.addFile("FILE" + std::to_string(f),
                            sw::VariableRecordsFile({std::string(79, 'A')}, 80, false));
        }
        sw::demo::PutVolume(catalog, 1, builder.image());
        catalog.resize(5 * sw::cf::kCardSectorSize);
    }
    const std::uint64_t volumeBytes =
        std::uint64_t{sw::cf::kSectorsPerVolume} * sw::cf::kCardSectorSize;
    const std::uint64_t volumes = (std::uint64_t{20} << 30) / volumeBytes;
    std::ofstream full(folder + "/cardfull20g.cf", std::ios::binary);
    for (std::uint64_t v = 0; v < volumes; ++v) {
        full.seekp(static_cast<std::streamoff>(v * volumeBytes));
        full.write(reinterpret_cast<const char*>(catalog.data()),
                   static_cast<std::streamsize>(catalog.size()));
    }
    full.close();
    std::filesystem::resize_file(folder + "/cardfull20g.cf", volumes * volumeBytes);

    // Lines short enough for 2,000 of them to fit Extended BASIC's memory.
    std::string source;
    for (int n = 1; n <= 2000; ++n) {
        source += std::to_string(n) + (n % 2 == 0 ? " A=B+1\n" : " GOTO 1\n");
    }
    write(folder + "/long2000.bas", std::vector<std::uint8_t>(source.begin(), source.end()));
    const sw::TFileToAdd program = sw::VariableRecordsFile(
        sw::BasicLongFormRecords(sw::TokeniseBasic(source).Lines, false), 254, true);
    const sw::TTIFile longForm = sw::TIFileFrom(program);
    sw::WriteTIFilesFile(folder + "/long2000.tfi", sw::BuildExportHeader(longForm.Header),
                         longForm);

    // The same files on a diskette and packed in an archive kept on the PC.
    sw::TWritableDiskette files =
        sw::TWritableDiskette::Blank(sw::TGeometry::of(1, 40, 1), "FILES");
    std::vector<sw::TArchiveMember> members;
    for (const auto& [name, contents] : sw::bench::ArchiveBenchFiles()) {
        files.addFile(name, contents);
        members.push_back(sw::ArchiveMemberFrom(name, contents));
    }
    write(folder + "/files.dsk", files.image());
    const sw::TFileToAdd packed = sw::ArchiveFile(members, sw::TArchiveForm::Packed);
    const sw::TTIFile archive = sw::TIFileFrom(packed);
    sw::WriteTIFilesFile(folder + "/files.ark", sw::BuildExportHeader(archive.Header), archive);
    return 0;
}
