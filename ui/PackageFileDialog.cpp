#include "ui/PackageFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/QtText.h"

bool TPackageFileDialog::Execute(const std::string& initialDir, std::vector<std::string>& files) {
    QFileDialog dialog(FParent, QStringLiteral("Package Location"), QtText(initialDir),
                       QStringLiteral("U Files (*.u)"));
    dialog.setObjectName(QStringLiteral("dlgOpenPackage"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("u"));
    if (!FFileName.isEmpty()) dialog.selectFile(FFileName);
    if (dialog.exec() != QDialog::Accepted) return false;

    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    FFileName = chosen.first();
    QDir::setCurrent(QFileInfo(FFileName).absolutePath());
    files.clear();
    for (const QString& file : chosen) files.push_back(StdText(file));
    return true;
}
