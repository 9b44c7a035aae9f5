// Listing a hard disk of 20 MB (80,000 sectors in units of 2), raw and in a CHD, beside
// reading the sectors its files use; and loading it whole, as extract and check do. Its 400
// files fill about half of it, in 20 directories, two of them nested. Then the collection's
// index of a 100 MB hard disk (409,600 sectors in units of 8) full of text files, beside its
// index of the same files on diskettes of 1,440 sectors, each timed per file. And adding a
// file of 8 sectors to the 20 MB disk, raw and in a CHD, through the same safe replace every
// edit takes, beside writing the sectors the add changes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "collection/collection.h"
#include "edit/diskette_store.h"
#include "edit/file_packing.h"
#include "edit/writable_diskette.h"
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

// The add: a file of 8 sectors, then deleted again, so that each iteration finds the disk as
// it was; each is timed alone.
void adding(benchmark::State& state, const std::string& path) {
    const fs::path copy =
        fs::path(path).parent_path() / ("edited-" + fs::path(path).filename().string());
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    const sw::TFileToAdd file =
        sw::FixedRecordsFile(std::vector<std::string>(16, "DATA"), 128, false);
    for (auto _ : state) {
        sw::TImageFileStore store(copy.string());
        sw::EditDiskette(store,
                         [&](sw::TWritableDiskette& disk) { disk.addFile("DIR3.NEW", file); });
        state.PauseTiming();
        sw::TImageFileStore again(copy.string());
        sw::EditDiskette(again, [](sw::TWritableDiskette& disk) { disk.deleteFile("DIR3.NEW"); });
        state.ResumeTiming();
    }
}

void BM_AddToRawHardDisk(benchmark::State& state) {
    adding(state, Inputs().Raw);
}
BENCHMARK(BM_AddToRawHardDisk)->Unit(benchmark::kMillisecond);

void BM_AddToChdHardDisk(benchmark::State& state) {
    adding(state, Inputs().Chd);
}
BENCHMARK(BM_AddToChdHardDisk)->Unit(benchmark::kMillisecond);

// The same add made on the disk's bytes in memory, without reading or writing the file: what
// the edit itself costs of the add above.
void BM_AddInMemory(benchmark::State& state) {
    const std::string whole = sw::ReadWholeFile(Inputs().Raw);
    const std::vector<std::uint8_t> bytes(whole.begin(), whole.end());
    const sw::TFileToAdd file =
        sw::FixedRecordsFile(std::vector<std::string>(16, "DATA"), 128, false);
    for (auto _ : state) {
        sw::TWritableDiskette disk(bytes);
        disk.addFile("DIR3.NEW", file);
        benchmark::DoNotOptimize(disk.image().data());
    }
}
BENCHMARK(BM_AddInMemory)->Unit(benchmark::kMillisecond);

// What the add changes: 8 data sectors, the descriptor record, the directory's index and
// record, the bitmap's sector; written in place with one write each and flushed once.
void BM_WriteChangedSectors(benchmark::State& state) {
    const fs::path copy = fs::path(Inputs().Raw).parent_path() / "in-place.raw";
    fs::copy_file(Inputs().Raw, copy, fs::copy_options::overwrite_existing);
    const std::vector<std::uint8_t> sectors(8 * sw::kSectorSize, 0x5A);
    for (auto _ : state) {
        std::FILE* out = std::fopen(copy.c_str(), "r+b");
        for (const long at : {40000L, 200L, 300L, 301L, 1L}) {
            std::fseek(out, at * sw::kSectorSize, SEEK_SET);
            std::fwrite(sectors.data(), 1, at == 40000L ? sectors.size() : sw::kSectorSize, out);
        }
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
    }
}
BENCHMARK(BM_WriteChangedSectors)->Unit(benchmark::kMillisecond);

// The text files both collections hold: 120 sectors of DIS/VAR 80 lines, each file's words its
// own.
constexpr int kTextFiles = 3200;
constexpr int kFilesADiskette = 11;

sw::TFileToAdd textFile(int n) {
    std::vector<std::string> lines;
    for (int line = 0; line < 360; ++line) {
        lines.push_back("file " + std::to_string(n) + " line " + std::to_string(line) +
                        " of the club archive, word" + std::to_string(n * 360 + line));
    }
    return sw::VariableRecordsFile(lines, 80, false);
}

struct TCollectionInputs {
    fs::path HardDiskFolder;
    fs::path DisketteFolder;
};

const TCollectionInputs& CollectionInputs() {
    static const TCollectionInputs inputs = [] {
        const fs::path top = fs::temp_directory_path() / "sectorwise-harddisk-bench";
        TCollectionInputs made{top / "harddisk", top / "diskettes"};
        fs::create_directories(made.HardDiskFolder);
        fs::create_directories(made.DisketteFolder);
        sw::test::THardDiskBuilder builder(409600, 8, "ARCHIVE");
        std::optional<sw::TWritableDiskette> diskette;
        int disks = 0;
        for (int n = 0; n < kTextFiles; ++n) {
            const sw::TFileToAdd file = textFile(n);
            sw::test::THardDiskFile onDisk;
            onDisk.Sectors = file.Sectors;
            onDisk.Status = file.Header.StatusFlag;
            onDisk.RecordLength = file.Header.RecSize;
            onDisk.RecordsPerSector = file.Header.RecordsPerSec;
            onDisk.Eof = file.Header.EOFOffset;
            onDisk.Records = file.Header.RecCount;
            builder.addFile("BOX" + std::to_string(n / 100) + ".TEXT" + std::to_string(n), onDisk);
            if (!diskette) {
                diskette = sw::TWritableDiskette::Blank(sw::TGeometry::of(2, 40, 2), "DISK");
            }
            diskette->addFile("TEXT" + std::to_string(n), file);
            if (n % kFilesADiskette == kFilesADiskette - 1 || n + 1 == kTextFiles) {
                sw::WriteFileReplacing(
                    (made.DisketteFolder / ("disk" + std::to_string(disks++) + ".dsk")).string(),
                    diskette->image());
                diskette.reset();
            }
        }
        sw::WriteFileReplacing((made.HardDiskFolder / "archive.hd").string(),
                               sw::test::ChdOf(builder.image(), 8, 32));
        return made;
    }();
    return inputs;
}

void indexing(benchmark::State& state, const fs::path& folder) {
    const std::string database = (folder.parent_path() / "index.sqlite").string();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* end : {"", "-wal", "-shm"}) {
            std::error_code ignored;
            fs::remove(database + end, ignored);
        }
        state.ResumeTiming();
        sw::TCollection collection(database);
        benchmark::DoNotOptimize(collection.index({folder.string()}));
    }
    // Seconds a file.
    state.counters["per_file"] = benchmark::Counter(
        kTextFiles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IndexHardDisk(benchmark::State& state) {
    indexing(state, CollectionInputs().HardDiskFolder);
}
BENCHMARK(BM_IndexHardDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndexDiskettes(benchmark::State& state) {
    indexing(state, CollectionInputs().DisketteFolder);
}
BENCHMARK(BM_IndexDiskettes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
