// Opening a diskette image inside a .zip beside opening the same image unpacked and beside
// inflating it alone: a 1,440-sector diskette whose files fill half of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "demo/diskette_builder.h"
#include "files/safe_file_writer.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "packed/packed_source.h"

namespace {

namespace fs = std::filesystem;

struct TPackedInputs {
    std::string Image;
    std::string Zip;
};

const TPackedInputs& Inputs() {
    static const TPackedInputs inputs = [] {
        sw::demo::DisketteBuilder builder("BENCH", 1440, 18, 40, 2, 2);
        for (int f = 0; f < 20; ++f) {
            std::vector<std::string> lines;
            for (int n = 0; n < 100; ++n) {
                lines.push_back(
                    "FILE " + std::to_string(f) + " LINE " + std::to_string(n * 7919 % 997) +
                    std::string(static_cast<std::size_t>(n % 50), static_cast<char>('A' + n % 26)));
            }
            builder.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
        }
        const fs::path folder = fs::temp_directory_path() / "sectorwise-packed-bench";
        fs::create_directories(folder);
        TPackedInputs made{(folder / "bench.dsk").string(), (folder / "bench.zip").string()};
        sw::WriteFileReplacing(made.Image, builder.image());
        sw::WriteFileReplacing(made.Zip,
                               sw::PackBytes(builder.image(), "bench.dsk", sw::TPackKind::Zip));
        return made;
    }();
    return inputs;
}

void BM_OpenImage(benchmark::State& state) {
    for (auto _ : state) {
        sw::TTIDisk disk;
        sw::LoadDiskette(*sw::OpenImageSource(Inputs().Image), disk, {});
        benchmark::DoNotOptimize(disk);
    }
}
BENCHMARK(BM_OpenImage)->Unit(benchmark::kMicrosecond);

void BM_InflateImage(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::UnpackEntry(Inputs().Zip, "bench.dsk"));
    }
}
BENCHMARK(BM_InflateImage)->Unit(benchmark::kMicrosecond);

void BM_OpenImageInZip(benchmark::State& state) {
    for (auto _ : state) {
        sw::TTIDisk disk;
        sw::LoadDiskette(*sw::OpenPackedImageSource(*sw::ParsePackedLocation(Inputs().Zip)), disk,
                         {});
        benchmark::DoNotOptimize(disk);
    }
}
BENCHMARK(BM_OpenImageInZip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
