#pragma once

#include "ui_OpenFolder.h"

#include <QDialog>

#include <string>

// The folder chooser: the user picks a folder by drive and directory. The
// caller sets FInitialFolder, calls ShowModal and, after OK (1), reads
// FChosenFolder. One instance serves every use; what it shows carries over.
class TfrmOpenFolder : public QDialog, public Ui::frmOpenFolder {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TfrmOpenFolder(QWidget* parent = nullptr);

    // Shows the window modally; 1 for OK, 2 for Cancel or the close box.
    int ShowModal();

    // The folder the lists move to when the window is shown; empty: they stay.
    std::string FInitialFolder;
    // The folder confirmed with OK, a full path.
    std::string FChosenFolder;

    void frmOpenFolderShow();
    void btnOKClick();
};
