#pragma once

#include <string>

class IActivityView;
class IExportScopeView;
class IResultsView;
class IRunView;
class IPackageList;
class IPackageRow;
class IPackageExporter;
class TActivity;
struct TInstallation;

// The parts of the main window that a run sets and reads.
struct TRunWindow {
    IRunView& Run;
    IActivityView& Activity;
    IResultsView& Results;
    const IExportScopeView& Scope;
};

// One export run, the "Export" button: opens a new activity log, exports the
// rows in scope one after another, and shows the log in the results memo.
// Every failure is settled inside; nothing passes out of btnExportClick.
class TExportRun {
public:
    TExportRun(const TRunWindow& window, IPackageList& list, TActivity& activity,
               const TInstallation& installation, IPackageExporter& exporter);

    void btnExportClick();

private:
    void RunGuarded(std::string& logFileName);
    void ExportRowsInScope(const std::string& workingFolder);
    void ExportRow(IPackageRow& row, const std::string& workingFolder);
    std::string DefaultDestination(const IPackageRow& row);
    void FinishRun();
    void ReportFailure(const std::string& message, const std::string& logFileName);

    TRunWindow FWindow;
    IPackageList& FList;
    TActivity& FActivity;
    const TInstallation& FInstallation;
    IPackageExporter& FExporter;
};
