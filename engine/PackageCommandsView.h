#pragma once

#include <string>
#include <vector>

// The rest of the main window that the list commands touch: the scope boxes
// (exactly one of which is checked), the pop-up switch, "Export", the
// package file dialog and the folder dialog.
class IPackageCommandsView {
public:
    virtual ~IPackageCommandsView() = default;
    virtual bool ExportAllChecked() const = 0;      // cbExportAll.Checked
    virtual bool ExportSelectedChecked() const = 0; // cbExportSelected.Checked
    // Setting a box to a new value runs its click handler; to the value it has, nothing.
    virtual void SetExportAllChecked(bool checked) = 0;
    virtual void SetExportSelectedChecked(bool checked) = 0;
    virtual void SetPopupEnabled(bool on) = 0;  // pmExportType automatic pop-up
    virtual void SetExportEnabled(bool on) = 0; // btnExport.Enabled
    // The package file dialog, started in initialDir. True and the chosen full
    // paths when the user confirms; false when the user cancels.
    virtual bool ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) = 0;
    // The folder dialog of "Add Folder...", started in initialDir: true, the
    // chosen folder and whether its subfolders count too when the user confirms.
    virtual bool ExecuteFolderDialog(const std::string& initialDir, std::string& folder, bool& withSubfolders) = 0;
    // Whether packages may be added now: "Select Package(s)" is enabled once the settings have loaded.
    virtual bool OpenPackageEnabled() const = 0;
    // A line about the list that the user should read (a file that was not
    // added and why): on the Log page and as the current activity.
    virtual void ShowListMessage(const std::string& line) = 0;
};
