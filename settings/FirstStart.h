#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/GameSearch.h"

// Lets the user pick the game's folder when the search did not find exactly one.
class IGameFolderChooser {
public:
    virtual ~IGameFolderChooser() = default;
    // The folder chosen, checked by the tool's rule; none when the user cancels.
    virtual std::optional<std::string> ChooseGameFolder(const TGameSearch& search) = 0;
};

// The program's first start on Linux, before the settings load: when the
// settings file does not exist, the game is searched for in places; with
// exactly one found, or one chosen, the file is written (see WriteSetup).
// Cancel writes nothing. An existing file is never touched; nothing happens on
// Windows, whose keys the installers write. Raises Exception when the file
// cannot be written.
void SetUpOnFirstStart(const TSearchPlaces& places, IGameFolderChooser& chooser);

// The user chose the game's folder while the settings file does not exist
// (the first start was cancelled): the file is written as the first start
// writes it, and true returned. False when the file exists, and on Windows.
// Raises Exception when the file cannot be written.
bool SetUpWithGameFolder(const TSearchPlaces& places, const std::string& gameFolder);

// The part of the settings a load failed on: the product's key or the game's.
enum class TSettingsPart { Product, Game };

// The lines after the load's failure that say what to do; none when there is
// nothing to add. Linux: when the settings file does not exist, its name and
// how to create it. Windows: which installer writes the key the load failed
// on, and for the game's, how to point Trovask at a game folder.
std::vector<std::string> LoadFailureNote(TSettingsPart part);
