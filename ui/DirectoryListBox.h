#pragma once

#include <QListWidget>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLabel;

// One line of a directory list: a folder with its indentation level. Open
// lines are the root and each folder down to the current one; the current
// folder's subfolders follow, closed.
struct TDirectoryEntry {
    QString FPath;
    QString FName;
    int FLevel;
    bool FOpen;
};

// The lines a directory list shows for folder (an absolute, clean path):
// the root, each folder down to folder, then folder's subfolders sorted by name
// (hidden ones left out, as the file dialogs do).
std::vector<TDirectoryEntry> DirectoryEntries(const QString& folder);

// path shortened until fits accepts it: whole folders after the root are
// replaced by "..." first, then letters from the middle of what is left.
QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits);

// A list of folders to walk through: a double click enters a folder, a single
// click only highlights it. Entering a folder also makes it the program's
// current folder; the list starts at the program's current folder.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // The current folder, a full path in the platform's form.
    std::string Directory() const;
    // Enters folder; raises Exception, leaving everything as it was, when it cannot.
    void SetDirectory(const std::string& folder);
    // The label that shows the current folder, shortened to the label's width.
    void SetDirLabel(QLabel* label);

signals:
    void DirectoryChanged(const QString& folder);

private:
    void Enter(const QString& folder);
    void Fill();
    void ShowInLabel();

    QString FDirectory;
    QLabel* FDirLabel = nullptr;
};
