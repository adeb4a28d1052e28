#pragma once

#include <string>

// The current-activity label, and the window that shows it, kept alive while a
// step waits for the game's tool. The main window supplies it; tests use fakes.
class IActivityView {
public:
    virtual ~IActivityView() = default;
    virtual void SetCurrentActivity(const std::string& caption) = 0; // lblCurrentActivity.Caption
    // Called between short waits while the tool runs: the window repaints and
    // answers the window system, but takes no input; input waits for the run's end.
    virtual void KeepAlive() = 0;
};
