#pragma once

#include <string>
#include <vector>

#include "system/Exception.h"

// A command line the program cannot act on; the message names what is wrong.
class EUsageError : public Exception {
public:
    using Exception::Exception;
};

// What the command line asks for.
struct TExportOptions {
    std::vector<std::string> Packages; // package files and folders, as given
    std::string Type;                  // an export type by its own name; empty: by each package's kind
    std::string To;                    // the destinations' root; empty: the default destination
    std::string Game;                  // the game's folder; empty: the settings'
    std::string Log;                   // the folder for the log and capture files; empty: the settings'
    bool Recursive = false;            // a folder's subfolders too
    bool Json = false;
    bool Help = false;
    bool Version = false;
};

// Reads the arguments after the program's name: options (also as
// --option=value) and packages in any order, "--" ending the options.
// Raises EUsageError.
TExportOptions ParseExportOptions(const std::vector<std::string>& arguments);

// The --help text.
std::string UsageText();
