#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/PackageReport.h"
#include "engine/PackageExport.h"

// The export step as the run calls it, reporting each package before and
// after the step it wraps, and keeping what the run came to.
class TReportingExporter : public IPackageExporter {
public:
    // names: the packages' names in the order the run exports them.
    TReportingExporter(IPackageExporter& step, IPackageReport& report, std::vector<std::string> names)
        : FStep(step), FReport(report), FNames(std::move(names)) {
        FResult.Tally.Start(static_cast<int>(FNames.size()));
    }

    TExportOutcome ExportPackage(const std::string& package, const std::string& exportType,
                                 const std::string& destination, const std::string& workingFolder) override;
    void BeginRun() override { FStep.BeginRun(); }
    // Reports the package as its tool starts beside others, and again as it ends.
    std::unique_ptr<IExportJob> StartExport(const std::string& package, const std::string& exportType,
                                            const std::string& destination,
                                            const std::string& workingFolder) override;

    TRunResult& Result() { return FResult; }

private:
    // The package's result so far, reported as started.
    TPackageResult Begin(const std::string& package, const std::string& exportType, const std::string& destination);
    void End(TPackageResult& result, const TExportOutcome& outcome);

    IPackageExporter& FStep;
    IPackageReport& FReport;
    std::vector<std::string> FNames;
    TRunResult FResult;
    int FDone = 0;
};
