// Writing a double-sided 80-track double-density diskette (2,880 sectors) as an HFE image (the
// tracks laid out, then encoded as MFM bit cells) beside writing it as a sector dump, both
// replacing a file as `convert` does, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/writable_diskette.h"
#include "files/safe_file_writer.h"
#include "model/containers.h"
#include "model/hfe_image.h"

namespace {

const std::vector<std::uint8_t>& Image() {
    static const std::vector<std::uint8_t> image = [] {
        sw::TWritableDiskette diskette =
            sw::TWritableDiskette::Blank(sw::TGeometry::of(2, 80, 2), "BENCH");
        for (int f = 0; f < 20; ++f) {
            std::vector<std::uint8_t> bytes(100 * 256);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<std::uint8_t>(i * 31 + f);
            }
            diskette.addFile("FILE" + std::to_string(f), sw::ProgramFile(bytes));
        }
        return diskette.image();
    }();
    return image;
}

std::string Out(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_WriteSectorDump(benchmark::State& state) {
    const std::string path = Out("sectorwise-bench-80.dsk");
    for (auto _ : state) {
        sw::WriteFileReplacing(path, Image());
    }
}
BENCHMARK(BM_WriteSectorDump)->Unit(benchmark::kMillisecond);

void BM_WriteHFE(benchmark::State& state) {
    const std::string path = Out("sectorwise-bench-80.hfe");
    for (auto _ : state) {
        sw::WriteFileReplacing(path, sw::EncodeHFE(Image(), {2, 80, 18}));
    }
}
BENCHMARK(BM_WriteHFE)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
