/*
 * Asks for one folder and keeps the confirmed folder and box state as the next opening's defaults;
 * a cancel leaves both, and the caller's outputs, as they were.
 */
#include "ui/PackageFolderDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

#include "ui/QtText.h"

// Qt's own dialog, since a platform's native one takes no box of ours.
bool TPackageFolderDialog::Execute(const std::string& initialDir, std::string& folder, bool& withSubfolders) {
    QFileDialog dialog(FParent, QStringLiteral("Add Folder"), FFolder.isEmpty() ? QtText(initialDir) : FFolder);
    dialog.setObjectName(QStringLiteral("dlgAddFolder"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    auto* subfolders = new QCheckBox(QStringLiteral("Include subfolders"), &dialog);
    subfolders->setObjectName(QStringLiteral("cbSubfolders"));
    subfolders->setChecked(FWithSubfolders);
    // Rows count from 0, so rowCount() is the first free row, below the dialog's own controls; the
    // column span of -1 stretches the box to the right edge.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(subfolders, grid->rowCount(), 0, 1, -1);
    if (dialog.exec() != QDialog::Accepted) return false;

    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    // FFolder stays in Qt's form for the next opening; only the caller's copy gets the platform's
    // separators.
    FFolder = chosen.first();
    FWithSubfolders = subfolders->isChecked();
    folder = StdText(QDir::toNativeSeparators(FFolder));
    withSubfolders = FWithSubfolders;
    return true;
}
