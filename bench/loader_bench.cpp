// Loading a 1600-sector image against reading the same file into memory in one call; and a
// double-sided double-density diskette of 1440 sectors (40 tracks) loaded from a PC99 MFM
// track dump beside the same diskette loaded from its sector dump; and an 80-track
// double-sided diskette (2880 sectors) loaded from an HFE image beside its sector dump.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "large_image.h"
#include "model/disk_loader.h"
#include "model/pc_file.h"
#include "support/hfe_writer.h"
#include "support/pc99_writer.h"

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

// The same diskette as a sector dump (argument 0) and as a PC99 MFM track dump (1).
const std::string& dsddFile(bool trackDump) {
    static const std::pair<std::string, std::string> files = [] {
        sw::demo::DisketteBuilder builder("DSDD", 1440, 18, 40, 2, 2);
        for (int f = 0; f < 20; ++f) {
            std::vector<std::string> lines(160, std::string(79, static_cast<char>('A' + f)));
            builder.addFile("FILE" + std::to_string(f),
                            sw::demo::VariableRecords(lines, 80, false));
        }
        const std::vector<std::uint8_t> image = builder.image();
        const auto dir = std::filesystem::temp_directory_path();
        const std::string dump = (dir / "sectorwise-bench-dsdd.dsk").string();
        const std::string tracks = (dir / "sectorwise-bench-dsdd.pc99").string();
        sw::WriteFileReplacing(dump, image);
        sw::WriteFileReplacing(tracks, sw::test::MakePC99(image, 40, 2, 18, false));
        return std::pair{dump, tracks};
    }();
    return trackDump ? files.second : files.first;
}

void BM_LoadContainer(benchmark::State& state) {
    const std::string& path = dsddFile(state.range(0) != 0);
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    for (auto _ : state) {
        sw::ClearCurrentDiskette(disk, view);
        if (!sw::ReadImageFile(path, disk, view, {}) || disk.SectorList.size() != 1440) {
            state.SkipWithError("the diskette did not load");
        }
    }
}
BENCHMARK(BM_LoadContainer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 80 tracks, two sides, 18 sectors a track as a sector dump (argument 0) and as an HFE image
// in MFM cells (1).
const std::string& eightyTrackFile(bool hfe) {
    static const std::pair<std::string, std::string> files = [] {
        sw::demo::DisketteBuilder builder("EIGHTY", 2880, 18, 80, 2, 2);
        for (int f = 0; f < 20; ++f) {
            std::vector<std::string> lines(160, std::string(79, static_cast<char>('A' + f)));
            builder.addFile("FILE" + std::to_string(f),
                            sw::demo::VariableRecords(lines, 80, false));
        }
        const std::vector<std::uint8_t> image = builder.image();
        const auto dir = std::filesystem::temp_directory_path();
        const std::string dump = (dir / "sectorwise-bench-80.dsk").string();
        const std::string hfe = (dir / "sectorwise-bench-80.hfe").string();
        sw::WriteFileReplacing(dump, image);
        sw::WriteFileReplacing(hfe, sw::test::MakeHFE(image, 80, 2, 18, false));
        return std::pair{dump, hfe};
    }();
    return hfe ? files.second : files.first;
}

void BM_LoadHfe(benchmark::State& state) {
    const std::string& path = eightyTrackFile(state.range(0) != 0);
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    for (auto _ : state) {
        sw::ClearCurrentDiskette(disk, view);
        if (!sw::ReadImageFile(path, disk, view, {}) || disk.SectorList.size() != 2880) {
            state.SkipWithError("the diskette did not load");
        }
    }
}
BENCHMARK(BM_LoadHfe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
