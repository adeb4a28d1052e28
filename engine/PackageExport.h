#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/ExportOutcome.h"
#include "engine/GameTool.h"

class IRunControl;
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
    // The run calls this before its first row: what is done once a run is done again.
    virtual void BeginRun() {}
};

// The `ucc batchexport` command line for one package: the game's tool by its
// name in the System folder (whatever file runs for it), the package file's
// path (in double quotes when it holds a blank), the tool's class and file
// extension for the export type, and the destination in double quotes;
// quotes and backslashes escaped by the Windows argument rules, so that the
// line splits back into exactly these.
std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination);

// How long Wine may take to start its session before the tool runs without it:
// a new prefix is made in seconds, a Wine that hangs never ends.
constexpr std::uint32_t WineSessionLimitMs = 60000;

// Runs the game's `ucc batchexport` for one package and copies what it prints
// into the log; while the tool runs, keeps the window alive and stops the tool
// when the run is to end.
class TPackageExporter : public IPackageExporter {
public:
    // machine: whose native tool the game's tool may be (see GameToolLayouts);
    // wine: Wine's program, for a game that has only its Windows tool;
    // wineSessionLimitMs: how long the start of Wine's session may take.
    TPackageExporter(const TInstallation& installation, TActivity& activity, IRunControl& control,
                     TMachine machine = ThisMachine(), std::optional<std::string> wine = FindWine(),
                     std::uint32_t wineSessionLimitMs = WineSessionLimitMs)
        : FInstallation(installation),
          FActivity(activity),
          FControl(control),
          FMachine(machine),
          FWine(std::move(wine)),
          FWineSessionLimitMs(wineSessionLimitMs) {}
    TExportOutcome ExportPackage(const std::string& package, const std::string& exportType,
                                 const std::string& destination, const std::string& workingFolder) override;
    void BeginRun() override { FWineSessionStarted = false; }

private:
    // Starts Wine's session, once a run (see WineSessionStart); false when
    // the user stopped the run meanwhile.
    bool StartWineSession(const TToolStart& tool);

    const TInstallation& FInstallation;
    TActivity& FActivity;
    IRunControl& FControl;
    const TMachine FMachine;
    const std::optional<std::string> FWine;
    const std::uint32_t FWineSessionLimitMs;
    bool FWineSessionStarted = false;
};
