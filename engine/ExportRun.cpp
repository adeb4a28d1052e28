#include "engine/ExportRun.h"

#include <exception>
#include <optional>

#include "engine/Activity.h"
#include "engine/CurrentFolder.h"
#include "engine/ActivityView.h"
#include "engine/Installation.h"
#include "engine/MessageThread.h"
#include "engine/PackageExport.h"
#include "engine/PackageList.h"
#include "engine/PackageListView.h"
#include "engine/Platform.h"
#include "engine/ResultsView.h"
#include "engine/RunView.h"
#include "engine/Guid.h"

namespace {
const std::string ActivityCaption = "Current Activity";
const std::string FailurePrefix = "Load Staging Area: ";
} // namespace

TExportRun::TExportRun(const TRunWindow& window, IPackageList& list, TActivity& activity,
                       const TInstallation& installation, IPackageExporter& exporter)
    : FWindow(window), FList(list), FActivity(activity), FInstallation(installation), FExporter(exporter) {}

void TExportRun::btnExportClick() {
    FWindow.Results.ClearResults();
    FWindow.Activity.SetCurrentActivity("");
    FWindow.Run.SetActivityCaption(ActivityCaption);
    FWindow.Run.SaveCursor();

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
    FWindow.Run.SetProgressPosition(0);
    FWindow.Run.SetProgressMin(0);
    FWindow.Activity.SetCurrentActivity("Computing Image Count...");
    FWindow.Run.SetProgressStep(1);
    FWindow.Run.SetAppStartCursor();

    logFileName = ComposeLogFileName(FInstallation.FInstalledPath, FWindow.Run.Caption(), CreateGuidString());
    FWindow.Run.SetLogFileName(logFileName);
    FActivity.OpenLog(logFileName);
    FWindow.Activity.SetCurrentActivity("Running");
    FWindow.Run.SetActivityCaption(ActivityCaption + " - Running");

    if (FList.Count() == 0)
        FActivity.WriteActivity("No packages have been selected.");
    else
        ExportRowsInScope(workingFolder);

    FActivity.CloseLog();
    FActivity.WriteLogToScreen(logFileName);
}

void TExportRun::ExportRowsInScope(const std::string& workingFolder) {
    const bool selectedOnly = FWindow.Scope.ExportSelectedChecked();
    FWindow.Run.SetProgressMax(RowsInScope(FList, selectedOnly));
    WalkRows(FList, selectedOnly, [&](IPackageRow& row) { ExportRow(row, workingFolder); });
}

void TExportRun::ExportRow(IPackageRow& row, const std::string& workingFolder) {
    const std::string package = row.Caption();
    FWindow.Activity.SetCurrentActivity("Exporting " + package + "...");
    std::string destination = row.SubItem(ExportToColumn);
    if (destination.empty()) {
        destination = DefaultDestination(row);
        row.SetSubItem(ExportToColumn, destination);
        FWindow.Run.ShowRowChanges();
    }
    FExporter.ExportPackage(package, row.SubItem(ExportTypeColumn), destination, workingFolder);
    FWindow.Run.StepProgress();
}

std::string TExportRun::DefaultDestination(const IPackageRow& row) {
    std::string name;
    ParsePackageName(FActivity, row.Caption(), name);
    return FInstallation.FGameFolder + PathDelim + name + PathDelim + row.SubItem(ExportTypeColumn);
}

void TExportRun::FinishRun() {
    FWindow.Activity.SetCurrentActivity("");
    FWindow.Run.SetActivityCaption(ActivityCaption + " - Finished");
    FWindow.Run.SetProgressPosition(FWindow.Run.ProgressMax());
    FWindow.Results.ShowLogPage();
    FWindow.Run.RestoreCursor();
}

// With a log that takes the report, the report goes into it and the log is
// shown. Without one (the failure came before the log existed, or the log
// cannot be written at all) the report is shown directly in the memo and on
// the activity label, so the user still learns what ended the run.
void TExportRun::ReportFailure(const std::string& message, const std::string& logFileName) {
    const std::string report = FailurePrefix + message;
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
        FWindow.Results.AddResultLine(report);
        FWindow.Activity.SetCurrentActivity(report);
    }
    FActivity.CloseLog();
}
