// Writes the seeds the fuzzers start from (and the test suite replays), whether or not the
// shared fixtures are at hand: the demo diskettes and the demo's files as TIFILES files, the
// demo diskette as PC99 track dumps and HFE images, FM and MFM, a v9t9 file, and diskettes of
// 2,880 and 5,760 sectors (counted in allocation units), each also with its bitmap cleared, for
// the writer and the check, the demo's files as archives, the demo packed, and hard disks raw
// and in a CHD. The same writers build the tests' inputs.
#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "archive/archive.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "format/basic_lister.h"
#include "model/chd_image.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"
#include "model/sector_source.h"
#include "packed/packed_file.h"
#include "support/hard_disk_builder.h"
#include "support/hfe_writer.h"
#include "support/pc99_writer.h"
#include "support/v9t9_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds DIR\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    for (const char* folder : {"trackdumps", "hfe", "tifiles", "images", "basicsource", "archives",
                               "packed", "harddisks"}) {
        fs::create_directories(dir / folder);
    }
    // The demo diskette: 40 tracks of 9 sectors on one side; it and the FORTH demo seed the
    // image readers, and each of the demo's files as a TIFILES file the file readers.
    const std::vector<std::uint8_t> demo = sw::demo::DemoDisketteImage();
    sw::WriteFileReplacing((dir / "images" / "DEMO.dsk").string(), demo);
    sw::WriteFileReplacing((dir / "images" / "DEMOFORTH.dsk").string(),
                           sw::demo::DemoForthDisketteImage());
    {
        sw::TMemoryImageSource source(demo);
        sw::TTIDisk disk;
        sw::TSectorViewState view;
        sw::LoadDiskette(source, disk, {});
        std::vector<sw::TArchiveMember> members;
        for (std::size_t n = 0; n < disk.Directory.size(); ++n) {
            sw::TTIFile file;
            sw::ExtractDisketteFile(disk, static_cast<int>(n), file, view, {});
            sw::WriteFileReplacing(
                (dir / "tifiles" / sw::ProposedPCName(disk.Directory[n].Filename)).string(),
                sw::TIFilesBytes(sw::BuildExportHeader(file.Header), file));
            members.push_back(
                sw::ArchiveMemberFrom(sw::TrimTI(file.Name), sw::FileToAddFrom(file)));
        }
        // The demo's files as an archive of each form, after the byte that picks the form;
        // and the packed one cut short.
        for (const auto& [name, form] : {std::pair{"PACKED", sw::TArchiveForm::Packed},
                                         std::pair{"PLAIN", sw::TArchiveForm::Plain}}) {
            std::vector<std::uint8_t> bytes = {form == sw::TArchiveForm::Packed ? std::uint8_t{0}
                                                                                : std::uint8_t{1}};
            for (const sw::SectorBytes& sector : sw::ArchiveFile(members, form).Sectors) {
                bytes.insert(bytes.end(), sector.begin(), sector.end());
            }
            sw::WriteFileReplacing((dir / "archives" / name).string(), bytes);
            bytes.resize(bytes.size() / 2);
            sw::WriteFileReplacing((dir / "archives" / (std::string(name) + "-CUT")).string(),
                                   bytes);
        }
    }
    for (const bool fm : {true, false}) {
        const std::string kind = fm ? "fm" : "mfm";
        sw::WriteFileReplacing((dir / "trackdumps" / ("DEMO-" + kind + ".pc99")).string(),
                               sw::test::MakePC99(demo, 40, 1, 9, fm));
        sw::WriteFileReplacing((dir / "hfe" / ("DEMO-" + kind + ".hfe")).string(),
                               sw::test::MakeHFE(demo, 40, 1, 9, fm));
    }
    for (const auto& [sectors, perTrack, tracks] :
         {std::tuple{2880, 18, 80}, std::tuple{5760, 36, 80}}) {
        sw::demo::DisketteBuilder builder("LARGE", sectors, perTrack, tracks, 2,
                                          perTrack == 18 ? 2 : 3);
        for (int f = 0; f < 4; ++f) {
            builder.addFile("FILE" + std::to_string(f),
                            sw::ProgramFile(std::vector<std::uint8_t>(
                                static_cast<std::size_t>(20 + 30 * f) * 256,
                                static_cast<std::uint8_t>(f + 1))));
        }
        std::vector<std::uint8_t> image = builder.image();
        const std::string name = "LARGE" + std::to_string(sectors);
        sw::WriteFileReplacing((dir / "images" / (name + ".dsk")).string(), image);
        std::fill(image.begin() + 56, image.begin() + 256, std::uint8_t{0});
        sw::WriteFileReplacing((dir / "images" / (name + "-nobitmap.dsk")).string(), image);
    }
    // BASIC source for the tokeniser: every kind of statement it reads, and mistakes.
    {
        const std::string program =
            "10 REM  EVERY KIND\n20 INPUT \"NAME? \":N$ :: IF N$=\"\" THEN 20 ELSE 30\n"
            "30 DISPLAY AT(2,1)SIZE(5):\"HI \"&N$ ! greet\n40 DATA 1,\"TWO\",,3E-2\n"
            "50 IMAGE ###.##\n60 CALL CLEAR :: GO TO 20\n70 PRINT : : \"\\x01\"\n"
            "80 ON X GOSUB 10,20\n90 RUN \"DSK1.GAME\"\n";
        const std::string mistakes = "10 PRINT \"OPEN\n20 GOTO X\nPRINT\n40000 END\n";
        for (const auto& [name, text] :
             {std::pair{"PROGRAM.bas", program}, std::pair{"MISTAKES.bas", mistakes}}) {
            sw::WriteFileReplacing((dir / "basicsource" / name).string(),
                                   std::vector<std::uint8_t>(text.begin(), text.end()));
        }
    }
    // A program in the long and the merge form, as TIFILES files.
    {
        using namespace sw::basic_token;
        const std::vector<sw::demo::TBasicLine> lines = {{10, {kPrint, kQuoted, 2, 'H', 'I'}},
                                                         {20, {kGoto, kLineNumber, 0x00, 0x0A}}};
        for (const auto& [name, program] :
             {std::pair{"LONG.tfi", sw::demo::LongFormProgram(lines)},
              std::pair{"MERGE.tfi", sw::demo::MergeFormProgram(lines)}}) {
            const sw::TExportHeader header = sw::BuildExportHeader(program.Header);
            std::vector<std::uint8_t> bytes(header.begin(), header.end());
            for (const sw::SectorBytes& sector : program.Sectors) {
                bytes.insert(bytes.end(), sector.begin(), sector.end());
            }
            sw::WriteFileReplacing((dir / "tifiles" / name).string(), bytes);
        }
    }
    // The demo diskette packed each way the packed files reader reads.
    for (const auto& [name, kind] :
         {std::pair{"DEMO.zip", sw::TPackKind::Zip}, std::pair{"DEMO.7z", sw::TPackKind::SevenZip},
          std::pair{"DEMO.dsk.gz", sw::TPackKind::Gzip},
          std::pair{"DEMO.dsk.xz", sw::TPackKind::Xz},
          std::pair{"DEMO.dsk.bz2", sw::TPackKind::Bzip2}}) {
        sw::WriteFileReplacing((dir / "packed" / name).string(),
                               sw::PackBytes(demo, "DEMO.dsk", kind));
    }
    // A CHD of the demo diskette's sectors, as the container reader meets any disk; and a hard
    // disk laid out as the controllers lay it out (units of 2 sectors, nested directories, a
    // file of two descriptor records), raw for the image readers and the check, in a CHD for
    // the container reader.
    sw::WriteFileReplacing((dir / "harddisks" / "DEMO.chd").string(), sw::test::ChdOf(demo, 1, 9));
    {
        sw::test::THardDiskBuilder builder(1200, 2);
        sw::test::THardDiskFile file;
        file.Sectors.assign(3, sw::SectorBytes{});
        file.Records = 9;
        builder.addFile("NOTES", file);
        builder.addFile("PROGS.BASIC.GAME", file);
        file.Sectors.assign(120, sw::SectorBytes{});
        file.Fragmented = true;
        builder.addFile("PROGS.SPREAD", file);
        const std::vector<std::uint8_t> raw = builder.image();
        sw::WriteFileReplacing((dir / "images" / "HARDDISK.raw").string(), raw);
        sw::WriteFileReplacing((dir / "harddisks" / "HARDDISK.chd").string(),
                               sw::test::ChdOf(raw, 2, 32));
        // An IDE disk of two partitions, the hard disk and an empty one, raw and in a CHD of
        // 512-byte sectors as the emulator keeps one.
        const std::vector<std::uint8_t> ide =
            sw::test::IdeDiskOf({raw, sw::test::THardDiskBuilder(256, 1, "EMPTY").scsi().image()});
        sw::WriteFileReplacing((dir / "harddisks" / "IDE.raw").string(), ide);
        sw::WriteFileReplacing((dir / "harddisks" / "IDE.chd").string(),
                               sw::test::ChdOf(ide, 4, 32, 4096, 512));
    }
    sw::WriteFileReplacing(
        (dir / "tifiles" / "LETTER.v9").string(),
        sw::test::V9t9File("LETTER",
                           sw::VariableRecordsFile(
                               {"DEAR SIR,", "THE DISKETTES ARRIVED.", "YOURS TRULY"}, 80, false),
                           0x2318358F, 0x2318358F));
    return 0;
}
