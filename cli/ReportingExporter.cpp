/*
 * Wraps another export step so that each package is announced before it runs, then counted and
 * reported.
 */
#include "cli/ReportingExporter.h"

TExportOutcome TReportingExporter::ExportPackage(const std::string& package, const std::string& exportType,
                                                 const std::string& destination, const std::string& workingFolder) {
    TPackageResult result;
    result.Index = ++FDone;
    result.Total = FResult.Tally.InScope();
    // FDone is already raised, so the first package takes FNames[0]; when the names run out, the
    // package's path is shown instead.
    result.Package = static_cast<std::size_t>(FDone) <= FNames.size() ? FNames[FDone - 1] : package;
    result.File = package;
    result.Type = exportType;
    result.Destination = destination;
    FReport.Started(result.Index, result.Total, result.Package);
    result.Outcome = FStep.ExportPackage(package, exportType, destination, workingFolder);
    FResult.Tally.Count(result.Outcome.Kind);
    FReport.Finished(result);
    return result.Outcome;
}
