#pragma once

#include <string>

// What loading the installation settings touches on the main window.
class ISettingsView {
public:
    virtual ~ISettingsView() = default;
    virtual void AddResultLine(const std::string& line) = 0; // memoResults
    virtual void ShowLogPage() = 0;                          // tsTrovask: tshtLog in front
    virtual void EnableOpenPackage() = 0;                    // btnOpenPackage.Enabled := true
};
