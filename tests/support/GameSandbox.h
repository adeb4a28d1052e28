#pragma once

#include <memory>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/TestRegistry.h"

// A game installation for tests of the whole program, in a temporary folder:
// Game/System/ucc is the stand-in tool, Installed/ takes the logs and capture
// files, Packages/ holds package files, and the registry the program reads
// (Linux: a store file; Windows: the real registry) names them for the
// sandbox's lifetime.
class TGameSandbox {
public:
    // gameFolderName: the last component of the game's folder, any bytes.
    explicit TGameSandbox(const std::string& gameFolderName = "Game");

    std::string GameFolder() const;    // without a trailing delimiter
    std::string InstalledPath() const; // with a trailing delimiter
    std::string PackageFolder() const; // without a trailing delimiter
    // Linux: the store file, for tests of what the file holds.
    std::string StoreFile() const { return FRegistry.StoreFile(); }

    // Makes a package file (any bytes) and returns its full path.
    std::string AddPackage(const std::string& name) const;

    // Writes the product's key (InstalledPath, PackageLocation) and the game's
    // key (Folder, unless told to leave it out).
    void WriteStore(const std::string& packageLocation, bool withGameFolder = true);
    // The text that the registry holds for a value, or "<missing>".
    std::string StoredValue(const std::string& name) const;
    // The same for a value stored for this user: on Windows beneath
    // HKEY_CURRENT_USER, on Linux in the settings file's own keys.
    std::string UsersValue(const std::string& name) const;

private:
    // The first value of that name in a registry's text.
    static std::string ValueIn(const std::string& text, const std::string& name);

    TTempDir FDir;
    std::string FGameFolderName;
    TTestRegistry FRegistry;
};
