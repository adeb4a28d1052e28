#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/PackageCommandsView.h"
#include "engine/RunWindow.h"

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
    // The folder the next folder dialog returns, with its subfolders or not; none: the user cancels.
    std::optional<std::pair<std::string, bool>> FFolderChoice;
    bool FOpenPackageEnabled = true;
    std::vector<std::string> FListMessages;

    void SetPopupEnabled(bool on) override { FPopupEnabled = on; }
    void SetExportEnabled(bool on) override { FExportEnabled = on; }
    bool ExportAllChecked() const override { return FExportAll; }
    bool ExportSelectedChecked() const override { return FExportSelected; }
    void SetExportAllChecked(bool checked) override;
    void SetExportSelectedChecked(bool checked) override;
    bool ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) override;
    bool ExecuteFolderDialog(const std::string& initialDir, std::string& folder, bool& withSubfolders) override;
    bool OpenPackageEnabled() const override { return FOpenPackageEnabled; }
    void ShowListMessage(const std::string& line) override { FListMessages.push_back(line); }

    // The user clicks a box: it toggles, then its handler runs.
    void ClickExportAll();
    void ClickExportSelected();
};

// A run window that shows nothing; fakes that watch one or two of its
// operations start from it.
class TQuietRunWindow : public IRunWindow {
public:
    void SetCurrentActivity(const std::string&) override {}
    void SetActivityCaption(const std::string&) override {}
    void ShowRunSummary(const std::string&, bool) override {}
    void SetProgress(int, int) override {}
    int ProgressTotal() const override { return 0; }
    void ClearResults() override {}
    void AddResultLines(std::vector<std::string>) override {}
    void SetLogFileName(const std::string&) override {}
    void ShowLogPage() override {}
    std::string Caption() const override { return "Trovask"; }
    void ShowRowChanges() override {}
    void ShowBusyCursor(bool) override {}
    void KeepAlive() override {}
    bool StopRequested() const override { return false; }
    bool ExportSelectedChecked() const override { return false; }
};

// The controls a run sets and reads, keeping their state and an ordered record of every change.
class TFakeRunWindow : public IRunWindow {
public:
    std::string FCurrentActivity;
    bool FFailuresStandOut = false; // the label shows a summary with failures
    std::vector<std::string> FResults;
    std::string FActivityCaption;
    int FProgressDone = 0;
    int FProgressTotal = 100; // the progress bar's design value
    std::string FLogFileName;
    bool FLogPageShown = false;
    std::string FCursor = "default";
    std::string FCaption = "Trovask";
    bool FExportSelected = false;
    bool FStopRequested = false;
    int FResultFills = 0; // calls that added lines to the memo
    int FRowChangesShown = 0;
    int FKeepAlives = 0;
    std::function<void()> OnKeepAlive;
    // Every change as "what=value", in order; OnChange sees each as it happens.
    std::vector<std::string> FChanges;
    std::function<void(const std::string&)> OnChange;

    void SetCurrentActivity(const std::string& caption) override;
    void SetActivityCaption(const std::string& caption) override;
    void ShowRunSummary(const std::string& summary, bool failures) override;
    void SetProgress(int done, int total) override;
    int ProgressTotal() const override { return FProgressTotal; }
    void ClearResults() override;
    void AddResultLines(std::vector<std::string> lines) override;
    void SetLogFileName(const std::string& name) override;
    void ShowLogPage() override;
    std::string Caption() const override { return FCaption; }
    void ShowRowChanges() override { ++FRowChangesShown; }
    void ShowBusyCursor(bool busy) override;
    void KeepAlive() override;
    bool StopRequested() const override { return FStopRequested; }
    bool ExportSelectedChecked() const override { return FExportSelected; }

private:
    void Record(const std::string& change);
};
