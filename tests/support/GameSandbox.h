#pragma once

#include <memory>
#include <string>

#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"

// A game installation for tests of the whole program, in a temporary folder:
// Game/System/ucc is the stand-in tool, Installed/ takes the logs and capture
// files, Packages/ holds package files, and a registry store file, made the
// program's store for the sandbox's lifetime, names them.
class TGameSandbox {
public:
    // gameFolderName: the last component of the game's folder, any bytes.
    explicit TGameSandbox(const std::string& gameFolderName = "Game");

    std::string GameFolder() const;    // without a trailing delimiter
    std::string InstalledPath() const; // with a trailing delimiter
    std::string PackageFolder() const; // without a trailing delimiter
    std::string StoreFile() const { return FDir.File("registry.reg"); }

    // Makes a package file (any bytes) and returns its full path.
    std::string AddPackage(const std::string& name) const;

    // Writes a store with the product's key (InstalledPath, PackageLocation)
    // and the game's key (Folder).
    void WriteStore(const std::string& packageLocation) const;
    // The text that the store holds for a value, or "<missing>".
    std::string StoredValue(const std::string& name) const;

private:
    TTempDir FDir;
    std::string FGameFolderName;
    std::unique_ptr<TEnvOverride> FStoreOverride;
};
