#include "ui/OpenFolder.h"

#include "ui/Anchors.h"
#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"

TfrmOpenFolder::TfrmOpenFolder(QWidget* parent) : TModalForm(parent) {
    // The layout's client size, 304 x 297, makes an outer 312 x 324 with a
    // 4-pixel sizing frame and a 19-pixel title bar.
    UseWindowFont(*this);
    setupUi(this);
    SetUpForm(*this, TFormKind::Dialog);
    // The window opens at its layout's size and grows from there.
    setMinimumSize(size());
    AnchorControls(*this);
    dlbOpenFolder->SetDirLabel(lblDir);
    dcbOpenDrive->SetDirList(dlbOpenFolder);
    BindShow(this, Handler(this, &TfrmOpenFolder::frmOpenFolderShow));
    connect(btnOK, &QPushButton::clicked, this, Handler(this, &TfrmOpenFolder::btnOKClick));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOpenFolder::frmOpenFolderShow() {
    if (FInitialFolder.empty()) return;
    dlbOpenFolder->SetDirectory(FInitialFolder);
    dcbOpenDrive->SetDrive(FInitialFolder);
}

void TfrmOpenFolder::btnOKClick() { FChosenFolder = dlbOpenFolder->Directory(); }
