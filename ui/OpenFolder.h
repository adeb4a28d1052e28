#pragma once

#include "ui_OpenFolder.h"

#include <string>

#include "ui/Form.h"

// The folder chooser: the user picks a folder by drive and directory, or types
// or pastes one into the path field, and may make a new folder in the one
// shown. The caller sets FInitialFolder, calls ShowModal and, after OK (mrOk),
// reads FChosenFolder. One instance serves every use; what it shows carries over.
class TfrmOpenFolder : public TModalForm, public Ui::frmOpenFolder {
    Q_OBJECT
public:
    explicit TfrmOpenFolder(QWidget* parent = nullptr);

    // The folder the lists move to when the window is shown; empty: they stay.
    std::string FInitialFolder;
    // The folder confirmed with OK, a full path.
    std::string FChosenFolder;

    void frmOpenFolderShow();
    // A folder typed in the path field: the lists enter it when it differs from theirs.
    void edtPathEnter();
    void btnNewFolderClick();
    void btnOKClick();
};

// Why name cannot be a new folder's name (empty, "." or "..", or holding a
// path delimiter); empty when it can.
std::string NewFolderNameProblem(const std::string& name);
