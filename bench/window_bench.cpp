// Opening a 1600-sector image in the shown window against the core loader alone, in one run;
// and how long the shown window goes without handling its events while it formats every
// volume of a card image of 50 volumes: a timer asks every 5 ms, and the longest time
// between two of its calls (or the start or end of the work) is reported as longest_gap_ms.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "demo/card_builder.h"
#include "large_image.h"
#include "model/disk_loader.h"
#include "support/scripted_dialogs.h"
#include "ui/pages/card_page.h"
#include "ui/shell/main_window.h"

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
    const bool afterAPause = state.range(0) == 2;
    for (auto _ : state) {
        if (afterAPause) {
            // As a user opens diskettes: the window has painted and waited since the last.
            state.PauseTiming();
            QThread::msleep(20);
            state.ResumeTiming();
        }
        window.DisplayTIDisketteImageFile(image);
        if (repaint) {
            QApplication::processEvents();  // the repaint the user then waits for
        }
    }
}
// 0: the display handler alone; 1: the handler and the repaint of the window that follows;
// 2: the same, each display a while after the one before.
BENCHMARK(BM_WindowOpen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_WindowFormatAllVolumes(benchmark::State& state) {
    constexpr int kVolumes = 50;
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card.cf"));
    {
        QFile file(card);
        file.open(QIODevice::WriteOnly);
        file.resize(qint64(kVolumes * 1600 + 1) * 512);
    }
    sw::test::TScriptedDialogs dialogs;
    sw::ui::TMainWindowOptions options;
    options.SettingsFile = dir.filePath(QStringLiteral("bench.ini"));
    options.SysfsBlock = dir.filePath(QStringLiteral("no-drives"));
    options.Dialogs = &dialogs;
    sw::ui::TfrmMain window(options);
    window.show();
    QApplication::processEvents();
    window.findChild<QTabWidget*>(QStringLiteral("pagesTI"))->setCurrentWidget(window.cardPage());
    dialogs.Files.push_back(card);
    dialogs.Confirmations.push_back(false);  // the offer to format volume 1 first
    window.action(QStringLiteral("actOpenCardImage"))->trigger();

    qint64 longest = 0;
    QElapsedTimer clock;
    qint64 last = 0;
    const auto tick = [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, tick);
    for (auto _ : state) {
        dialogs.Confirmations.push_back(true);
        timer.start();
        clock.start();
        last = 0;
        window.actFormatAllVolsExecute();
        tick();
        timer.stop();
    }
    state.counters["longest_gap_ms"] = static_cast<double>(longest);
    // The card's one sector past the 50 volumes lists as a 51st volume, too short to format.
    const auto& rows = window.cardPage()->volumeRows();
    const auto formatted = std::count_if(rows.begin(), rows.end(), [](const sw::TVolumeRow& row) {
        return row.Cells[sw::TVolumeRow::kName] != sw::kNoFormat;
    });
    if (formatted != kVolumes) {
        state.SkipWithError("the card does not list 50 formatted volumes");
    }
}
BENCHMARK(BM_WindowFormatAllVolumes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
