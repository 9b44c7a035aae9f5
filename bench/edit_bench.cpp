// Adding one 20-sector file to a 1,440-sector diskette image as `add` does it (the TI file
// read from the PC, the image read, checked, changed and replaced through a temporary file)
// beside simply reading the same image and replacing it unchanged, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/diskette_store.h"
#include "edit/pc_file_to_add.h"
#include "files/file_gathering.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/pc_file.h"
#include "model/sector_source.h"

namespace {

namespace fs = std::filesystem;

struct TEditInputs {
    std::string Image;
    std::vector<std::uint8_t> Original;
    std::string TIFile;
};

// A double-sided double-density diskette holding a dozen files, and a TIFILES file of 20
// data sectors to add to it.
const TEditInputs& Inputs() {
    static const TEditInputs inputs = [] {
        const fs::path folder = fs::temp_directory_path() / "sectorwise-edit-bench";
        fs::create_directories(folder);
        sw::TWritableDiskette diskette = sw::TWritableDiskette::Blank({}, "BENCH");
        for (int f = 0; f < 12; ++f) {
            const std::vector<std::string> lines(40 + f * 10, std::string(60, 'A' + f));
            diskette.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
        }
        TEditInputs made;
        made.Image = (folder / "bench.dsk").string();
        made.Original = diskette.image();
        sw::WriteFileReplacing(made.Image, made.Original);

        // The TIFILES file is taken off a diskette the way `extract` takes it.
        sw::TWritableDiskette carrier = sw::TWritableDiskette::Blank({}, "CARRIER");
        carrier.addFile("ADDED", sw::ProgramFile(std::vector<std::uint8_t>(20 * 256 - 10, 0x5A)));
        sw::TMemoryImageSource source(carrier.image());
        sw::TTIDisk disk;
        sw::TSectorViewState view;
        sw::LoadDiskette(source, disk, {});
        sw::TTIFile file;
        sw::ExtractDisketteFile(disk, sw::FindFile(disk, "ADDED"), file, view, {});
        made.TIFile = (folder / "ADDED").string();
        sw::WriteTIFilesFile(made.TIFile, sw::BuildExportHeader(file.Header), file);
        return made;
    }();
    return inputs;
}

void BM_AddFile(benchmark::State& state) {
    const TEditInputs& inputs = Inputs();
    for (auto _ : state) {
        state.PauseTiming();
        sw::WriteFileReplacing(inputs.Image, inputs.Original);
        state.ResumeTiming();
        const sw::TPCFileToAdd file = sw::ReadPCFileToAdd(inputs.TIFile, false);
        sw::TImageFileStore store(inputs.Image);
        benchmark::DoNotOptimize(sw::EditDiskette(
            store, [&](sw::TWritableDiskette& d) { d.addFile(file.ProposedName, file.File); }));
    }
}
BENCHMARK(BM_AddFile)->Unit(benchmark::kMicrosecond);

void BM_ReadAndRewrite(benchmark::State& state) {
    const TEditInputs& inputs = Inputs();
    for (auto _ : state) {
        state.PauseTiming();
        sw::WriteFileReplacing(inputs.Image, inputs.Original);
        state.ResumeTiming();
        const std::string bytes = sw::ReadWholeFile(inputs.Image);
        sw::WriteFileReplacing(inputs.Image, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}
BENCHMARK(BM_ReadAndRewrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
