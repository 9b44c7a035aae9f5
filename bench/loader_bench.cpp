// Loading a 1600-sector image against reading the same file into memory in one call.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "large_image.h"
#include "model/disk_loader.h"
#include "model/pc_file.h"

namespace {

void BM_ReadWholeFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::ReadWholeFile(sw::bench::LargeImage()));
    }
    state.SetBytesProcessed(state.iterations() * 1600 * 256);
}
BENCHMARK(BM_ReadWholeFile);

void BM_ReadImageFile(benchmark::State& state) {
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::bench::LoadLargeImage(disk, view));
        benchmark::DoNotOptimize(disk.SectorList[0].Contents.data());
    }
    state.SetBytesProcessed(state.iterations() * 1600 * 256);
}
BENCHMARK(BM_ReadImageFile);

}  // namespace

BENCHMARK_MAIN();
