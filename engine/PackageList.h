#pragma once

#include <functional>
#include <string>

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

// The folder a row without Export To exports to: the game folder, the
// package's name without its extension, the export type.
std::string DefaultDestination(const std::string& gameFolder, const std::string& packageName,
                               const std::string& exportType);

// The package list's commands: adding rows from the file dialog, deleting the
// selected rows, setting their export type, and the two scope boxes.
class TPackageListCommands {
public:
    TPackageListCommands(IPackageList& list, IPackageCommandsView& view, TActivity& activity,
                         const TInstallation& installation);

    // Runs the file dialog and adds a row for each chosen file.
    void AddPackages();
    void DeleteSelected();
    // Sets the export type of the selected rows; the text is not checked.
    void SetExportType(const std::string& type);
    // A scope box has changed: the other one is set to the opposite.
    void ExportAllChanged();
    void ExportSelectedChanged();

private:
    void SwitchOff();

    IPackageList& FList;
    IPackageCommandsView& FView;
    TActivity& FActivity;
    const TInstallation& FInstallation;
};
