#pragma once

#include <QString>

#include <string>

class QWidget;

// The folder dialog of "Add Folder...": "Add Folder", existing folders only,
// with a box "Include subfolders". Each opening after a confirmed choice
// starts in the folder last chosen, the box as it was left.
class TPackageFolderDialog {
public:
    explicit TPackageFolderDialog(QWidget* parent) : FParent(parent) {}

    // Runs the dialog in initialDir (or the folder last chosen). True, the
    // chosen folder's full path and the box's state when the user confirms;
    // false, with the outputs untouched, when the user cancels.
    bool Execute(const std::string& initialDir, std::string& folder, bool& withSubfolders);

private:
    QWidget* FParent;
    QString FFolder; // the last confirmed choice
    bool FWithSubfolders = false;
};
