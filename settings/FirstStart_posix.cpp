/*
 * Writes the settings file for a chosen game folder, but only while that file is missing.
 * MissingSettingsFile guards all three entry points: without a name from it, the first start does
 * nothing, SetUpWithGameFolder returns false and the failure note is empty.
 */
#include "settings/FirstStart.h"

#include "settings/InstallationSetup.h"
#include "settings/RegFileStoreIO.h"
#include "settings/RegistryException.h"

namespace {

// The settings file when it does not exist; none when it does or cannot be named (the load says why).
std::optional<std::string> MissingSettingsFile() {
    try {
        const std::string fileName = DefaultStoreFileName();
        if (ProbeStoreFile(fileName).Exists) return std::nullopt;
        return fileName;
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

} // namespace

void SetUpOnFirstStart(const TSearchPlaces& places, IGameFolderChooser& chooser) {
    const std::optional<std::string> fileName = MissingSettingsFile();
    if (!fileName) return;
    const TGameSearch search = SearchGames(places, ThisMachine(), FindWine());
    // The user is asked both when nothing was found and when several games were; a single find is
    // taken without asking.
    const std::optional<std::string> game =
        search.Found.size() == 1 ? search.Found.front() : chooser.ChooseGameFolder(search);
    // A cancelled choice leaves game empty, and nothing is written.
    if (game) WriteSetup(*fileName, SetupInstalledPath(places), *game, TSetupMode::NewFileOnly);
}

bool SetUpWithGameFolder(const TSearchPlaces& places, const std::string& gameFolder) {
    const std::optional<std::string> fileName = MissingSettingsFile();
    if (!fileName) return false;
    WriteSetup(*fileName, SetupInstalledPath(places), gameFolder, TSetupMode::NewFileOnly);
    return true;
}

// The part is not used: a missing file gives the same advice for the product's settings and the
// game's.
std::vector<std::string> LoadFailureNote(TSettingsPart) {
    const std::optional<std::string> fileName = MissingSettingsFile();
    if (!fileName) return {};
    return {"The settings file " + *fileName +
            " does not exist: start Trovask again to choose the game's folder, or run "
            "trovask-install-registry --game DIR in a terminal."};
}
