#include "settings/FirstStart.h"

// The game's and the product's installers write the registry keys.
void SetUpOnFirstStart(const TSearchPlaces&, IGameFolderChooser&) {}

std::string MissingSettingsFileNote() { return ""; }
