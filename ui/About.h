#pragma once

#include "ui_About.h"

#include "ui/Form.h"

// The About box: the product's picture, the game it serves, the version, the
// copyright notice and two links that open in the default web browser.
// Shown modally; it closes with OK (mrOk) or the close box (mrCancel), and
// callers make no use of the result.
class TfrmAbout : public TModalForm, public Ui::frmAbout {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    void frmAboutOnCreate();
    void frmURLClick();
    void frmZelkURLClick();
};
