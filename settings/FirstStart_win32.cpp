#include "settings/FirstStart.h"

// The game's and the product's installers write the registry keys.
void SetUpOnFirstStart(const TSearchPlaces&, IGameFolderChooser&) {}

bool SetUpWithGameFolder(const TSearchPlaces&, const std::string&) { return false; }

std::string MissingSettingsFileNote() { return ""; }
