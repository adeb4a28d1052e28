#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/PackageColumns.h"
#include "engine/PackageCommandsView.h"
#include "engine/PackageRowList.h"

class TActivity;
struct TInstallation;

using TRowAction = std::function<void(IPackageRow&)>;

// Visits the rows top to bottom: the selected ones, or all of them. The number
// of visits is fixed before the first one, and the next row is found before
// `action` runs on the current one, so `action` may delete the current row.
void WalkSelectedRows(IPackageList& list, const TRowAction& action);
void WalkAllRows(IPackageList& list, const TRowAction& action);
void WalkRows(IPackageList& list, bool selectedOnly, const TRowAction& action);
int RowsInScope(const IPackageList& list, bool selectedOnly);

// A new row at the end for the package file `file` (a path): its name as the
// Package, the export type, and no Export To (the run's default).
IPackageRow& AddPackageRow(IPackageList& list, TActivity& activity, const std::string& file,
                           const std::string& exportType);

// "Export To" once a folder has been chosen: every selected row gets it.
void ApplyExportTo(IPackageList& list, const std::string& folder);

// The part of `path` after its last path delimiter. Stores it into `out` and
// returns true; on a failure reports it through WriteError, leaves `out` alone
// and returns false. Catches every std::exception, so it does not throw.
bool ParseLastFolder(TActivity& activity, const std::string& path, std::string& out);
// `name` without its extension, cut at the first place the extension's text
// occurs; empty when there is no extension. Failures as for ParseLastFolder.
bool ParsePackageName(TActivity& activity, const std::string& name, std::string& out);
// The same, for a caller that has no failure to report: throws std::bad_alloc
// when memory runs out.
std::string PackageNameOf(const std::string& name);

// The folder a row without Export To exports to: the installation's export
// root (FExportRoot), then as DefaultDestinationUnder.
std::string DefaultDestination(const TInstallation& installation, const std::string& packageName,
                               const std::string& exportType);
// A default destination under `root`: the package's name without its
// extension, then the tool's class for the export type (every texture format
// goes to "Texture").
std::string DefaultDestinationUnder(const std::string& root, const std::string& packageName,
                                    const std::string& exportType);

// The package list's commands: adding rows (from the file dialog, a folder,
// files dropped on the list or named on the command line), deleting the
// selected rows, setting their export type, and the two scope boxes.
class TPackageListCommands {
public:
    TPackageListCommands(IPackageList& list, IPackageCommandsView& view, TActivity& activity,
                         const TInstallation& installation);

    // Runs the file dialog and adds a row for each chosen file.
    void AddPackages();
    // Runs the folder dialog and adds a row for each package in the chosen
    // folder, and in its subfolders when the user asks for them.
    void AddFolder();
    // Adds a row for each package file named and for each package in a folder
    // named (its subfolders included), in that order. What cannot be added
    // (no such path, no package, the settings not loaded) is reported a line each.
    void AddPaths(const std::vector<std::string>& paths);
    void DeleteSelected();
    // Sets the export type of the selected rows; the text is not checked. A
    // default destination filled in by a run follows the new type.
    void SetExportType(const std::string& type);
    // A scope box has changed: the other one is set to the opposite.
    void ExportAllChanged();
    void ExportSelectedChanged();

private:
    // A row per package file, each with its kind's export type; any other file
    // is reported and left out.
    void AddFiles(const std::vector<std::string>& files);
    void AddFolderPackages(const std::string& folder, bool withSubfolders);
    void SwitchOn();
    void SwitchOff();

    IPackageList& FList;
    IPackageCommandsView& FView;
    TActivity& FActivity;
    const TInstallation& FInstallation;
};
