#pragma once

#include <QComboBox>
#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

class TDirectoryListBox;

// The file-system roots of this machine: the drives on Windows, the mount
// points on Linux; sorted, in the platform's path form.
QStringList FileSystemRoots();

// How a root is listed: with its volume's name where it has one ("C:\  (System)").
QString DriveCaption(const QString& root, const QString& volumeName);

// The root among roots that holds path (the longest one that is a whole-folder
// prefix of it); empty when none does.
QString RootOf(const QString& path, const QStringList& roots);

// A choice of drive for a directory list, each named as DriveCaption says. It follows the list to the drive of
// each folder the list enters; choosing another drive moves the list to the
// folder last shown on that drive, or to the drive's root.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void SetDirList(TDirectoryListBox* list);
    // The chosen drive's root.
    std::string Drive() const;
    // Chooses the drive that holds path; raises Exception when the list cannot enter it.
    void SetDrive(const std::string& path);

private:
    QStringList Roots() const;
    int IndexOf(const QString& root) const;
    void Choose(int index);
    void Follow(const QString& folder);

    TDirectoryListBox* FDirList = nullptr;
    QMap<QString, QString> FLastFolder;
};
