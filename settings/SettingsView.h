#pragma once

#include <string>

// What loading the installation settings shows on the main window.
class ISettingsView {
public:
    virtual ~ISettingsView() = default;
    virtual void EnableOpenPackage() = 0; // btnOpenPackage.Enabled := true
    // The load failed: the report becomes a line of the results memo (memoResults)
    // and the Log page (tshtLog) comes to the front.
    virtual void ShowLoadFailure(const std::string& report) = 0;
};
