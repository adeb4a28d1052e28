#include "engine/ExportRun.h"

#include <exception>
#include <optional>

#include "engine/Activity.h"
#include "system/CurrentFolder.h"
#include "engine/Installation.h"
#include "engine/JobScheduler.h"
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
                       IPackageExporter& exporter, int exportsAtOnce)
    : FWindow(window), FList(list), FActivity(activity), FInstallation(installation), FExporter(exporter),
      FExportsAtOnce(exportsAtOnce) {}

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
    FTally.Start(total);
    ClearRowResults();
    FExporter.BeginRun();
    FWindow.SetProgress(FDone, total);
    if (FExportsAtOnce > 1) {
        std::vector<IPackageRow*> rows;
        WalkRows(FList, selectedOnly, [&](IPackageRow& row) { rows.push_back(&row); });
        ExportRowsAtOnce(rows, workingFolder);
    } else
        ExportRowsOneByOne(selectedOnly, total, workingFolder);
    if (FWindow.StopRequested()) FStopped = true; // also when the stop came as the last tool ended
    if (!FStopped) return;
    FWindow.ShowRowChanges(); // the rows not run
    FActivity.WriteActivity(StoppedLine);
}

void TExportRun::ExportRowsOneByOne(bool selectedOnly, int total, const std::string& workingFolder) {
    // A failure that ends the run leaves its row and the rows after it marked
    // as not run, not as running, before it goes on to the run's end.
    int visits = 0;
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
}

// The rows' tools run side by side; each row's Result and the progress follow
// the tools as they end, and each row's lines go into the log in the rows' order.
// Rows whose tool never ran, or still ran when a failure ended the run, are not run.
void TExportRun::ExportRowsAtOnce(const std::vector<IPackageRow*>& rows, const std::string& workingFolder) {
    const int total = static_cast<int>(rows.size());
    std::vector<bool> ended(rows.size(), false);
    int doneShown = FDone;
    // The progress shows the packages ended by the time the window is kept alive.
    const auto showProgress = [&] {
        if (FDone != doneShown) FWindow.SetProgress(doneShown = FDone, total);
    };
    const auto markNotRun = [&] {
        for (std::size_t index = 0; index < rows.size(); ++index)
            if (!ended[index]) rows[index]->SetPhase(TRowPhase::NotRun);
    };
    TJobSchedule schedule;
    schedule.Count = total;
    schedule.Slots = FExportsAtOnce;
    schedule.Start = [&](int index) {
        IPackageRow& row = *rows[static_cast<std::size_t>(index)];
        const std::string destination = BeginRow(row, index + 1, total);
        return FExporter.StartExport(row.FilePath(), row.Text(TPackageColumn::ExportType), destination,
                                     workingFolder);
    };
    schedule.Ended = [&](int index, IExportJob& job) {
        EndRow(*rows[static_cast<std::size_t>(index)], job.Finish());
        ended[static_cast<std::size_t>(index)] = true;
    };
    schedule.InTurn = [](int, IExportJob& job) { job.WriteLog(); };
    schedule.KeepAlive = [&] {
        showProgress();
        FWindow.KeepAlive();
    };
    schedule.StopRequested = [this] { return FWindow.StopRequested(); };
    FWindow.SetActivityCaption(ActivityCaption + " - Exporting " + std::to_string(total) +
                               (total == 1 ? " package" : " packages") + ", up to " + std::to_string(FExportsAtOnce) +
                               " at once");
    try {
        RunJobs(schedule);
    } catch (...) {
        markNotRun();
        throw;
    }
    markNotRun();
    showProgress();
}

void TExportRun::ExportRow(IPackageRow& row, const std::string& workingFolder, int number, int total) {
    const std::string destination = BeginRow(row, number, total);
    // The tool gets the file's full path: the game's tool changes to its own
    // folder first, where a bare name would find another package or none.
    EndRow(row, FExporter.ExportPackage(row.FilePath(), row.Text(TPackageColumn::ExportType), destination,
                                        workingFolder));
}

// Shows the row, the number-th of the total in scope, running, and returns
// its destination, the default one filled in first.
std::string TExportRun::BeginRow(IPackageRow& row, int number, int total) {
    const std::string package = row.Text(TPackageColumn::Package);
    // One at a time the caption names the package; several at once it says so
    // once (ExportRowsAtOnce): a caption is painted when it is set, and one per
    // start would cost the window more than the run. The line names each.
    if (FExportsAtOnce == 1)
        FWindow.SetActivityCaption(ActivityCaption + " - Exporting " + package + " (" + std::to_string(number) +
                                   " of " + std::to_string(total) + ")");
    FWindow.SetCurrentActivity("Exporting " + package + "...");
    row.SetPhase(TRowPhase::Running);
    FWindow.ShowRowUnderWay(row.Index());
    std::string destination = row.Text(TPackageColumn::ExportTo);
    if (destination.empty()) {
        destination = DefaultDestinationOf(row);
        row.FillExportTo(destination);
        RowsChanged();
    }
    return destination;
}

// One at a time, the list shows a row's change at once. With several at once
// the changes of many rows come close together; the list shows them as the
// window is kept alive, which repaints what changed: a repaint of the whole
// list per change would cost the window more than the run.
void TExportRun::RowsChanged() {
    if (FExportsAtOnce == 1) FWindow.ShowRowChanges();
}

void TExportRun::EndRow(IPackageRow& row, const TExportOutcome& outcome) {
    row.SetResult(outcome);
    RowsChanged();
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
