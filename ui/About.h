#pragma once

#include "ui_About.h"

#include <QDialog>
#include <QUrl>

#include <functional>

// The About box: the product's picture, the game it serves, the version, the
// copyright notice and two links that open in the default web browser.
class TfrmAbout : public QDialog, public Ui::frmAbout {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Shows the window modally; the result (1, OK) is of no use to callers.
    int ShowModal();

    // Opens an address in the user's browser; tests put a recorder here.
    std::function<bool(const QUrl&)> FOpenUrl;

    void frmAboutOnCreate();
    void frmURLClick();
    void frmZelkURLClick();
};
