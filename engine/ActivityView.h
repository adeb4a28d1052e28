#pragma once

#include <string>

// The two controls that activity reporting writes to: the current-activity
// label and the results memo. The main window supplies them; tests use fakes.
class IActivityView {
public:
    virtual ~IActivityView() = default;
    virtual void SetCurrentActivity(const std::string& caption) = 0; // lblCurrentActivity.Caption
    virtual void AddResultLine(const std::string& line) = 0;         // memoResults: one line at the end
};
