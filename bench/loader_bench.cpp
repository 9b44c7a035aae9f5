// Loading a 1600-sector image against reading the same file into memory in one call; and a
// double-sided double-density diskette of 1440 sectors (40 tracks) loaded from a PC99 MFM
// track dump beside the same diskette loaded from its sector dump; and an 80-track
// double-sided diskette (2880 sectors) and a 40-track single-density one (720 sectors), each
// loaded from an HFE image (MFM and FM cells) beside its sector dump.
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

// A double-sided double-density diskette of `tracks` tracks a side with 20 files, written
// once as a sector dump and once in a container.
struct TContainerPair {
    std::string Dump;
    std::string Container;
    std::size_t Sectors;
};

TContainerPair writePair(const char* name, int tracks, const char* extension,
                         std::vector<std::uint8_t> (*encode)(const std::vector<std::uint8_t>&,
                                                             int tracks),
                         int sectorsPerTrack = 18) {
    const int sectors = tracks * 2 * sectorsPerTrack;
    sw::demo::DisketteBuilder builder(name, sectors, sectorsPerTrack, tracks, 2,
                                      sectorsPerTrack == 18 ? 2 : 1);
    for (int f = 0; f < 20; ++f) {
        std::vector<std::string> lines(static_cast<std::size_t>(sectorsPerTrack * 80 / 9),
                                       std::string(79, static_cast<char>('A' + f)));
        builder.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
    }
    const std::vector<std::uint8_t> image = builder.image();
    const auto stem =
        std::filesystem::temp_directory_path() / ("sectorwise-bench-" + std::string(name));
    TContainerPair pair{stem.string() + ".dsk", stem.string() + extension,
                        static_cast<std::size_t>(sectors)};
    sw::WriteFileReplacing(pair.Dump, image);
    sw::WriteFileReplacing(pair.Container, encode(image, tracks));
    return pair;
}

// Argument 0 loads the sector dump, 1 the container.
void loadPair(benchmark::State& state, const TContainerPair& pair) {
    const std::string& path = state.range(0) != 0 ? pair.Container : pair.Dump;
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    for (auto _ : state) {
        sw::ClearCurrentDiskette(disk, view);
        if (!sw::ReadImageFile(path, disk, {}) || disk.SectorList.size() != pair.Sectors) {
            state.SkipWithError("the diskette did not load");
        }
    }
}

// 40 tracks (1,440 sectors) in a PC99 MFM track dump.
void BM_LoadContainer(benchmark::State& state) {
    static const TContainerPair pair =
        writePair("dsdd", 40, ".pc99", [](const std::vector<std::uint8_t>& image, int tracks) {
            return sw::test::MakePC99(image, tracks, 2, 18, false);
        });
    loadPair(state, pair);
}
BENCHMARK(BM_LoadContainer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 80 tracks (2,880 sectors) in an HFE image of MFM cells.
void BM_LoadHfe(benchmark::State& state) {
    static const TContainerPair pair =
        writePair("eighty", 80, ".hfe", [](const std::vector<std::uint8_t>& image, int tracks) {
            return sw::test::MakeHFE(image, tracks, 2, 18, false);
        });
    loadPair(state, pair);
}
BENCHMARK(BM_LoadHfe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 40 tracks (720 sectors, the TI's double-sided single density) in an HFE image of FM cells.
void BM_LoadHfeFM(benchmark::State& state) {
    static const TContainerPair pair = writePair(
        "dssd", 40, ".hfe",
        [](const std::vector<std::uint8_t>& image, int tracks) {
            return sw::test::MakeHFE(image, tracks, 2, 9, true);
        },
        9);
    loadPair(state, pair);
}
BENCHMARK(BM_LoadHfeFM)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
