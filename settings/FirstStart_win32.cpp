/*
 * Leaves the settings alone on Windows, where both setup calls do nothing, and only words the
 * advice shown after a failed load.
 */
#include "settings/FirstStart.h"

// The game's and the product's installers write the registry keys.
void SetUpOnFirstStart(const TSearchPlaces&, IGameFolderChooser&) {}

bool SetUpWithGameFolder(const TSearchPlaces&, const std::string&) { return false; }

std::vector<std::string> LoadFailureNote(TSettingsPart part) {
    // Any part other than Product gets the game's advice below.
    if (part == TSettingsPart::Product)
        return {"Trovask's installer writes this key: install Trovask again to repair it."};
    return {"Unreal Tournament was not found: its installer writes this key. Install the game,",
            "or choose the game's folder with File > Game Folder..."};
}
