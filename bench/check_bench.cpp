// Checking a 1,440-sector diskette against loading it, in the same run: the check builds
// the owner of every sector and compares it with the bitmap.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check/diskette_check.h"
#include "edit/writable_diskette.h"
#include "model/disk_loader.h"
#include "model/sector_source.h"

namespace {

// A double-sided double-density diskette holding 40 files of varying length, some of them
// in several pieces.
const std::vector<std::uint8_t>& Image() {
    static const std::vector<std::uint8_t> image = [] {
        sw::TWritableDiskette diskette = sw::TWritableDiskette::Blank({}, "BENCH");
        for (int f = 0; f < 40; ++f) {
            const std::vector<std::string> lines(20 + f * 3, std::string(60, 'A' + f % 26));
            diskette.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
        }
        for (int f = 0; f < 40; f += 2) {
            diskette.deleteFile("FILE" + std::to_string(f));
        }
        for (int f = 0; f < 10; ++f) {
            const std::vector<std::string> lines(90, std::string(70, 'z'));
            diskette.addFile("PIECES" + std::to_string(f),
                             sw::VariableRecordsFile(lines, 80, false));
        }
        return diskette.image();
    }();
    return image;
}

void BM_LoadDiskette(benchmark::State& state) {
    for (auto _ : state) {
        sw::TMemoryImageSource source(Image());
        sw::TTIDisk disk;
        benchmark::DoNotOptimize(sw::LoadDiskette(source, disk, {}));
    }
}
BENCHMARK(BM_LoadDiskette)->Unit(benchmark::kMicrosecond);

// The check as `check` runs it: the diskette loaded, then checked.
void BM_LoadAndCheck(benchmark::State& state) {
    for (auto _ : state) {
        sw::TMemoryImageSource source(Image());
        sw::TTIDisk disk;
        sw::LoadDiskette(source, disk, {});
        benchmark::DoNotOptimize(sw::CheckDiskette(disk));
    }
}
BENCHMARK(BM_LoadAndCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
