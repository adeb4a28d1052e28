#include "ui/OpenFolder.h"

#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"
#include "ui/WindowFont.h"

TfrmOpenFolder::TfrmOpenFolder(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    setFont(WindowFont());
    // The layout's client size, 304 x 297, makes an outer 312 x 324 with a
    // 4-pixel sizing frame and a 19-pixel title bar.
    move(411, 184);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    dlbOpenFolder->SetDirLabel(lblDir);
    dcbOpenDrive->SetDirList(dlbOpenFolder);
    IgnoreEscape(this);
    BindShow(this, [this] { RunHandler(this, [this] { frmOpenFolderShow(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        RunHandler(this, [this] { btnOKClick(); });
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmOpenFolder::ShowModal() {
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TfrmOpenFolder::frmOpenFolderShow() {
    if (FInitialFolder.empty()) return;
    dlbOpenFolder->SetDirectory(FInitialFolder);
    dcbOpenDrive->SetDrive(FInitialFolder);
}

void TfrmOpenFolder::btnOKClick() {
    FChosenFolder = dlbOpenFolder->Directory();
}
