#include "settings/FirstStart.h"

#include "settings/GameConstants.h"

// The game's and the product's installers write the registry keys.
void SetUpOnFirstStart(const TSearchPlaces&, IGameFolderChooser&) {}

std::vector<std::string> LoadFailureNote(TSettingsPart part) {
    if (part == TSettingsPart::Product)
        return {"Trovask's installer writes this key: install Trovask again to repair it."};
    // Without its closing delimiter, which would escape the quote after it on a command line.
    std::string key = GameRegistryKey;
    if (!key.empty() && key.back() == '\\') key.pop_back();
    return {"Unreal Tournament was not found: its installer writes this key. Install the game,",
            "or point Trovask at a game folder by giving the key a Folder value, as an administrator:",
            "  reg add \"HKLM\\" + key + "\" /v Folder /d \"C:\\UnrealTournament\" /reg:32"};
}
