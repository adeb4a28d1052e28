/*
 * Offers the file system roots as drives and keeps the choice in step with a folder list. Choose
 * sends the list to a root; the list's DirectoryChanged signal comes back to Follow, which notes
 * the folder and selects its root. The roots are read once, in the constructor, and looked up in
 * the items from then on.
 */
#include "ui/DriveComboBox.h"

#include "ui/DefaultHandling.h"
#include "ui/QtText.h"
#include "ui/DirectoryListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

QStringList FileSystemRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Bind mounts of single files (as containers have) are no drives.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << QDir::toNativeSeparators(volume.rootPath());
    }
    for (const QFileInfo& drive : QDir::drives()) roots << QDir::toNativeSeparators(drive.absoluteFilePath());
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    return roots;
}

// The longest root wins: with / and /home, the path /home/ann belongs to /home. A separator must
// follow the root, so /mnt/data does not hold /mnt/database. The result is empty when no root
// holds path.
QString RootOf(const QString& path, const QStringList& roots) {
    QString best;
    for (const QString& root : roots) {
        const bool endsInDelim = root.endsWith(QDir::separator());
        const bool holds = path == root || (path.startsWith(root, Qt::CaseSensitive) &&
                                            (endsInDelim || path.at(root.size()) == QDir::separator()));
        if (holds && root.size() > best.size()) best = root;
    }
    return best;
}

QString DriveCaption(const QString& root, const QString& volumeName) {
    return volumeName.isEmpty() ? root : root + QStringLiteral("  (") + volumeName + QStringLiteral(")");
}

// Each item shows its caption and keeps its root as its data.
TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    for (const QString& root : FileSystemRoots()) addItem(DriveCaption(root, QStorageInfo(root).name()), root);
    // Qt sends activated for the user's choice but not for setCurrentIndex, so Follow can move the
    // selection without starting Choose again.
    connect(this, &QComboBox::activated, this,
            [this](int index) { RunHandler(window(), [this, index] { Choose(index); }); });
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
    FDirList = list;
    connect(list, &TDirectoryListBox::DirectoryChanged, this, &TDriveComboBox::Follow);
    // The list sends no signal for the folder it already shows, so the first match is made here.
    Follow(QtText(list->Directory()));
}

std::string TDriveComboBox::Drive() const { return StdText(currentData().toString()); }

// Only the root that holds path counts: the list is not taken to path itself. Without such a root
// nothing changes.
void TDriveComboBox::SetDrive(const std::string& path) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(QtText(path)).absoluteFilePath());
    Choose(IndexOf(RootOf(folder, Roots())));
}

QStringList TDriveComboBox::Roots() const {
    QStringList roots;
    for (int i = 0; i < count(); ++i) roots << itemData(i).toString();
    return roots;
}

int TDriveComboBox::IndexOf(const QString& root) const { return root.isEmpty() ? -1 : findData(root); }

void TDriveComboBox::Choose(int index) {
    if (index < 0) return;
    setCurrentIndex(index);
    if (!FDirList) return;
    const QString root = itemData(index).toString();
    const QString shown = QtText(FDirList->Directory());
    if (RootOf(shown, Roots()) == root) return;
    try {
        // Returns to the folder last shown under this root, or to the root itself on a first
        // visit.
        FDirList->SetDirectory(StdText(FLastFolder.value(root, root)));
    } catch (...) {
        Follow(shown); // the list stayed where it was, and so does the choice
        throw;
    }
}

void TDriveComboBox::Follow(const QString& folder) {
    const QString root = RootOf(folder, Roots());
    FLastFolder[root] = folder;
    setCurrentIndex(IndexOf(root));
}
