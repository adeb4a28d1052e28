#pragma once

#include <QDialog>

class QWidget;

// What kind of window a form is: it decides the border's title-bar buttons.
enum class TFormKind {
    MainWindow, // the system menu, the minimise box and the close box
    Dialog,     // the system menu and its close box only
};

// Gives a window of the program, once its layout is set up, what every one of
// them has: the window font, the title-bar buttons of its kind, and the place
// on the screen that its layout file gives it (the top-level widget's
// "screenPosition"; the layout compiler keeps no position of its own).
void SetUpForm(QWidget& form, TFormKind kind);

// A window that is shown modally and closes with a result.
class TModalForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    using QDialog::QDialog;

    // Shows the window modally and waits: mrOk when it closes with OK,
    // mrCancel however else it closes (Cancel, the close box).
    int ShowModal();
};
