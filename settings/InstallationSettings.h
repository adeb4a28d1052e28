#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Installation.h"
#include "settings/FirstStart.h"
#include "settings/RegistryEx.h"
#include "settings/SettingsView.h"
#include "settings/UserSettings.h"

// Loads the installation settings from the registry when the main window is
// created, stores what the user changes for this user, and writes the
// package location back when the window is destroyed.
class TInstallationSettings {
public:
    using TStoreMaker = std::function<std::unique_ptr<IRegistryStore>()>;
    // The registry behind the settings: this platform's, unless a test gives its own.
    explicit TInstallationSettings(TStoreMaker makeStore = CreateRegistryStore);

    // Reads the settings with query rights, this user's own values before the
    // machine's, and settles the export root; a failure is shown on the view,
    // and only a successful load enables opening packages.
    void Load(TInstallation& installation, ISettingsView& view);
    // Stores the package location where "PackageLocation" exists; where this
    // user may not open the machine's key for writing, in the user's own key.
    // Fails silently. Frees FRegistry on every path.
    void StorePackageLocation(const TInstallation& installation);

    // The user chose another game folder (checked by the caller) or another
    // root for default destinations: stored for this user at once and taken
    // into installation, whose export root is settled again. Raises Exception,
    // changing nothing, when it cannot be stored.
    void ChangeGameFolder(TInstallation& installation, const std::string& folder);
    void ChangeExportFolder(TInstallation& installation, const std::string& folder);

    // The store of values the user changes, kept for this user (see
    // UserSettings.h for where): a value's text, empty when it or its key is
    // missing; and storing one, its key and value made when missing (raises
    // Exception when it cannot be stored).
    std::string ReadUserValue(const TValuePlace& place);
    void StoreUserValue(const TValuePlace& place, const std::string& text);

private:
    void OpenRegistry();
    void ReadValues(TInstallation& installation);
    void ReadUserValues(TInstallation& installation);
    bool OpenGameKey();
    bool WritePackageLocation(const std::string& packageLocation);

    TStoreMaker FMakeStore;
    std::unique_ptr<TRegistryEx> FRegistry;
    TSettingsPart FReading = TSettingsPart::Product; // what a failing load was reading
};
