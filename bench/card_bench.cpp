// The card operations on a card image of 500 full volumes (400 MB, in the temporary folder),
// each beside dd reading the same bytes in the same run:
//   the volume list        - the first card sector of each volume, one dd per sector;
//   the CSV report         - every volume's catalog (information sector, file index and
//                            20 descriptor records), against dd reading the whole card;
//   saving one volume      - its 1600 card sectors into a PC file, against dd copying them.
// and the writes, on a second card image of the same size, each beside dd writing as many
// bytes in 800 KB blocks and forcing them to the disk (conv=fsync):
//   formatting all volumes - the 500 volumes of the card;
//   writing one volume     - a diskette image of 1600 sectors into volume 250.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "card/card.h"
#include "card/csv_report.h"
#include "card/volume_format.h"
#include "card/volume_transfer.h"
#include "demo/card_builder.h"
#include "demo/diskette_builder.h"
#include "model/io_error.h"

namespace {

namespace fs = std::filesystem;

constexpr int kVolumes = 500;
constexpr int kSavedVolume = 250;

const fs::path& folder() {
    static const fs::path path = [] {
        const fs::path dir = fs::temp_directory_path() / "sectorwise-card-bench";
        fs::create_directories(dir);
        return dir;
    }();
    return path;
}

// Every volume holds the same full diskette of 1600 sectors and 20 files; the card ends with
// volume 500.
const std::string& cardImage() {
    static const std::string path = [] {
        sw::demo::DisketteBuilder builder("BENCH", 1600, 20, 40, 2, 2);
        for (int f = 0; f < 20; ++f) {
            std::vector<std::string> lines(180, std::string(79, static_cast<char>('A' + f)));
            builder.addFile("FILE" + std::to_string(f), sw::VariableRecordsFile(lines, 80, false));
        }
        std::vector<std::uint8_t> volume;
        sw::demo::PutVolume(volume, 1, builder.image());
        const fs::path file = folder() / "card.cf";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        for (int v = 0; v < kVolumes; ++v) {
            std::fwrite(volume.data(), 1, volume.size(), out);
        }
        std::fclose(out);
        return file.string();
    }();
    return path;
}

// The card selected as the window selects it, its status texts counted as a sink would
// take them.
struct TBenchCard {
    sw::TDriveTable Drives;
    sw::TCardState State;
    std::size_t Texts = 0;
    sw::TCard Card{Drives, State, [this](const std::string&) { ++Texts; }, {}};
    std::vector<sw::TVolumeRow> Rows;

    explicit TBenchCard(const std::string& path = cardImage()) { Drives.addImage(path); }
    void select() { Rows = Card.SelectCFDrive(0); }
};

void runShell(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError(("failed: " + command).c_str());
    }
}

void BM_VolumeList(benchmark::State& state) {
    TBenchCard card;
    for (auto _ : state) {
        card.select();
    }
    if (card.Rows.size() != kVolumes) {
        state.SkipWithError("the card does not list 500 volumes");
    }
}
BENCHMARK(BM_VolumeList)->Unit(benchmark::kMillisecond);

void BM_DdVolumeStarts(benchmark::State& state) {
    const std::string command = "for v in $(seq 0 " + std::to_string(kVolumes) +
                                "); do dd if=" + cardImage() +
                                " of=/dev/null bs=512 count=1 skip=$((v * 1600)) status=none; "
                                "done";
    for (auto _ : state) {
        runShell(state, command);
    }
}
BENCHMARK(BM_DdVolumeStarts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvReport(benchmark::State& state) {
    TBenchCard card;
    card.select();
    const std::string report = (folder() / "VolReport.CSV").string();
    for (auto _ : state) {
        sw::TTIDisk disk;
        sw::TTIFile file;
        sw::TSectorViewState view;
        sw::WriteVolumeReport(card.Card, card.Rows, report, disk, file, view);
    }
}
BENCHMARK(BM_CsvReport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DdWholeCard(benchmark::State& state) {
    const std::string command = "dd if=" + cardImage() + " of=/dev/null bs=1M status=none";
    for (auto _ : state) {
        runShell(state, command);
    }
    state.SetBytesProcessed(state.iterations() * kVolumes * 1600LL * 512);
}
BENCHMARK(BM_DdWholeCard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveVolume(benchmark::State& state) {
    TBenchCard card;
    const std::string image = (folder() / "VOL.TIDisk").string();
    for (auto _ : state) {
        sw::CFVoltoImageFile(card.Card, kSavedVolume, image, false);
    }
}
BENCHMARK(BM_SaveVolume)->Unit(benchmark::kMillisecond);

void BM_DdOneVolume(benchmark::State& state) {
    const std::string command =
        "dd if=" + cardImage() + " of=" + (folder() / "dd.TIDisk").string() +
        " bs=800K count=1 skip=" + std::to_string(kSavedVolume - 1) + " status=none";
    for (auto _ : state) {
        runShell(state, command);
    }
}
BENCHMARK(BM_DdOneVolume)->Unit(benchmark::kMillisecond);

// The card the writes go to: as large as the read card, every block written once beforehand
// so that no run pays for allocating it.
const std::string& writtenCard() {
    static const std::string path = [] {
        const std::string file = (folder() / "written.cf").string();
        const std::string command = "dd if=/dev/zero of=" + file +
                                    " bs=512 count=" + std::to_string(kVolumes * 1600) +
                                    " status=none";
        if (std::system(command.c_str()) != 0) {
            return std::string();
        }
        return file;
    }();
    return path;
}

// dd writing `volumes` volumes of zeros from volume `first` (from 1) and syncing them.
std::string ddWrite(int first, int volumes) {
    return "dd if=/dev/zero of=" + writtenCard() + " bs=819200 count=" + std::to_string(volumes) +
           " seek=" + std::to_string(first - 1) + " conv=fsync,notrunc status=none";
}

struct TWrittenCard : TBenchCard {
    TWrittenCard() : TBenchCard(writtenCard()) { select(); }
};

void BM_FormatAllVolumes(benchmark::State& state) {
    TWrittenCard card;
    for (auto _ : state) {
        if (sw::FormatAllCFVols(card.Card, kVolumes, true) != kVolumes) {
            state.SkipWithError("formatting stopped");
        }
    }
    state.SetBytesProcessed(state.iterations() * kVolumes * 1600LL * 512);
}
BENCHMARK(BM_FormatAllVolumes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DdFormatAllVolumes(benchmark::State& state) {
    for (auto _ : state) {
        runShell(state, ddWrite(1, kVolumes));
    }
    state.SetBytesProcessed(state.iterations() * kVolumes * 1600LL * 512);
}
BENCHMARK(BM_DdFormatAllVolumes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteVolume(benchmark::State& state) {
    TWrittenCard card;
    const std::string image = (folder() / "write.TIDisk").string();
    {
        std::vector<std::uint8_t> bytes =
            sw::demo::DisketteBuilder("WRITTEN", 1600, 20, 40, 2, 2).image();
        std::FILE* out = std::fopen(image.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    for (auto _ : state) {
        sw::TTIDisk disk;
        if (!sw::ImageFiletoCF(card.Card, kSavedVolume, image, disk)) {
            state.SkipWithError("the write failed");
        }
    }
}
BENCHMARK(BM_WriteVolume)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DdWriteVolume(benchmark::State& state) {
    for (auto _ : state) {
        runShell(state, ddWrite(kSavedVolume, 1));
    }
}
BENCHMARK(BM_DdWriteVolume)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    cardImage();
    writtenCard();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    return 0;
}
