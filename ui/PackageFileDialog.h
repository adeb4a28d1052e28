#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;

// The package file dialog: "Package Location", a filter of every package kind
// and one per kind ("U Files (*.u)" among them), several existing files at
// once. Each opening after a confirmed choice starts at the first file of
// that choice, and with the filter last used; a confirmed choice moves the
// program's current folder to the chosen files' folder, where the game's tool then runs.
class TPackageFileDialog {
public:
    explicit TPackageFileDialog(QWidget* parent) : FParent(parent) {}

    // Runs the dialog in initialDir. True and the chosen full paths when the
    // user confirms; false, with files untouched, when the user cancels.
    bool Execute(const std::string& initialDir, std::vector<std::string>& files);

private:
    QWidget* FParent;
    QString FFileName; // the first file of the last confirmed choice
    QString FFilter;   // the filter last used
};
