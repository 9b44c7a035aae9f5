// The collection's index over a tree of 300 diskette images (ten folders of thirty, in the
// temporary folder), beside loading and cataloguing the same images without a database, in
// one run: the first index, a re-index of the unchanged tree, a query by name and one by
// words. At the end the ratios are printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "model/catalog.h"
#include "model/disk_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 10;
constexpr int kImagesAFolder = 30;

const fs::path& folder() {
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "sw-collection-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return fs::path(pattern);
    }();
    return made;
}

fs::path tree() {
    return folder() / "tree";
}

// The demo diskette, each copy with a note of its own: a DIS/VAR 80 file of 40 lines whose
// words name the image.
std::vector<std::string> makeTree() {
    std::vector<std::string> paths;
    for (int f = 0; f < kFolders; ++f) {
        const fs::path sub = tree() / ("box" + std::to_string(f));
        fs::create_directories(sub);
        for (int i = 0; i < kImagesAFolder; ++i) {
            const int n = f * kImagesAFolder + i;
            sw::TWritableDiskette diskette(sw::demo::DemoDisketteImage());
            std::vector<std::string> lines;
            for (int line = 0; line < 40; ++line) {
                lines.push_back("note " + std::to_string(n) + " line " + std::to_string(line) +
                                " of the club newsletter word" + std::to_string(n * 40 + line));
            }
            diskette.addFile("NOTE" + std::to_string(n), sw::VariableRecordsFile(lines, 80, false));
            const fs::path path = sub / ("disk" + std::to_string(i));
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(diskette.image().data()),
                      static_cast<std::streamsize>(diskette.image().size()));
            paths.push_back(path.string());
        }
    }
    return paths;
}

const std::vector<std::string>& images() {
    static const std::vector<std::string> paths = makeTree();
    return paths;
}

std::string database() {
    return (folder() / "index.sqlite").string();
}

void removeDatabase() {
    for (const char* end : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(database() + end, ignored);
    }
}

// What `catalog` does for each image: load it and make its catalog rows.
void BM_LoadAndCatalog(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const std::string& path : images()) {
            sw::TTIDisk disk;
            sw::ReadImageFile(path, disk, {});
            rows += sw::MakeCatalogRows(disk).size();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_LoadAndCatalog)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IndexFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeDatabase();
        state.ResumeTiming();
        sw::TCollection collection(database());
        benchmark::DoNotOptimize(collection.index({tree().string()}));
    }
}
BENCHMARK(BM_IndexFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Reindex(benchmark::State& state) {
    removeDatabase();
    sw::TCollection(database()).index({tree().string()});
    for (auto _ : state) {
        sw::TCollection collection(database());
        benchmark::DoNotOptimize(collection.index({tree().string()}));
    }
}
BENCHMARK(BM_Reindex)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FindByName(benchmark::State& state) {
    sw::TCollection collection(database());
    for (auto _ : state) {
        benchmark::DoNotOptimize(collection.find("note12*", ""));
    }
}
BENCHMARK(BM_FindByName)->Unit(benchmark::kMillisecond);

// As `find --text` asks, and as the window asks with an excerpt of each file found.
void BM_FindByWords(benchmark::State& state) {
    sw::TCollection collection(database());
    for (auto _ : state) {
        benchmark::DoNotOptimize(collection.find("", "club word4711", 0, false));
    }
}
BENCHMARK(BM_FindByWords)->Unit(benchmark::kMillisecond);

void BM_FindByWordsWithExcerpts(benchmark::State& state) {
    sw::TCollection collection(database());
    for (auto _ : state) {
        benchmark::DoNotOptimize(collection.find("", "club word4711"));
    }
}
BENCHMARK(BM_FindByWordsWithExcerpts)->Unit(benchmark::kMillisecond);

// Prints each result as usual and keeps its time, for the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    void ratios() {
        const double catalog = m_times["BM_LoadAndCatalog/iterations:5"];
        const double first = m_times["BM_IndexFirst/iterations:5"];
        const double again = m_times["BM_Reindex/iterations:10"];
        std::printf("first index / load and catalog:   %8.2fx (at most 5)\n", first / catalog);
        std::printf("re-index / first index:           %8.4f  (at most 0.05)\n", again / first);
        std::printf("load and catalog / name query:    %8.0fx (at least 100)\n",
                    catalog / m_times["BM_FindByName"]);
        std::printf("load and catalog / words query:   %8.0fx (at least 100)\n",
                    catalog / m_times["BM_FindByWords"]);
        std::printf("  the same with excerpts:         %8.0fx\n",
                    catalog / m_times["BM_FindByWordsWithExcerpts"]);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    images();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratios();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    return 0;
}
