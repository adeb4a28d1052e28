#pragma once

#include <memory>
#include <string>

#include "engine/ActivityLog.h"
#include "engine/ActivityView.h"

// The reporting path of an export run: WriteActivity, WriteError and
// WriteLogToScreen, and the run's log (FLog) while a run is under way.
class TActivity {
public:
    explicit TActivity(IActivityView& view) : FView(view) {}

    std::unique_ptr<TActivityLog> FLog;

    void WriteActivity(const std::string& text);
    void WriteError(const std::string& message);
    void WriteLogToScreen(const std::string& fileName);

private:
    IActivityView& FView;
};
