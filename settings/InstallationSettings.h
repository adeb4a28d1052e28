#pragma once

#include <memory>

#include "engine/Installation.h"
#include "engine/ResultsView.h"
#include "settings/RegistryEx.h"
#include "settings/SettingsView.h"

// Loads the installation settings from the registry when the main window is
// created, and writes the package location back when it is destroyed.
class TInstallationSettings {
public:
    // Reads the settings with query rights; a failure becomes one line in the
    // view's results, and only a successful load enables opening packages.
    void OnCreate(TInstallation& installation, ISettingsView& view, IResultsView& results);
    // Stores the package location where "PackageLocation" exists; fails silently.
    // Frees FRegistry on every path.
    void OnDestroy(const TInstallation& installation);

    // The registry accessor between the two handlers; null before and after.
    const TRegistryEx* Registry() const { return FRegistry.get(); }

private:
    void Load(TInstallation& installation);
    void StorePackageLocation(const std::string& packageLocation);

    std::unique_ptr<TRegistryEx> FRegistry;
};
