// The package list and the run's walk at 10,000 and 20,000 rows. After the
// timings it prints, for each operation, the 20,000/10,000 time ratio: about 2
// means the operation grows linearly with the list.
#include <benchmark/benchmark.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageList.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/TempDir.h"
#include "bench/ListStages.h"

namespace {

// One list taken through the stages in order; only the chosen stage is timed.
struct TListScenario {
    TTempDir dir;
    TInstallation installation{dir.WithDelim(), dir.File("Game"), dir.WithDelim()};
    TPackageRows list;
    TFakeCommandsView commandsView;
    TFakeRunWindow runWindow;
    TActivity activity{runWindow};
    TPackageListCommands commands{list, commandsView, activity, installation};
    TArgumentRecorder exporter;
    TExportRun run{runWindow, list, activity, installation, exporter};

    double Through(TStage timed, int rows) {
        commandsView.FDialogChoice = PackageFiles(installation.FGameFolder, PathDelim, rows);
        const double seconds = TimeStage(timed, {
                                                    [&] { commands.AddPackages(); },
                                                    [&] {
                                                        for (int i = 0; i < rows; i += 2)
                                                            list.SetShownRowSelected(i, true);
                                                    },
                                                    [&] { commands.SetExportType("Sound"); },
                                                    [&] { commands.DeleteSelected(); },
                                                    [&] { run.Run(); },
                                                });
        if (timed == TStage::Run) CheckRunExported(exporter, rows);
        return seconds;
    }
};

void ListOperation(benchmark::State& state, TStage stage) {
    for (auto _ : state) {
        TListScenario scenario;
        state.SetIterationTime(scenario.Through(stage, static_cast<int>(state.range(0))));
    }
}

BENCHMARK_CAPTURE(ListOperation, add, TStage::Add)->Apply(MeasureSizes);
BENCHMARK_CAPTURE(ListOperation, select_every_other, TStage::Select)->Apply(MeasureSizes);
BENCHMARK_CAPTURE(ListOperation, set_type, TStage::SetType)->Apply(MeasureSizes);
BENCHMARK_CAPTURE(ListOperation, delete_selected, TStage::Delete)->Apply(MeasureSizes);
BENCHMARK_CAPTURE(ListOperation, run_walk, TStage::Run)->Apply(MeasureSizes);

// Console output as usual, plus each operation's fastest time kept for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<long, double>> FTimes;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min") continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const auto slash = name.rfind('/');
            FTimes[name.substr(0, slash)][std::stol(name.substr(slash + 1))] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// glibc hands freed memory back to the system and moves large blocks to fresh
// mappings at size thresholds, so a bigger list can pay for first-touch page
// faults that a smaller one, reusing the heap, does not. Keeping the heap
// makes the ratios measure the list's own work.
void KeepTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

int main(int argc, char** argv) {
    KeepTheHeap();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-40s %12s %12s %8s\n", "operation", "10000 (ms)", "20000 (ms)", "ratio");
    for (const auto& [name, bySize] : reporter.FTimes) {
        const auto small = bySize.find(10000), large = bySize.find(20000);
        if (small == bySize.end() || large == bySize.end()) continue;
        std::printf("%-40s %12.3f %12.3f %8.2f%s\n", name.c_str(), small->second, large->second,
                    large->second / small->second, large->second / small->second <= 2.3 ? "" : "  (above 2.3)");
    }
    benchmark::Shutdown();
    return 0;
}
