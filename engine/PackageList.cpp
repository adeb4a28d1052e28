/*
 * Fills, edits and empties the package list, and switches the window's pop-up and Export button to
 * match. The dialog, folder and path commands lead to AddFiles, which turns refused files into
 * messages and gives the others a row. Changes to the selected rows go through WalkRows inside a
 * TListUpdate, so that the view gets them together. The free functions derive a row's texts, such
 * as its package name and default destination, from its path and export type.
 */
#include "engine/PackageList.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/Activity.h"
#include "engine/ExportTypes.h"
#include "engine/Installation.h"
#include "engine/PackageFolder.h"
#include "system/Platform.h"

void WalkRows(IPackageList& list, bool selectedOnly, const TRowAction& action) {
    // A deleting action lowers the list's counts as the walk goes, so a live count would end it
    // halfway: of 4 rows, after 2 deletions both visitsMade and Count would be 2.
    const int visitsToMake = RowsInScope(list, selectedOnly);
    // Item(0) is asked for only when there is a row, because TPackageRows::Item throws on an index
    // out of range.
    IPackageRow* current = selectedOnly ? list.Selected() : (visitsToMake > 0 ? &list.Item(0) : nullptr);
    for (int visitsMade = 0; visitsMade < visitsToMake && current; ++visitsMade) {
        IPackageRow* next = list.GetNextItem(*current, selectedOnly);
        action(*current);
        current = next;
    }
}

void WalkSelectedRows(IPackageList& list, const TRowAction& action) { WalkRows(list, true, action); }

void WalkAllRows(IPackageList& list, const TRowAction& action) { WalkRows(list, false, action); }

int RowsInScope(const IPackageList& list, bool selectedOnly) { return selectedOnly ? list.SelCount() : list.Count(); }

void ApplyExportTo(IPackageList& list, const std::string& folder) {
    if (list.Count() == 0) return;
    TListUpdate update(list);
    WalkSelectedRows(list, [&](IPackageRow& row) { row.SetText(TPackageColumn::ExportTo, folder); });
}

namespace {

// Runs a text operation for `caller`; catches every std::exception from it and reports it.
template <typename Operation>
bool Guarded(TActivity& activity, const char* caller, Operation operation) {
    try {
        operation();
        return true;
    } catch (const std::exception& failure) {
        // Building the message allocates too, so it stands inside the inner try along with the
        // write.
        try {
            activity.WriteError(std::string(caller) + ": " + failure.what());
        } catch (const std::exception&) {
            // The report has nowhere to go either; the caller carries on regardless.
        }
        return false;
    }
}

} // namespace

bool ParseLastFolder(TActivity& activity, const std::string& path, std::string& out) {
    return Guarded(activity, "ParseLastFolder", [&] {
        // Without a delimiter the whole path is the name; a path that ends in one gives an empty
        // text. The result is complete before it is assigned, which is what leaves `out` alone on
        // a failure.
        const auto delim = path.rfind(PathDelim);
        out = delim == std::string::npos ? path : path.substr(delim + 1);
    });
}

bool ParsePackageName(TActivity& activity, const std::string& name, std::string& out) {
    return Guarded(activity, "ParsePackageName", [&] { out = PackageNameOf(name); });
}

std::string PackageNameOf(const std::string& name) {
    const std::string extension = FileExtension(name);
    // Cut at the extension's first occurrence, which may come before the real one (a.u.u gives a).
    return extension.empty() ? std::string() : name.substr(0, name.find(extension));
}

std::string DefaultDestination(const TInstallation& installation, const std::string& packageName,
                               const std::string& exportType) {
    return DefaultDestinationUnder(installation.FExportRoot, packageName, exportType);
}

std::string DefaultDestinationUnder(const std::string& root, const std::string& packageName,
                                    const std::string& exportType) {
    // The parts are joined as they come, so packageName must already be without its extension, as
    // PackageNameOf returns it.
    return root + PathDelim + packageName + PathDelim + ToolClassFor(exportType);
}

IPackageRow& AddPackageRow(IPackageList& list, TActivity& activity, const std::string& file,
                           const std::string& exportType) {
    IPackageRow& row = list.Add();
    std::string package;
    // The result is not looked at: on a failure the Package text stays empty, and the row still
    // gets its path and type.
    ParseLastFolder(activity, file, package);
    row.SetText(TPackageColumn::Package, package);
    row.SetFilePath(file);
    row.SetText(TPackageColumn::ExportType, exportType);
    return row;
}

// Holds references alone, so the list, view, activity and installation must outlive this object.
TPackageListCommands::TPackageListCommands(IPackageList& list, IPackageCommandsView& view, TActivity& activity,
                                           const TInstallation& installation)
    : FList(list), FView(view), FActivity(activity), FInstallation(installation) {}

namespace {
const std::string NotAddedPrefix = "Not added: ";
}

void TPackageListCommands::AddPackages() {
    std::vector<std::string> files;
    if (!FView.ExecuteOpenDialog(FInstallation.FPackageLocation, files)) return;
    AddFiles(files);
}

void TPackageListCommands::AddFolder() {
    std::string folder;
    bool withSubfolders = false;
    if (FView.ExecuteFolderDialog(FInstallation.FPackageLocation, folder, withSubfolders))
        AddFolderPackages(folder, withSubfolders);
}

void TPackageListCommands::AddPaths(const std::vector<std::string>& paths) {
    // The updates opened by AddFiles nest inside this one, and TPackageRows counts the depth, so
    // the display hears of the new rows once, after the last path.
    TListUpdate update(FList);
    for (const std::string& path : paths) {
        // With an error_code, the file checks below answer false instead of throwing, so a path
        // that cannot be examined is reported as missing.
        std::error_code error;
        if (!FView.OpenPackageEnabled())
            FView.ShowListMessage(NotAddedPrefix + path + ": packages can be added once the settings have loaded.");
        else if (!std::filesystem::exists(path, error))
            FView.ShowListMessage(NotAddedPrefix + path + ": no such file or folder.");
        else if (std::filesystem::is_directory(path, error))
            AddFolderPackages(path, true);
        else
            AddFiles({path});
    }
}

void TPackageListCommands::AddFolderPackages(const std::string& folder, bool withSubfolders) {
    const std::vector<std::string> packages = PackagesInFolder(folder, withSubfolders);
    // An empty result still goes on to AddFiles, which then adds nothing and leaves the buttons as
    // they are.
    if (packages.empty()) FView.ShowListMessage("No packages in " + folder + ".");
    AddFiles(packages);
}

void TPackageListCommands::AddFiles(const std::vector<std::string>& files) {
    int added = 0;
    {
        // The block closes this update before SwitchOn runs, so unless AddPaths holds an outer
        // one, the rows are shown before Export is enabled.
        TListUpdate update(FList);
        for (const std::string& file : files) {
            const std::string refusal = RefusalOf(file);
            if (!refusal.empty()) {
                FView.ShowListMessage(refusal);
                continue;
            }
            AddPackageRow(FList, FActivity, file, DefaultExportType(file));
            ++added;
        }
    }
    if (added > 0) SwitchOn();
}

void TPackageListCommands::DeleteSelected() {
    if (FList.Count() == 0) {
        SwitchOff();
        return;
    }
    {
        TListUpdate update(FList);
        // The index is asked for at the moment of deletion, since later rows move up: with rows 1
        // and 2 of 0 to 3 selected, both go as Delete(1).
        WalkSelectedRows(FList, [this](IPackageRow& row) { FList.Delete(row.Index()); });
    }
    if (FList.Count() == 0) SwitchOff();
}

void TPackageListCommands::SwitchOn() {
    FView.SetPopupEnabled(true);
    FView.SetExportEnabled(true);
}

void TPackageListCommands::SwitchOff() {
    FView.SetPopupEnabled(false);
    FView.SetExportEnabled(false);
}

void TPackageListCommands::SetExportType(const std::string& type) {
    if (FList.Count() == 0) return;
    {
        TListUpdate update(FList);
        WalkSelectedRows(FList, [&](IPackageRow& row) {
            row.SetText(TPackageColumn::ExportType, type);
            // Setting the type leaves the filled mark alone, so it can be tested afterwards.
            // FillExportTo sets the mark again, which lets the destination follow the next change
            // of type too; a folder the user chose stays.
            if (row.ExportToFilled())
                row.FillExportTo(
                    DefaultDestination(FInstallation, PackageNameOf(row.Text(TPackageColumn::Package)), type));
        });
    }
    FView.SetPopupEnabled(true);
}

// Setting the partner to a new value runs its handler, which then finds this
// box already opposite and stops, so the chain ends after one step.
void TPackageListCommands::ExportAllChanged() { FView.SetExportSelectedChecked(!FView.ExportAllChecked()); }

void TPackageListCommands::ExportSelectedChanged() { FView.SetExportAllChecked(!FView.ExportSelectedChecked()); }
