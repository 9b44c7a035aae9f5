// Listing a hard disk of 20 MB (80,000 sectors in units of 2), raw and in a CHD, beside
// reading the sectors its files use; and loading it whole, as extract and check do. Its 400
// files fill about half of it, in 20 directories, two of them nested.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "files/safe_file_writer.h"
#include "model/catalog.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/pc_file.h"
#include "support/hard_disk_builder.h"

namespace {

namespace fs = std::filesystem;

struct THardDiskInputs {
    std::string Raw;
    std::string Chd;
    std::vector<sw::TFileRun> UsedRuns;  // the runs of the files' data, as the disk lists them
    int UsedSectors = 0;
};

const THardDiskInputs& Inputs() {
    static const THardDiskInputs inputs = [] {
        sw::test::THardDiskBuilder builder(80000, 2, "BENCH");
        for (int f = 0; f < 400; ++f) {
            sw::test::THardDiskFile file;
            file.Sectors.assign(static_cast<std::size_t>(40 + f % 120), sw::SectorBytes{});
            for (std::size_t s = 0; s < file.Sectors.size(); ++s) {
                file.Sectors[s].fill(static_cast<std::uint8_t>(f + s));
            }
            const std::string folder = "DIR" + std::to_string(f % 20) + (f % 20 < 2 ? ".SUB" : "");
            builder.addFile(folder + ".FILE" + std::to_string(f), file);
        }
        const fs::path dir = fs::temp_directory_path() / "sectorwise-harddisk-bench";
        fs::create_directories(dir);
        THardDiskInputs made{(dir / "bench.raw").string(), (dir / "bench.hd").string(), {}, 0};
        const std::vector<std::uint8_t> raw = builder.image();
        sw::WriteFileReplacing(made.Raw, raw);
        sw::WriteFileReplacing(made.Chd, sw::test::ChdOf(raw, 4, 32));
        sw::TTIDisk disk;
        sw::ReadImageFile(made.Raw, disk, {});
        for (const sw::TTIFileDescriptorRecord& record : disk.Directory) {
            for (const sw::TFileRun& run : sw::FileRuns(disk, record, record.SectorCount)) {
                made.UsedRuns.push_back(run);
                made.UsedSectors += run.Count;
            }
        }
        return made;
    }();
    return inputs;
}

void listing(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        sw::TTIDisk disk;
        sw::LoadVolumeListing(*sw::OpenImageSource(path), disk, {});
        benchmark::DoNotOptimize(sw::MakeVolumeListing(disk));
    }
}

void BM_ListRawHardDisk(benchmark::State& state) {
    listing(state, Inputs().Raw);
}
BENCHMARK(BM_ListRawHardDisk)->Unit(benchmark::kMillisecond);

void BM_ListChdHardDisk(benchmark::State& state) {
    listing(state, Inputs().Chd);
}
BENCHMARK(BM_ListChdHardDisk)->Unit(benchmark::kMillisecond);

// What the listing is measured against: the files' data sectors read from the raw image, one
// read a run.
void BM_ReadUsedSectors(benchmark::State& state) {
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        sw::PcFileReader file(Inputs().Raw);
        for (const sw::TFileRun& run : Inputs().UsedRuns) {
            buffer.resize(static_cast<std::size_t>(run.Count) * sw::kSectorSize);
            file.readAt(static_cast<std::uint64_t>(run.DiskSector) * sw::kSectorSize, buffer);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["sectors"] = Inputs().UsedSectors;
}
BENCHMARK(BM_ReadUsedSectors)->Unit(benchmark::kMillisecond);

void BM_LoadChdHardDiskWhole(benchmark::State& state) {
    for (auto _ : state) {
        sw::TTIDisk disk;
        sw::LoadDiskette(*sw::OpenImageSource(Inputs().Chd), disk, {});
        benchmark::DoNotOptimize(disk);
    }
}
BENCHMARK(BM_LoadChdHardDiskWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
