#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/ExportOutcome.h"
#include "engine/GameTool.h"

class TActivity;
struct TInstallation;

// The step that exports one package; the run calls it once per row.
class IPackageExporter {
public:
    virtual ~IPackageExporter() = default;
    // workingFolder: the folder the tool runs in; empty: this program's current folder.
    // Returns what the export came to, failures reported in the log included.
    virtual TExportOutcome ExportPackage(const std::string& package, const std::string& exportType,
                                         const std::string& destination, const std::string& workingFolder) = 0;
};

// The `ucc batchexport` command line for one package: the game's tool by its
// name in the System folder (whatever file runs for it), the package file's
// path (in double quotes when it holds a blank), the tool's class and file
// extension for the export type, and the destination in double quotes.
std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination);

// Runs the game's `ucc batchexport` for one package and copies what it prints into the log.
class TPackageExporter : public IPackageExporter {
public:
    // machine: whose native tool the game's tool may be (see GameToolLayouts);
    // wine: Wine's program, for a game that has only its Windows tool.
    TPackageExporter(const TInstallation& installation, TActivity& activity, TMachine machine = ThisMachine(),
                     std::optional<std::string> wine = FindWine())
        : FInstallation(installation), FActivity(activity), FMachine(machine), FWine(std::move(wine)) {}
    TExportOutcome ExportPackage(const std::string& package, const std::string& exportType,
                                 const std::string& destination, const std::string& workingFolder) override;

private:
    const TInstallation& FInstallation;
    TActivity& FActivity;
    const TMachine FMachine;
    const std::optional<std::string> FWine;
};
