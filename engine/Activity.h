#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ActivityLog.h"
#include "engine/RunWindow.h"

// The reporting path of an export run: WriteActivity, WriteError and
// WriteLogToScreen, and the run's log (FLog) while a run is under way.
class TActivity {
public:
    explicit TActivity(IRunWindow& window) : FWindow(window) {}

    // The run's log, from the run's start to its end: a new file of that
    // name (an older one is deleted), into which WriteActivity writes.
    void OpenLog(const std::string& fileName) { FLog = std::make_unique<TActivityLog>(fileName, true); }
    void CloseLog() noexcept { FLog.reset(); }
    bool LogOpen() const { return FLog != nullptr; }

    void WriteActivity(const std::string& text);
    // Lines that go to the log as one block; the label shows the last.
    void WriteActivities(const std::vector<std::string>& lines);
    void WriteError(const std::string& message);
    void WriteLogToScreen(const std::string& fileName);

private:
    IRunWindow& FWindow;
    std::unique_ptr<TActivityLog> FLog;
};
