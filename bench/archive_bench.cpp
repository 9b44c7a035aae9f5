// Listing and extracting every member of a packed archive beside extracting the same files
// from a diskette, both held in memory: a single-sided single-density diskette's worth of
// files, packed as the archiver packs them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "bench/archive_inputs.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "model/disk_loader.h"
#include "model/sector_source.h"

namespace {

struct TArchiveInputs {
    std::vector<std::uint8_t> Diskette;
    sw::TTIFile Archive;
    int Sectors = 0;  // the members' data sectors
};

const TArchiveInputs& Inputs() {
    static const TArchiveInputs inputs = [] {
        TArchiveInputs made;
        sw::TWritableDiskette diskette =
            sw::TWritableDiskette::Blank(sw::TGeometry::of(1, 40, 1), "BENCH");
        std::vector<sw::TArchiveMember> members;
        for (const auto& [name, file] : sw::bench::ArchiveBenchFiles()) {
            diskette.addFile(name, file);
            members.push_back(sw::ArchiveMemberFrom(name, file));
            made.Sectors += static_cast<int>(file.Sectors.size());
        }
        made.Diskette = diskette.image();
        const sw::TFileToAdd packed = sw::ArchiveFile(members, sw::TArchiveForm::Packed);
        made.Archive = sw::TIFileFrom(packed);
        return made;
    }();
    return inputs;
}

void BM_ExtractEveryFileOfADiskette(benchmark::State& state) {
    const TArchiveInputs& in = Inputs();
    for (auto _ : state) {
        sw::TMemoryImageSource source(in.Diskette);
        sw::TTIDisk disk;
        sw::LoadDiskette(source, disk, {});
        for (std::size_t n = 0; n < disk.Directory.size(); ++n) {
            sw::TTIFile file;
            sw::TSectorViewState view;
            sw::ExtractDisketteFile(disk, static_cast<int>(n), file, view, {});
            benchmark::DoNotOptimize(file);
        }
    }
    state.SetLabel(std::to_string(in.Sectors) + " sectors of files");
}
BENCHMARK(BM_ExtractEveryFileOfADiskette)->Unit(benchmark::kMicrosecond);

void BM_ListAndExtractEveryMemberOfAnArchive(benchmark::State& state) {
    const TArchiveInputs& in = Inputs();
    for (auto _ : state) {
        const sw::TArchive archive = sw::ReadArchiveFile(in.Archive);
        for (std::size_t m = 0; m < archive.Members.size(); ++m) {
            benchmark::DoNotOptimize(sw::ArchiveMemberFile(archive, m));
        }
    }
    state.SetLabel(std::to_string(in.Archive.SectorList.size()) + " packed sectors");
}
BENCHMARK(BM_ListAndExtractEveryMemberOfAnArchive)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
