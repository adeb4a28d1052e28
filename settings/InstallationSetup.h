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
    std::string Was;  // what a value replaced held before; empty when none was replaced
};

// What a setup does with a file, and with values, that exist.
enum class TSetupMode {
    NewFileOnly,       // a file that exists is left alone and nothing is set
    KeepValues,        // every value that exists keeps its text
    ReplaceGameFolder, // the same, but the game's Folder becomes the one given
};

// The folder for the logs and capture files: DataHome/trovask/. Raises
// Exception when there is no DataHome.
std::string SetupInstalledPath(const TSearchPlaces& places);

// Writes the settings into the file in one replacement: the product's key with
// InstalledPath (installedPath, whose folder is created) and an empty
// PackageLocation, the game's key with Folder (gameFolder; empty: it must be
// there already), as mode says for what exists. Raises Exception, and writes
// nothing, when anything cannot be written.
std::vector<TSetupValue> WriteSetup(const std::string& fileName, const std::string& installedPath,
                                    const std::string& gameFolder, TSetupMode mode);
