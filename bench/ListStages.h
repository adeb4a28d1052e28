#pragma once

// What the package list benchmarks share: the operations they time, in the
// order a user would do them, and an export step that only records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PackageExport.h"
#include "tests/support/EndedJob.h"

// The export step replaced by one that only records its arguments.
class TArgumentRecorder : public IPackageExporter {
public:
    std::vector<std::string> FArguments;
    TExportOutcome ExportPackage(const std::string& package, const std::string& type, const std::string& destination,
                                 const std::string&) override {
        FArguments.push_back(package + '|' + type + '|' + destination);
        return {};
    }
    // Recorded the same way, as a job that has ended when it is handed over.
    std::unique_ptr<IExportJob> StartExport(const std::string& package, const std::string& type,
                                            const std::string& destination, const std::string& folder) override {
        ExportPackage(package, type, destination, folder);
        return std::make_unique<TEndedJob>();
    }
};

enum class TStage { Add, Select, SetType, Delete, Run };

// One step per stage, taken in order up to the timed one.
struct TListStages {
    std::function<void()> Add, Select, SetType, Delete, Run;
};

// The processor time this thread has used, in seconds.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Takes a fresh list through the stages up to `timed` and returns the seconds
// of processor time the timed stage took on this thread. Not time on the
// clock: the time a stage spends waiting for a processor while other work
// runs on the machine is none of the list's, and would blur the ratios; nor
// the process's: the run's companion thread spins all through the run.
inline double TimeStage(TStage timed, const TListStages& stages) {
    const std::pair<TStage, const std::function<void()>*> order[] = {{TStage::Add, &stages.Add},
                                                                     {TStage::Select, &stages.Select},
                                                                     {TStage::SetType, &stages.SetType},
                                                                     {TStage::Delete, &stages.Delete},
                                                                     {TStage::Run, &stages.Run}};
    for (const auto& [stage, step] : order) {
        const double start = ThreadSeconds();
        (*step)();
        if (stage == timed) return ThreadSeconds() - start;
    }
    return 0;
}

// The package files a scenario of `rows` rows chooses in the dialog.
inline std::vector<std::string> PackageFiles(const std::string& folder, char delimiter, int rows) {
    std::vector<std::string> files;
    for (int i = 0; i < rows; ++i) files.push_back(folder + delimiter + "P" + std::to_string(i) + ".u");
    return files;
}

// The run after the stages exports the rows the deletion left: every other one.
inline void CheckRunExported(const TArgumentRecorder& exporter, int rows) {
    if (exporter.FArguments.size() != static_cast<std::size_t>(rows - rows / 2))
        std::fprintf(stderr, "the run exported %zu rows\n", exporter.FArguments.size());
}

// Every measurement needs a fresh list, so each is one iteration. Other work
// on the machine only ever adds time, so the fastest of the repetitions is the
// steadiest figure to compare.
inline void MeasureSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)
        ->Arg(20000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(61)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}
