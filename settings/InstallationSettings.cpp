#include "settings/InstallationSettings.h"

#include "system/Platform.h"
#include "settings/FirstStart.h"
#include "settings/GameConstants.h"
#include "settings/TrovaskConstants.h"

namespace {

const std::string NoProductKey = std::string("No ") + TrovaskRegistryKey + " available in registry.";
const std::string NoGameKey = std::string("No ") + GameRegistryKey + " available in registry.";

std::string InvalidValue(const char* name) {
    return std::string("Please specify a valid '") + name + "' key in the registry.";
}

} // namespace

void TInstallationSettings::Load(TInstallation& installation, ISettingsView& view) {
    try {
        FRegistry = std::make_unique<TRegistryEx>();
        FRegistry->SetAccess(KEY_QUERY_VALUE);
        FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
        ReadValues(installation);
        view.EnableOpenPackage();
    } catch (const Exception& failure) {
        view.ShowLoadFailure("OnCreate: " + failure.Message());
        for (const std::string& line : LoadFailureNote(FReading)) view.ShowLoadFailure(line);
        if (FRegistry) FRegistry->CloseKey();
    }
}

void TInstallationSettings::ReadValues(TInstallation& installation) {
    FReading = TSettingsPart::Product;
    if (!FRegistry->OpenKeyWithAccess(TrovaskRegistryKey, false)) throw Exception(NoProductKey);
    if (!FRegistry->ValueExists(InstalledPathValue)) throw Exception(InvalidValue(InstalledPathValue));
    installation.FInstalledPath = FRegistry->ReadString(InstalledPathValue);
    if (installation.FInstalledPath.empty()) throw Exception(InvalidValue(InstalledPathValue));
    if (!FRegistry->ValueExists(PackageLocationValue)) throw Exception(InvalidValue(PackageLocationValue));
    installation.FPackageLocation = FRegistry->ReadString(PackageLocationValue);
    FRegistry->CloseKey();

    FReading = TSettingsPart::Game;
    if (!OpenGameKey()) throw Exception(NoGameKey);
    // A missing "Folder" reads as empty, which the next test rejects.
    installation.FGameFolder = FRegistry->ReadString(GameFolderValue);
    if (installation.FGameFolder.empty()) throw Exception(InvalidValue(GameFolderValue));
    if (installation.FPackageLocation.empty())
        installation.FPackageLocation = installation.FGameFolder + PathDelim + "System";
    FRegistry->CloseKey();
}

// The game's key in the 32-bit view, where the game's own installer writes
// it; else in the 64-bit view, where a 64-bit installer of the game puts it.
bool TInstallationSettings::OpenGameKey() {
    if (FRegistry->OpenKeyWithAccess(GameRegistryKey, false)) return true;
    FRegistry->SetAccess(KEY_QUERY_VALUE | KEY_WOW64_64KEY);
    const bool opened = FRegistry->OpenKeyWithAccess(GameRegistryKey, false);
    FRegistry->SetAccess(KEY_QUERY_VALUE);
    return opened;
}

void TInstallationSettings::StorePackageLocation(const TInstallation& installation) {
    try {
        if (FRegistry && !installation.FPackageLocation.empty()) WritePackageLocation(installation.FPackageLocation);
    } catch (const Exception&) {
        // Nothing is shown at exit; the stored value stays as it was.
        FRegistry->CloseKey();
    } catch (...) {
        FRegistry.reset();
        throw;
    }
    FRegistry.reset();
}

void TInstallationSettings::WritePackageLocation(const std::string& packageLocation) {
    // Full access through OpenKey, not the query-only mask the load used.
    if (!FRegistry->OpenKey(TrovaskRegistryKey, false)) throw Exception(NoProductKey);
    if (!FRegistry->ValueExists(PackageLocationValue)) throw Exception(InvalidValue(PackageLocationValue));
    FRegistry->WriteString(PackageLocationValue, packageLocation);
    FRegistry->CloseKey();
}
