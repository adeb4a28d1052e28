#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ActivityView.h"
#include "engine/ExportRun.h"
#include "engine/PackageListView.h"
#include "engine/ResultsView.h"
#include "engine/RunView.h"

// The main window's switches, scope boxes and file dialog as the list commands see them.
class TFakeCommandsView : public IPackageCommandsView {
public:
    bool FPopupEnabled = false;
    bool FExportEnabled = false;
    bool FExportAll = true;
    bool FExportSelected = false;
    // The boxes' click handlers, run when a box changes value.
    std::function<void()> OnExportAllClick;
    std::function<void()> OnExportSelectedClick;
    // The files the next dialog returns; none: the user cancels.
    std::optional<std::vector<std::string>> FDialogChoice;
    std::vector<std::string> FDialogStartFolders;

    void SetPopupEnabled(bool on) override { FPopupEnabled = on; }
    void SetExportEnabled(bool on) override { FExportEnabled = on; }
    bool ExportAllChecked() const override { return FExportAll; }
    bool ExportSelectedChecked() const override { return FExportSelected; }
    void SetExportAllChecked(bool checked) override;
    void SetExportSelectedChecked(bool checked) override;
    bool ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) override;

    // The user clicks a box: it toggles, then its handler runs.
    void ClickExportAll();
    void ClickExportSelected();
};

// The controls a run sets and reads, keeping their state and an ordered record of every change.
class TFakeRunView : public IRunView, public IActivityView, public IResultsView, public IExportScopeView {
public:
    std::string FCurrentActivity;
    std::vector<std::string> FResults;
    std::string FActivityCaption;
    int FProgressMin = 0;
    int FProgressMax = 100; // the progress bar's design value
    int FProgressStep = 10;
    int FProgressPosition = 0;
    std::string FLogFileName;
    bool FLogPageShown = false;
    std::string FCursor = "default";
    std::string FSavedCursor;
    std::string FCaption = "Trovask";
    bool FExportSelected = false;
    int FResultFills = 0;   // calls that added lines to the memo
    int FRowChangesShown = 0;
    int FKeepAlives = 0;
    std::function<void()> OnKeepAlive;
    // Every change as "what=value", in order; OnChange sees each as it happens.
    std::vector<std::string> FChanges;
    std::function<void(const std::string&)> OnChange;

    // The views, as the run sees them.
    TRunWindow Window() { return {*this, *this, *this, *this}; }

    void SetCurrentActivity(const std::string& caption) override;
    void KeepAlive() override;
    void AddResultLines(const std::vector<std::string>& lines) override;
    void ClearResults() override;
    void SetActivityCaption(const std::string& caption) override;
    int ProgressMax() const override { return FProgressMax; }
    void SetProgressMax(int max) override;
    void SetProgressMin(int min) override;
    void SetProgressStep(int step) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void SetLogFileName(const std::string& name) override;
    void ShowLogPage() override;
    std::string Caption() const override { return FCaption; }
    void ShowRowChanges() override { ++FRowChangesShown; }
    bool ExportAllChecked() const override { return !FExportSelected; }
    bool ExportSelectedChecked() const override { return FExportSelected; }
    void SetExportAllChecked(bool checked) override { FExportSelected = !checked; }
    void SetExportSelectedChecked(bool checked) override { FExportSelected = checked; }
    void SaveCursor() override;
    void SetAppStartCursor() override;
    void RestoreCursor() override;

private:
    void Record(const std::string& change);
};
