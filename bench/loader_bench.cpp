// Loading a 1600-sector image against reading the same file into memory in one call.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "demo/diskette_builder.h"
#include "files/safe_file_writer.h"
#include "model/disk_loader.h"
#include "model/pc_file.h"

namespace {

// A double-sided, double-density diskette with files spread over it, written once.
const std::string& largeImage() {
    static const std::string path = [] {
        sw::demo::DisketteBuilder builder("BENCH", 1600, 20, 40, 2, 2);
        for (int f = 0; f < 20; ++f) {
            std::vector<std::string> lines(180, std::string(79, static_cast<char>('A' + f)));
            builder.addFile("FILE" + std::to_string(f), sw::demo::VariableRecords(lines, 80, false));
        }
        const auto file = std::filesystem::temp_directory_path() / "sectorwise-bench-1600.dsk";
        sw::WriteFileReplacing(file.string(), builder.image());
        return file.string();
    }();
    return path;
}

void BM_ReadWholeFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::ReadWholeFile(largeImage()));
    }
    state.SetBytesProcessed(state.iterations() * 1600 * 256);
}
BENCHMARK(BM_ReadWholeFile);

// As the window does: one diskette, cleared before each load.
void BM_ReadImageFile(benchmark::State& state) {
    const sw::Tellem discard = [](const std::string&) {};
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    for (auto _ : state) {
        sw::ClearCurrentDiskette(disk, view);
        benchmark::DoNotOptimize(sw::ReadImageFile(largeImage(), disk, view, discard));
        benchmark::DoNotOptimize(disk.SectorList.data());
    }
    state.SetBytesProcessed(state.iterations() * 1600 * 256);
}
BENCHMARK(BM_ReadImageFile);

}  // namespace

BENCHMARK_MAIN();
