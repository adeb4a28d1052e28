#pragma once

#include <string>

#include "engine/OutcomeTally.h"

class IRunWindow;
class IPackageList;
class IPackageRow;
class IPackageExporter;
class TActivity;
struct TInstallation;

// One export run, the "Export" button: opens a new activity log, exports the
// rows in scope one after another, and shows the log in the results memo.
// Run catches every failure and reports it; it does not throw.
class TExportRun {
public:
    TExportRun(IRunWindow& window, IPackageList& list, TActivity& activity, const TInstallation& installation,
               IPackageExporter& exporter);

    void Run();
    // What ended the last run early, in the words its report used; empty when nothing did.
    const std::string& Failure() const { return FFailure; }

private:
    void RunGuarded(std::string& logFileName);
    void ExportRowsInScope(const std::string& workingFolder);
    void ClearRowResults();
    void ExportRow(IPackageRow& row, const std::string& workingFolder);
    std::string DefaultDestinationOf(const IPackageRow& row);
    void FinishRun();
    void ReportFailure(const std::string& message, const std::string& logFileName);

    IRunWindow& FWindow;
    IPackageList& FList;
    TActivity& FActivity;
    const TInstallation& FInstallation;
    IPackageExporter& FExporter;
    // The run's rows in scope and what became of those exported so far.
    TOutcomeTally FTally;
    std::string FFailure;
};
