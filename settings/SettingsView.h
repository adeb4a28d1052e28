#pragma once

// What a successful load of the installation settings enables on the main window.
class ISettingsView {
public:
    virtual ~ISettingsView() = default;
    virtual void EnableOpenPackage() = 0; // btnOpenPackage.Enabled := true
};
