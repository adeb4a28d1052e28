#include "ui/PackageFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "engine/ExportTypes.h"
#include "ui/EventHook.h"
#include "ui/QtText.h"
#include "ui/WindowFocus.h"

namespace {

QString KindPattern(const TPackageKindInfo& kind) { return QStringLiteral("*") + QString::fromLatin1(kind.Extension); }

// Every kind the tool loads at once, then the code packages alone, one filter
// per other kind, and every file (what is no package is refused when added).
QStringList PackageFilters() {
    QStringList patterns;
    for (const TPackageKindInfo& kind : PackageKinds) patterns << KindPattern(kind);
    QStringList filters = {QStringLiteral("All Packages (%1)").arg(patterns.join(QLatin1Char(' ')))};
    for (const TPackageKindInfo& kind : PackageKinds)
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kind.FilterName), KindPattern(kind));
    filters << QStringLiteral("All Files (*)");
    return filters;
}

} // namespace

bool TPackageFileDialog::Execute(const std::string& initialDir, std::vector<std::string>& files) {
    QFileDialog dialog(FParent, QStringLiteral("Package Location"), QtText(initialDir));
    dialog.setNameFilters(PackageFilters());
    if (!FFilter.isEmpty()) dialog.selectNameFilter(FFilter);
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
    const int answer = dialog.exec();
    if (FParent) TakeBackFocus(*FParent->window());
    // The filter last shown is kept, whether the choice was confirmed or not.
    FFilter = dialog.selectedNameFilter();
    if (answer != QDialog::Accepted) return false;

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
