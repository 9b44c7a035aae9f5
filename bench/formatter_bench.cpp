// The formatters beside loading what they format: the largest BASIC program of the shared
// fixtures, and a 128-sector DV80 file; then how listing and rendering grow with their input.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "demo/diskette_builder.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "files/safe_file_writer.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "format/basic_lister.h"
#include "format/basic_tokeniser.h"
#include "format/dv80_formatter.h"
#include "model/disk_loader.h"
#include "model/pc_file.h"

namespace {

namespace fs = std::filesystem;

struct TFixtureProgram {
    std::string Image;
    int Index = -1;
    int Sectors = 0;
};

// The BASIC program image of most sectors on the shared fixtures' diskettes.
const TFixtureProgram& LargestFixtureProgram() {
    static const TFixtureProgram largest = [] {
        TFixtureProgram found;
        const fs::path fixtures = fs::path(SW_FIXTURES_DIR);
        if (!fs::is_directory(fixtures)) {
            return found;
        }
        for (const auto& entry : fs::recursive_directory_iterator(fixtures)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".dsk" && ext != ".DSK" && ext != ".TIDisk")) {
                continue;
            }
            sw::TTIDisk disk;
            sw::TSectorViewState view;
            if (!sw::ReadImageFile(entry.path().string(), disk, {})) {
                continue;
            }
            for (int i = 0; i < static_cast<int>(disk.Directory.size()); ++i) {
                sw::TTIFile file;
                sw::ExtractDisketteFile(disk, i, file, view, {});
                if (file.BasicFlag && file.Header.ProgType && file.Header.Sectors > found.Sectors) {
                    found = {entry.path().string(), i, file.Header.Sectors};
                }
            }
        }
        return found;
    }();
    return largest;
}

sw::TTIFile ExtractFixtureProgram() {
    const TFixtureProgram& program = LargestFixtureProgram();
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    sw::ReadImageFile(program.Image, disk, {});
    sw::TTIFile file;
    sw::ExtractDisketteFile(disk, program.Index, file, view, {});
    return file;
}

void BM_LoadFixtureProgram(benchmark::State& state) {
    if (LargestFixtureProgram().Index < 0) {
        state.SkipWithError("no shared fixtures");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractFixtureProgram());
    }
    state.SetLabel(fs::path(LargestFixtureProgram().Image).filename().string() + ", " +
                   std::to_string(LargestFixtureProgram().Sectors) + " sectors");
}
BENCHMARK(BM_LoadFixtureProgram);

void BM_ListFixtureProgram(benchmark::State& state) {
    if (LargestFixtureProgram().Index < 0) {
        state.SkipWithError("no shared fixtures");
        return;
    }
    const sw::TTIFile file = ExtractFixtureProgram();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = sw::ListBasicProgram(file, {}).Lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(std::to_string(lines) + " lines");
}
BENCHMARK(BM_ListFixtureProgram);

// A TI-Writer text of `sectors` sectors of 80-character records, written as a TIFILES file.
const std::string& TextFile(int sectors) {
    static std::map<int, std::string> files;
    std::string& path = files[sectors];
    if (path.empty()) {
        std::vector<std::string> records;
        for (int r = 0; records.size() < static_cast<std::size_t>(sectors) * 3; ++r) {
            records.push_back(r % 20 == 0
                                  ? ".CE 1"
                                  : "A line of @bold and &italic text, " + std::string(40, 'x'));
        }
        const sw::TFileToAdd contents = sw::VariableRecordsFile(records, 80, false);
        const sw::TTIFile file = sw::TIFileFrom(contents);
        path = (fs::temp_directory_path() / ("sectorwise-bench-dv80-" + std::to_string(sectors)))
                   .string();
        sw::WriteTIFilesFile(path, sw::BuildExportHeader(file.Header), file);
    }
    return path;
}

sw::TTIFile OpenTextFile(int sectors) {
    sw::TTIDisk disk;
    sw::TTIFile file;
    sw::TSectorViewState view;
    sw::OpenTIFilesFile(TextFile(sectors), disk, file, view, {});
    return file;
}

void BM_LoadDV80(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenTextFile(128));
    }
}
BENCHMARK(BM_LoadDV80);

void BM_RenderDV80(benchmark::State& state) {
    const sw::TTIFile file = OpenTextFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::FormatDV80(file, true, {}));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderDV80)->Arg(128)->RangeMultiplier(4)->Range(32, 2048)->Complexity();

// A program of n lines whose texts stand in memory in reverse line order. Up to 2,048 lines
// the text pointers stay distinct in the TI's 16-bit memory, as a real program's are; beyond,
// they wrap and repeat, as in a damaged or crafted program, where equal pointers must be
// paired as the TI's exchange procedure pairs them.
sw::TTIFile Program(int lines) {
    std::vector<sw::demo::TBasicLine> program;
    for (int n = lines; n >= 1; --n) {
        program.push_back(
            {n,
             {sw::basic_token::kPrint, sw::basic_token::kQuoted, 5, 'H', 'E', 'L', 'L', 'O',
              sw::basic_token::kGoto, sw::basic_token::kLineNumber, 0, 10}});
    }
    const std::vector<std::uint8_t> image = sw::demo::BasicProgramImage(program);
    sw::TTIFile file;
    file.SectorList.assignZeroed((image.size() + 255) / 256);
    for (std::size_t at = 0; at < image.size(); ++at) {
        file.SectorList[at / 256].Contents[at % 256] = image[at];
    }
    return file;
}

void BM_ListProgram(benchmark::State& state) {
    const sw::TTIFile file = Program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::ListBasicProgram(file, {}));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListProgram)->RangeMultiplier(4)->Range(64, 32768)->Complexity();

// A 2,000-line Extended BASIC program: its source as a PC text file, and its long form as a
// TIFILES file. Listing the long form and tokenising the source are each measured beside
// reading their file.
struct TLongProgram {
    std::string Source;   // the .bas file
    std::string Tifiles;  // the long form
};

const TLongProgram& LongProgram() {
    static const TLongProgram program = [] {
        std::string source;
        for (int n = 1; n <= 2000; ++n) {
            // Lines short enough for 2,000 of them to fit Extended BASIC's memory.
            source += std::to_string(n) + (n % 2 == 0 ? " A=B+1\n" : " GOTO 1\n");
        }
        TLongProgram files;
        files.Source = (fs::temp_directory_path() / "sectorwise-bench-long.bas").string();
        sw::WriteFileReplacing(files.Source,
                               std::vector<std::uint8_t>(source.begin(), source.end()));
        const sw::TFileToAdd contents = sw::VariableRecordsFile(
            sw::BasicLongFormRecords(sw::TokeniseBasic(source).Lines, false), 254, true);
        const sw::TTIFile file = sw::TIFileFrom(contents);
        files.Tifiles = (fs::temp_directory_path() / "sectorwise-bench-long.tfi").string();
        sw::WriteTIFilesFile(files.Tifiles, sw::BuildExportHeader(file.Header), file);
        return files;
    }();
    return program;
}

sw::TTIFile OpenLongProgram() {
    sw::TTIDisk disk;
    sw::TTIFile file;
    sw::TSectorViewState view;
    sw::OpenTIFilesFile(LongProgram().Tifiles, disk, file, view, {});
    return file;
}

void BM_ReadLongFormFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenLongProgram());
    }
}
BENCHMARK(BM_ReadLongFormFile)->Unit(benchmark::kMicrosecond);

void BM_ListLongForm(benchmark::State& state) {
    const sw::TTIFile file = OpenLongProgram();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = sw::ListBasicProgram(file, {}).Lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(std::to_string(lines) + " lines");
}
BENCHMARK(BM_ListLongForm)->Unit(benchmark::kMicrosecond);

void BM_ReadSourceFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::ReadWholeFile(LongProgram().Source));
    }
}
BENCHMARK(BM_ReadSourceFile)->Unit(benchmark::kMicrosecond);

void BM_TokeniseSource(benchmark::State& state) {
    const std::string source = sw::ReadWholeFile(LongProgram().Source);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::BasicLongFormRecords(sw::TokeniseBasic(source).Lines, false));
    }
}
BENCHMARK(BM_TokeniseSource)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
