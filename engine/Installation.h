#pragma once

#include <string>

// The installation settings, loaded once at start-up and read by the export code.
struct TInstallation {
    std::string FInstalledPath;   // the product's folder: logs and capture files go here
    std::string FGameFolder;      // the game's folder; its System folder holds the tool
    std::string FPackageLocation; // where the package file dialog starts
    std::string FExportFolder{};  // the root of default destinations the user chose; empty: none
    std::string FExportRoot{};    // the root every default destination starts with (SettleExportRoot)
};

// Settles FExportRoot: the folder the user chose; else the game's folder when
// this user can create folders in it; else the user's own export folder
// (the game's folder again when the platform names none).
void SettleExportRoot(TInstallation& installation);
