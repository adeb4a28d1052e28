#pragma once

#include <string>
#include <vector>

#include "engine/OutcomeTally.h"

class IRunWindow;
class IPackageList;
class IPackageRow;
class IPackageExporter;
class TActivity;
struct TExportOutcome;
struct TInstallation;

// One export run, the "Export" button: opens a new activity log, exports the
// rows in scope, and shows the log in the results memo. Run catches every
// failure and reports it; it does not throw.
class TExportRun {
public:
    // exportsAtOnce: 1 exports the rows one after another; more keeps up to
    // that many tools running, each with files of its own, the log still in
    // the rows' order.
    TExportRun(IRunWindow& window, IPackageList& list, TActivity& activity, const TInstallation& installation,
               IPackageExporter& exporter, int exportsAtOnce = 1);

    void Run();
    // What ended the last run early, in the words its report used; empty when nothing did.
    const std::string& Failure() const { return FFailure; }

private:
    void RunGuarded(std::string& logFileName);
    void ExportRowsInScope(const std::string& workingFolder);
    void ClearRowResults();
    void ExportRowsOneByOne(bool selectedOnly, int total, const std::string& workingFolder);
    void ExportRowsAtOnce(const std::vector<IPackageRow*>& rows, const std::string& workingFolder);
    // The row is the number-th of the total in scope.
    void ExportRow(IPackageRow& row, const std::string& workingFolder, int number, int total);
    std::string BeginRow(IPackageRow& row, int number, int total);
    void EndRow(IPackageRow& row, const TExportOutcome& outcome);
    void RowsChanged();
    std::string DefaultDestinationOf(const IPackageRow& row);
    void FinishRun();
    void ReportFailure(const std::string& message, const std::string& logFileName);

    IRunWindow& FWindow;
    IPackageList& FList;
    TActivity& FActivity;
    const TInstallation& FInstallation;
    IPackageExporter& FExporter;
    const int FExportsAtOnce;
    // The run's rows in scope and what became of those exported so far.
    TOutcomeTally FTally;
    std::string FFailure;
    int FDone = 0;         // rows whose export ran to its end
    bool FStopped = false; // the user stopped the run: the rows after go unexported
};
