#include "ui/OpenFolder.h"

#include <QDir>
#include <QInputDialog>
#include <QKeyEvent>

#include "system/Exception.h"
#include "ui/Anchors.h"
#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"
#include "ui/QtText.h"

TfrmOpenFolder::TfrmOpenFolder(QWidget* parent) : TModalForm(parent) {
    // The layout's client size, 304 x 329, makes an outer 312 x 356 with a
    // 4-pixel sizing frame and a 19-pixel title bar.
    UseWindowFont(*this);
    setupUi(this);
    SetUpForm(*this, TFormKind::Dialog);
    // The window opens at its layout's size and grows from there.
    setMinimumSize(size());
    AnchorControls(*this);
    dlbOpenFolder->SetDirLabel(lblDir);
    dcbOpenDrive->SetDirList(dlbOpenFolder);
    edtPath->setText(QtText(dlbOpenFolder->Directory()));
    connect(dlbOpenFolder, &TDirectoryListBox::DirectoryChanged, edtPath, &QLineEdit::setText);
    BindShow(this, Handler(this, &TfrmOpenFolder::frmOpenFolderShow));
    // Enter in the path field goes to the folder typed; it does not press OK.
    new TEventHook(edtPath, QEvent::KeyPress, [this](QEvent* event) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        Handler(this, &TfrmOpenFolder::edtPathEnter)();
        return true;
    });
    connect(btnNewFolder, &QPushButton::clicked, this, Handler(this, &TfrmOpenFolder::btnNewFolderClick));
    connect(btnOK, &QPushButton::clicked, this, Handler(this, &TfrmOpenFolder::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOpenFolder::frmOpenFolderShow() {
    if (FInitialFolder.empty()) return;
    dlbOpenFolder->SetDirectory(FInitialFolder);
    dcbOpenDrive->SetDrive(FInitialFolder);
}

void TfrmOpenFolder::edtPathEnter() {
    const std::string typed = StdText(QDir::toNativeSeparators(edtPath->text().trimmed()));
    if (typed == dlbOpenFolder->Directory()) return;
    try {
        dlbOpenFolder->SetDirectory(typed);
    } catch (...) {
        edtPath->selectAll(); // the typed text stays, to be mended
        throw;
    }
}

void TfrmOpenFolder::btnNewFolderClick() {
    bool confirmed = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("New Folder"),
                              QStringLiteral("Name of the new folder in %1:").arg(QtText(dlbOpenFolder->Directory())),
                              QLineEdit::Normal, QStringLiteral("New Folder"), &confirmed)
            .trimmed();
    if (!confirmed) return;
    if (const std::string problem = NewFolderNameProblem(StdText(name)); !problem.empty()) throw Exception(problem);
    const QDir current(QtText(dlbOpenFolder->Directory()));
    if (current.exists(name)) throw Exception("\"" + StdText(current.filePath(name)) + "\" is there already.");
    if (!current.mkdir(name))
        throw Exception("The folder \"" + StdText(QDir::toNativeSeparators(current.filePath(name))) +
                        "\" cannot be made.");
    dlbOpenFolder->SetDirectory(StdText(QDir::toNativeSeparators(current.filePath(name))));
}

// A folder typed but not yet entered is entered first; one that cannot be
// keeps the window open, its failure shown.
void TfrmOpenFolder::btnOKClick() {
    edtPathEnter();
    FChosenFolder = dlbOpenFolder->Directory();
    accept();
}

std::string NewFolderNameProblem(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return "\"" + name + "\" cannot be a folder's name.";
    if (name.find_first_of("/\\") != std::string::npos)
        return "A folder's name holds no \"/\" or \"\\\": \"" + name + "\".";
    return "";
}
