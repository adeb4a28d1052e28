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
    FDone = 0;
    FStopped = false;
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
    int visits = 0;
    FTally.Start(total);
    ClearRowResults();
    FExporter.BeginRun();
    FWindow.SetProgress(FDone, total);
    // A failure that ends the run leaves its row and the rows after it marked
    // as not run, not as running, before it goes on to the run's end.
    std::exception_ptr failure;
    WalkRows(FList, selectedOnly, [&](IPackageRow& row) {
        ++visits;
        if (FWindow.StopRequested()) FStopped = true;
        if (FStopped || failure) { // no further row once stopped
            row.SetPhase(TRowPhase::NotRun);
            return;
        }
        try {
            ExportRow(row, workingFolder, visits, total);
        } catch (...) {
            failure = std::current_exception();
            row.SetPhase(TRowPhase::NotRun);
            return;
        }
        FWindow.SetProgress(FDone, total);
    });
    if (failure) std::rethrow_exception(failure);
    if (FWindow.StopRequested()) FStopped = true; // also when the stop came as the last tool ended
    if (!FStopped) return;
    FWindow.ShowRowChanges(); // the rows not run
    FActivity.WriteActivity(StoppedLine);
}

void TExportRun::ExportRow(IPackageRow& row, const std::string& workingFolder, int number, int total) {
    const std::string package = row.Text(TPackageColumn::Package);
    FWindow.SetActivityCaption(ActivityCaption + " - Exporting " + package + " (" + std::to_string(number) + " of " +
                               std::to_string(total) + ")");
    FWindow.SetCurrentActivity("Exporting " + package + "...");
    row.SetPhase(TRowPhase::Running);
    FWindow.ShowRowUnderWay(row.Index());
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
    row.SetResult(outcome);
    FWindow.ShowRowChanges();
    FTally.Count(outcome.Kind);
    if (outcome.Kind == TExportOutcome::TKind::Stopped)
        FStopped = true;
    else
        ++FDone;
}

// Every row's Result is of this run only: a row outside its scope shows none.
void TExportRun::ClearRowResults() {
    TListUpdate update(FList);
    for (int index = 0; index < FList.Count(); ++index) FList.Item(index).SetPhase(TRowPhase::None);
}

std::string TExportRun::DefaultDestinationOf(const IPackageRow& row) {
    std::string name;
    ParsePackageName(FActivity, row.Text(TPackageColumn::Package), name);
    return DefaultDestination(FInstallation, name, row.Text(TPackageColumn::ExportType));
}

// A stopped run says so, and its bar shows the packages it got through.
void TExportRun::FinishRun() {
    FWindow.ShowRunSummary(FTally.Summary(), FTally.AnyFailed());
    FWindow.SetActivityCaption(ActivityCaption + (FStopped ? " - Stopped" : " - Finished"));
    const int total = FWindow.ProgressTotal();
    FWindow.SetProgress(FStopped ? FDone : total, total);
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
