#include "ui/PackageFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "ui/EventHook.h"
#include "ui/QtText.h"
#include "ui/WindowFocus.h"

bool TPackageFileDialog::Execute(const std::string& initialDir, std::vector<std::string>& files) {
    QFileDialog dialog(FParent, QStringLiteral("Package Location"), QtText(initialDir),
                       QStringLiteral("U Files (*.u)"));
    dialog.setObjectName(QStringLiteral("dlgOpenPackage"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("u"));
    if (!FFileName.isEmpty()) {
        dialog.selectFile(FFileName);
        // Qt's own dialog would show only the name; its file name box gets the
        // full path, as the user saw it confirmed. A native dialog shows what
        // the platform makes of the selected file.
        BindShow(&dialog, [&dialog, fileName = FFileName] {
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(QDir::toNativeSeparators(fileName));
        });
    }
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (FParent) TakeBackFocus(*FParent->window());
    if (!confirmed) return false;

    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    FFileName = chosen.first();
    QDir::setCurrent(QFileInfo(FFileName).absolutePath());
    files.clear();
    // Qt names files with forward slashes everywhere; the program, its log and
    // the tool get them as the platform writes them.
    for (const QString& file : chosen) files.push_back(StdText(QDir::toNativeSeparators(file)));
    return true;
}
