/*
 * Wraps the export step so that each package is reported as started before it and counted and
 * reported as finished after it. ExportPackage does both around one call; StartExport hands the
 * second half to a TReportedJob, which runs it in Finish. Names are matched to packages by the
 * order of starting, so the run must start them in the order of the names it was given.
 */
#include "cli/ExportReporter.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace {

// A job of the step's, reported once it has ended.
class TReportedJob : public IExportJob {
public:
    TReportedJob(std::unique_ptr<IExportJob> job, std::function<void(const TExportOutcome&)> ended)
        : FJob(std::move(job)), FEnded(std::move(ended)) {}
    bool WaitFor(std::uint32_t timeoutMs) override { return FJob->WaitFor(timeoutMs); }
    void Stop() override { FJob->Stop(); }
    // The outcome is known only here, so a stopped job is also reported when it is finished, not
    // in Stop. Each call reports and counts, so a job is to be finished once.
    TExportOutcome Finish() override {
        const TExportOutcome outcome = FJob->Finish();
        FEnded(outcome);
        return outcome;
    }
    void WriteLog() override { FJob->WriteLog(); }

private:
    std::unique_ptr<IExportJob> FJob;
    std::function<void(const TExportOutcome&)> FEnded;
};

} // namespace

TPackageResult TReportingExporter::Begin(const std::string& package, const std::string& exportType,
                                         const std::string& destination) {
    TPackageResult result;
    // Numbered from 1 in the order of starting; with several jobs at once, number 2 may finish
    // before number 1.
    result.Index = ++FDone;
    result.Total = FResult.Tally.InScope();
    // FDone is already raised, so the third package takes FNames[2]. Past the end of the names,
    // the package as passed in stands in.
    result.Package = static_cast<std::size_t>(FDone) <= FNames.size() ? FNames[FDone - 1] : package;
    result.File = package;
    result.Type = exportType;
    result.Destination = destination;
    FReport.Started(result.Index, result.Total, result.Package);
    return result;
}

void TReportingExporter::End(TPackageResult& result, const TExportOutcome& outcome) {
    result.Outcome = outcome;
    FResult.Tally.Count(result.Outcome.Kind);
    FReport.Finished(result);
}

TExportOutcome TReportingExporter::ExportPackage(const std::string& package, const std::string& exportType,
                                                 const std::string& destination, const std::string& workingFolder) {
    TPackageResult result = Begin(package, exportType, destination);
    End(result, FStep.ExportPackage(package, exportType, destination, workingFolder));
    return result.Outcome;
}

std::unique_ptr<IExportJob> TReportingExporter::StartExport(const std::string& package, const std::string& exportType,
                                                            const std::string& destination,
                                                            const std::string& workingFolder) {
    // Shared because the result must outlive this call and std::function needs a callable that can
    // be copied. The lambda also holds this, so the exporter must outlive the job.
    auto result = std::make_shared<TPackageResult>(Begin(package, exportType, destination));
    return std::make_unique<TReportedJob>(FStep.StartExport(package, exportType, destination, workingFolder),
                                          [this, result](const TExportOutcome& outcome) { End(*result, outcome); });
}
