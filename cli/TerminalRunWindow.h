#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/RunWindow.h"

class IPackageReport;

// The export run's window on a terminal: most of what the run shows has no
// place here; the log's name is kept for the end, the waits keep the progress
// line alive, and a stop comes from the system's requests.
class TTerminalRunWindow : public IRunWindow {
public:
    TTerminalRunWindow(IPackageReport& report, std::function<bool()> stopRequested)
        : FReport(report), FStopRequested(std::move(stopRequested)) {}

    void SetCurrentActivity(const std::string&) override {}
    void SetActivityCaption(const std::string&) override {}
    // The program reports the run's outcomes itself, once the log's name is known.
    void ShowRunSummary(const std::string&, bool) override {}
    void SetProgress(int, int total) override { FProgressTotal = total; }
    int ProgressTotal() const override { return FProgressTotal; }
    void ClearResults() override {}
    // The log's copy for the screen: the log file itself is what the program names.
    void AddResultLines(std::vector<std::string>) override {}
    void SetLogFileName(const std::string& name) override { FLogFileName = name; }
    void ShowLogPage() override {}
    std::string Caption() const override;
    void ShowRowChanges() override {}
    void ShowBusyCursor(bool) override {}
    void KeepAlive() override;
    bool StopRequested() const override { return FStopRequested(); }
    bool ExportSelectedChecked() const override { return false; }

    const std::string& LogFileName() const { return FLogFileName; }

private:
    IPackageReport& FReport;
    std::function<bool()> FStopRequested;
    std::string FLogFileName;
    int FProgressTotal = 0;
};
