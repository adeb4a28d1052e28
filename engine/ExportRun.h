#pragma once

#include <string>

class IRunWindow;
class IPackageList;
class IPackageRow;
class IPackageExporter;
class TActivity;
struct TInstallation;

// One export run, the "Export" button: opens a new activity log, exports the
// rows in scope one after another, and shows the log in the results memo.
// Every failure is settled inside; nothing passes out of Run.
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
    std::string Summary() const;
    void ReportFailure(const std::string& message, const std::string& logFileName);

    IRunWindow& FWindow;
    IPackageList& FList;
    TActivity& FActivity;
    const TInstallation& FInstallation;
    IPackageExporter& FExporter;
    // The run's rows in scope and what became of those exported so far.
    int FInScope = 0;
    int FExported = 0;
    int FNothingExported = 0;
    int FFailed = 0;
    int FStopped = 0;
    std::string FFailure;
};
