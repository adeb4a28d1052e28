/*
 * Roots the user's values in HKEY_LOCAL_MACHINE, with the game's folder under GameRegistryKey and
 * the other two under TrovaskRegistryKey.
 */
#include "settings/UserSettings.h"

#include "settings/GameConstants.h"
#include "settings/TrovaskConstants.h"

TValuePlace UserPackageLocationPlace() { return {HKEY_LOCAL_MACHINE, TrovaskRegistryKey, PackageLocationValue}; }

TValuePlace UserExportFolderPlace() { return {HKEY_LOCAL_MACHINE, TrovaskRegistryKey, ExportFolderValue}; }

TValuePlace UserGameFolderPlace() { return {HKEY_LOCAL_MACHINE, GameRegistryKey, GameFolderValue}; }
