#include "settings/InstallationSettings.h"

#include "system/Platform.h"
#include "settings/FirstStart.h"
#include "settings/GameConstants.h"
#include "settings/TrovaskConstants.h"

#include <cstring>

namespace {

const std::string NoProductKey = std::string("No ") + TrovaskRegistryKey + " available in registry.";
const std::string NoGameKey = std::string("No ") + GameRegistryKey + " available in registry.";

std::string InvalidValue(const char* name) {
    return std::string("Please specify a valid '") + name + "' key in the registry.";
}

bool IsMachineKey(const TValuePlace& place, const char* key) {
    return place.Root == HKEY_LOCAL_MACHINE && std::strcmp(place.Key, key) == 0;
}

} // namespace

TInstallationSettings::TInstallationSettings(TStoreMaker makeStore) : FMakeStore(std::move(makeStore)) {}

void TInstallationSettings::Load(TInstallation& installation, ISettingsView& view) {
    try {
        FRegistry.reset();
        OpenRegistry();
        ReadValues(installation);
        SettleExportRoot(installation);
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

    // This user's own game folder, where there is one, stands in for the machine's.
    FReading = TSettingsPart::Game;
    const std::string ownGame = ReadUserValue(UserGameFolderPlace());
    if (OpenGameKey()) {
        // A missing "Folder" reads as empty, which the test below rejects.
        installation.FGameFolder = FRegistry->ReadString(GameFolderValue);
        FRegistry->CloseKey();
    } else if (ownGame.empty()) {
        throw Exception(NoGameKey);
    }
    if (!ownGame.empty()) installation.FGameFolder = ownGame;
    if (installation.FGameFolder.empty()) throw Exception(InvalidValue(GameFolderValue));
    ReadUserValues(installation);
    if (installation.FPackageLocation.empty())
        installation.FPackageLocation = installation.FGameFolder + PathDelim + "System";
}

// This user's own values, where there are any, come before the machine's.
void TInstallationSettings::ReadUserValues(TInstallation& installation) {
    if (std::string own = ReadUserValue(UserPackageLocationPlace()); !own.empty())
        installation.FPackageLocation = std::move(own);
    installation.FExportFolder = ReadUserValue(UserExportFolderPlace());
}

// Reads with query rights, from the machine's keys unless told otherwise.
void TInstallationSettings::OpenRegistry() {
    if (FRegistry) return;
    FRegistry = std::make_unique<TRegistryEx>(FMakeStore());
    FRegistry->SetAccess(KEY_QUERY_VALUE);
    FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
}

std::string TInstallationSettings::ReadUserValue(const TValuePlace& place) {
    OpenRegistry();
    FRegistry->SetRootKey(place.Root);
    std::string text;
    if (FRegistry->OpenKeyWithAccess(place.Key, false)) text = FRegistry->ReadString(place.Name);
    FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
    return text;
}

// The game's key in the 32-bit view, where the game's own installer writes
// it; else in the 64-bit view, where a 64-bit installer of the game puts it.
bool TInstallationSettings::OpenGameKey() {
    if (FRegistry->OpenKeyWithAccess(GameRegistryKey, false)) return true;
    // The mask stays with the registry object, so it is changed for this one attempt and put back
    // whether or not the key opened.
    FRegistry->SetAccess(KEY_QUERY_VALUE | KEY_WOW64_64KEY);
    const bool opened = FRegistry->OpenKeyWithAccess(GameRegistryKey, false);
    FRegistry->SetAccess(KEY_QUERY_VALUE);
    return opened;
}

void TInstallationSettings::StorePackageLocation(const TInstallation& installation) {
    try {
        const TValuePlace own = UserPackageLocationPlace();
        if (FRegistry && !installation.FPackageLocation.empty() &&
            !WritePackageLocation(installation.FPackageLocation) && !IsMachineKey(own, TrovaskRegistryKey))
            StoreUserValue(own, installation.FPackageLocation);
    } catch (const Exception&) {
        // Nothing is shown at exit; the stored value stays as it was.
        FRegistry->CloseKey();
    } catch (...) {
        FRegistry.reset();
        throw;
    }
    FRegistry.reset();
}

// False when the machine's key cannot be opened for writing: a standard user's.
bool TInstallationSettings::WritePackageLocation(const std::string& packageLocation) {
    // Full access through OpenKey, not the query-only mask the load used.
    FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
    if (!FRegistry->OpenKey(TrovaskRegistryKey, false)) return false;
    if (!FRegistry->ValueExists(PackageLocationValue)) throw Exception(InvalidValue(PackageLocationValue));
    FRegistry->WriteString(PackageLocationValue, packageLocation);
    FRegistry->CloseKey();
    return true;
}

void TInstallationSettings::ChangeGameFolder(TInstallation& installation, const std::string& folder) {
    StoreUserValue(UserGameFolderPlace(), folder);
    installation.FGameFolder = folder;
    SettleExportRoot(installation);
}

void TInstallationSettings::ChangeExportFolder(TInstallation& installation, const std::string& folder) {
    StoreUserValue(UserExportFolderPlace(), folder);
    installation.FExportFolder = folder;
    SettleExportRoot(installation);
}

// The user's key and value are made when missing.
void TInstallationSettings::StoreUserValue(const TValuePlace& place, const std::string& text) {
    OpenRegistry();
    FRegistry->SetRootKey(place.Root);
    try {
        if (!FRegistry->OpenKey(place.Key, true))
            throw Exception(std::string("Cannot open ") + place.Key + " for writing to store '" + place.Name + "'.");
        FRegistry->WriteString(place.Name, text);
    } catch (...) {
        FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
        throw;
    }
    FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
}
