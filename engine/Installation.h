#pragma once

#include <string>

// The installation settings, loaded once at start-up and read by the export code.
struct TInstallation {
    std::string FInstalledPath;   // the product's folder: logs and capture files go here
    std::string FGameFolder;      // the game's folder; its System folder holds the tool
    std::string FPackageLocation; // where the package file dialog starts
};
