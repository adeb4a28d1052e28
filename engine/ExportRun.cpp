#include "engine/ExportRun.h"

#include <exception>
#include <optional>

#include "engine/Activity.h"
#include "system/CurrentFolder.h"
#include "engine/Installation.h"
#include "system/MessageThread.h"
#include "engine/PackageExport.h"
#include "engine/PackageList.h"
#include "engine/PackageRowList.h"
#include "engine/RunWindow.h"
#include "system/Guid.h"

namespace {
const std::string ActivityCaption = "Current Activity";
const std::string FailurePrefix = "Load Staging Area: ";
const std::string StoppedLine = "Export run stopped.";
} // namespace

TExportRun::TExportRun(IRunWindow& window, IPackageList& list, TActivity& activity, const TInstallation& installation,
                       IPackageExporter& exporter)
    : FWindow(window), FList(list), FActivity(activity), FInstallation(installation), FExporter(exporter) {}

void TExportRun::Run() {
    FTally.Start(0);
    FFailure.clear();
    FWindow.ClearResults();
    FWindow.SetCurrentActivity("");
    FWindow.SetActivityCaption(ActivityCaption);

    std::string logFileName;
    std::optional<std::string> failure;
    try {
        RunGuarded(logFileName);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Unknown failure";
    }
    FinishRun();
    if (failure) ReportFailure(*failure, logFileName);
}

// The companion thread lives exactly as long as this call: it is stopped and
// joined when the call ends, however it ends.
void TExportRun::RunGuarded(std::string& logFileName) {
    // Read once: the tool runs in the folder the program was in when the run began.
    const std::string workingFolder = CurrentFolder();
    TMessageThread companion;
    FWindow.SetProgress(0, FWindow.ProgressTotal());
    FWindow.SetCurrentActivity("Computing Image Count...");
    FWindow.ShowBusyCursor(true);

    logFileName = ComposeLogFileName(FInstallation.FInstalledPath, FWindow.Caption(), CreateGuidString());
    FWindow.SetLogFileName(logFileName);
    FActivity.OpenLog(logFileName);
    FWindow.SetCurrentActivity("Running");
    FWindow.SetActivityCaption(ActivityCaption + " - Running");

    if (FList.Count() == 0)
        FActivity.WriteActivity("No packages have been selected.");
    else
        ExportRowsInScope(workingFolder);

    FActivity.CloseLog();
    FActivity.WriteLogToScreen(logFileName);
}

void TExportRun::ExportRowsInScope(const std::string& workingFolder) {
    const bool selectedOnly = FWindow.ExportSelectedChecked();
    const int total = RowsInScope(FList, selectedOnly);
    int done = 0;
    FTally.Start(total);
    ClearRowResults();
    FExporter.BeginRun();
    FWindow.SetProgress(done, total);
    WalkRows(FList, selectedOnly, [&](IPackageRow& row) {
        if (FWindow.StopRequested()) return; // no further row once stopped
        ExportRow(row, workingFolder);
        FWindow.SetProgress(++done, total);
    });
    if (FWindow.StopRequested()) FActivity.WriteActivity(StoppedLine);
}

void TExportRun::ExportRow(IPackageRow& row, const std::string& workingFolder) {
    const std::string package = row.Text(TPackageColumn::Package);
    FWindow.SetCurrentActivity("Exporting " + package + "...");
    std::string destination = row.Text(TPackageColumn::ExportTo);
    if (destination.empty()) {
        destination = DefaultDestinationOf(row);
        row.FillExportTo(destination);
        FWindow.ShowRowChanges();
    }
    // The tool gets the file's full path: the game's tool changes to its own
    // folder first, where a bare name would find another package or none.
    const TExportOutcome outcome =
        FExporter.ExportPackage(row.FilePath(), row.Text(TPackageColumn::ExportType), destination, workingFolder);
    row.SetResult(outcome.Text(), outcome.FullText());
    FWindow.ShowRowChanges();
    FTally.Count(outcome.Kind);
}

// Every row's Result is of this run only: a row outside its scope shows none.
void TExportRun::ClearRowResults() {
    TListUpdate update(FList);
    for (int index = 0; index < FList.Count(); ++index) FList.Item(index).SetResult("", "");
}

std::string TExportRun::DefaultDestinationOf(const IPackageRow& row) {
    std::string name;
    ParsePackageName(FActivity, row.Text(TPackageColumn::Package), name);
    return DefaultDestination(FInstallation, name, row.Text(TPackageColumn::ExportType));
}

void TExportRun::FinishRun() {
    FWindow.ShowRunSummary(FTally.Summary(), FTally.AnyFailed());
    FWindow.SetActivityCaption(ActivityCaption + " - Finished");
    const int total = FWindow.ProgressTotal();
    FWindow.SetProgress(total, total);
    FWindow.ShowLogPage();
    FWindow.ShowBusyCursor(false);
}

// With a log that takes the report, the report goes into it and the log is
// shown. Without one (the failure came before the log existed, or the log
// cannot be written at all) the report is shown directly in the memo and on
// the activity label, so the user still learns what ended the run.
void TExportRun::ReportFailure(const std::string& message, const std::string& logFileName) {
    const std::string report = FailurePrefix + message;
    FFailure = report;
    bool reported = false;
    if (FActivity.LogOpen()) {
        try {
            FActivity.WriteError(report);
            reported = true;
        } catch (const std::exception&) {
            // Falls through to the direct report below.
        }
    }
    if (reported) {
        FActivity.WriteLogToScreen(logFileName);
    } else {
        FWindow.AddResultLine(report);
        FWindow.SetCurrentActivity(report);
    }
    FActivity.CloseLog();
}
