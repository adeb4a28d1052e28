// The package list and the run's walk at 10,000 and 20,000 rows. After the
// timings it prints, for each operation, the 20,000/10,000 time ratio: about 2
// means the operation grows linearly with the list.
#include <benchmark/benchmark.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageList.h"
#include "engine/Platform.h"
#include "tests/support/FakeListViews.h"
#include "tests/support/MemoryPackageList.h"
#include "tests/support/TempDir.h"

namespace {

// The export step replaced by one that only records its arguments.
class TArgumentRecorder : public IPackageExporter {
public:
    std::vector<std::string> FArguments;
    bool ExportPackage(const std::string& package, const std::string& type,
                       const std::string& destination) override {
        FArguments.push_back(package + '|' + type + '|' + destination);
        return true;
    }
};

enum class TStage { Add, Select, SetType, Delete, Run };

// One list taken through the stages in order; only the chosen stage is timed.
struct TListScenario {
    TTempDir dir;
    TInstallation installation{dir.WithDelim(), dir.File("Game"), dir.WithDelim()};
    TMemoryPackageList list;
    TFakeCommandsView commandsView;
    TFakeRunView runView;
    TActivity activity{runView, runView};
    TPackageListCommands commands{list, commandsView, activity, installation};
    TArgumentRecorder exporter;
    TExportRun run{runView.Window(), list, activity, installation, exporter};

    double Through(TStage timed, int rows) {
        std::vector<std::string> files;
        for (int i = 0; i < rows; ++i) files.push_back(installation.FGameFolder + PathDelim + "P" + std::to_string(i) + ".u");
        commandsView.FDialogChoice = files;
        double seconds = 0;
        auto stage = [&](TStage which, auto operation) {
            const auto start = std::chrono::steady_clock::now();
            operation();
            if (which == timed)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return which != timed;
        };
        stage(TStage::Add, [&] { commands.btnOpenPackageClick(); }) &&
            stage(TStage::Select, [&] { for (int i = 0; i < rows; i += 2) list.SetSelected(i, true); }) &&
            stage(TStage::SetType, [&] { commands.mniSoundClick(); }) &&
            stage(TStage::Delete, [&] { commands.mniDeleteClick(); }) &&
            stage(TStage::Run, [&] { run.btnExportClick(); });
        if (timed == TStage::Run && exporter.FArguments.size() != static_cast<std::size_t>(rows - rows / 2))
            std::fprintf(stderr, "the run exported %zu rows\n", exporter.FArguments.size());
        return seconds;
    }
};

void ListOperation(benchmark::State& state, TStage stage) {
    for (auto _ : state) {
        TListScenario scenario;
        state.SetIterationTime(scenario.Through(stage, static_cast<int>(state.range(0))));
    }
}

// Every measurement needs a fresh list, so each is one iteration. Other work
// on the machine only ever adds time, so the fastest of the repetitions is the
// steadiest figure to compare.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(31)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(ListOperation, add, TStage::Add)->Apply(Sizes);
BENCHMARK_CAPTURE(ListOperation, select_every_other, TStage::Select)->Apply(Sizes);
BENCHMARK_CAPTURE(ListOperation, set_type, TStage::SetType)->Apply(Sizes);
BENCHMARK_CAPTURE(ListOperation, delete_selected, TStage::Delete)->Apply(Sizes);
BENCHMARK_CAPTURE(ListOperation, run_walk, TStage::Run)->Apply(Sizes);

// Console output as usual, plus each operation's fastest time kept for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<long, double>> FTimes;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min") continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const auto slash = name.rfind('/');
            FTimes[name.substr(0, slash)][std::stol(name.substr(slash + 1))] =
                run.GetAdjustedRealTime();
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
