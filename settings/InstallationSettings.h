#pragma once

#include <memory>

#include "engine/Installation.h"
#include "settings/FirstStart.h"
#include "settings/RegistryEx.h"
#include "settings/SettingsView.h"

// Loads the installation settings from the registry when the main window is
// created, and writes the package location back when it is destroyed.
class TInstallationSettings {
public:
    // Reads the settings with query rights; a failure is shown on the view,
    // and only a successful load enables opening packages.
    void Load(TInstallation& installation, ISettingsView& view);
    // Stores the package location where "PackageLocation" exists; fails silently.
    // Frees FRegistry on every path.
    void StorePackageLocation(const TInstallation& installation);

private:
    void ReadValues(TInstallation& installation);
    bool OpenGameKey();
    void WritePackageLocation(const std::string& packageLocation);

    std::unique_ptr<TRegistryEx> FRegistry;
    TSettingsPart FReading = TSettingsPart::Product; // what a failing load was reading
};
