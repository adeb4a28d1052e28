/*
 * Keeps the three values together under one HKEY_CURRENT_USER key, so the game's folder is stored
 * in TrovaskRegistryKey, not GameRegistryKey.
 */
#include "settings/UserSettings.h"

#include "settings/GameConstants.h"
#include "settings/TrovaskConstants.h"

TValuePlace UserPackageLocationPlace() { return {HKEY_CURRENT_USER, TrovaskRegistryKey, PackageLocationValue}; }

TValuePlace UserExportFolderPlace() { return {HKEY_CURRENT_USER, TrovaskRegistryKey, ExportFolderValue}; }

TValuePlace UserGameFolderPlace() { return {HKEY_CURRENT_USER, TrovaskRegistryKey, GameFolderValue}; }
