// Opening a 1600-sector image in the shown window against the core loader alone, in one run.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "large_image.h"
#include "model/disk_loader.h"
#include "ui/main_window.h"

namespace {

void BM_CoreLoader(benchmark::State& state) {
    sw::TTIDisk disk;
    sw::TSectorViewState view;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sw::bench::LoadLargeImage(disk, view));
    }
}
BENCHMARK(BM_CoreLoader)->Unit(benchmark::kMicrosecond);

void BM_WindowOpen(benchmark::State& state) {
    QTemporaryDir settings;
    sw::ui::TMainWindowOptions options;
    options.SettingsFile = settings.filePath(QStringLiteral("bench.ini"));
    sw::ui::TfrmMain window(options);
    window.show();
    QApplication::processEvents();
    const QString image = QString::fromStdString(sw::bench::LargeImage());
    const bool repaint = state.range(0) != 0;
    for (auto _ : state) {
        window.DisplayTIDisketteImageFile(image);
        if (repaint) {
            QApplication::processEvents();  // the repaint the user then waits for
        }
    }
}
// 0: the display handler alone; 1: the handler and the repaint of the window that follows.
BENCHMARK(BM_WindowOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
