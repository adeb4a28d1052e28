#pragma once

#include <string>
#include <vector>

#include "settings/GameSearch.h"

// One value of the settings as the setup left it.
struct TSetupValue {
    std::string Key; // beneath HKEY_LOCAL_MACHINE, as the program reads it
    std::string Name;
    std::string Text; // what it holds now
    bool Set = false; // written now; false: it was there and is kept
};

// The folder for the logs and capture files: DataHome/trovask/. Raises
// Exception when there is no DataHome.
std::string SetupInstalledPath(const TSearchPlaces& places);

// Writes the settings into the file in one replacement: the product's key with
// InstalledPath (installedPath, whose folder is created) and an empty
// PackageLocation, the game's key with Folder (gameFolder; empty: it must be
// there already). A value that exists keeps its text. Raises Exception, and
// writes nothing, when anything cannot be written; with onlyNewFile, a file
// that exists is left alone and nothing is set.
std::vector<TSetupValue> WriteSetup(const std::string& fileName, const std::string& installedPath,
                                    const std::string& gameFolder, bool onlyNewFile);
