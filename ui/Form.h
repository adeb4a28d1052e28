#pragma once

#include <QDialog>

class QWidget;

// What kind of window a form is: it decides the border's title-bar buttons.
enum class TFormKind {
    MainWindow, // the system menu, the minimise and maximise boxes and the close box
    Dialog,     // the system menu and its close box only
};

// Gives the program, and so every control of form, the window font. Called
// before form's layout is set up: a style sheet in the layout fixes the fonts
// of the controls beneath it when it is applied.
void UseWindowFont(QWidget& form);

// Gives a window of the program, once its layout is set up, what every one of
// them has: the title-bar buttons of its kind, at least its minimum size, and
// the place on the screen that its layout file gives it (the top-level
// widget's "screenPosition"; the layout compiler keeps no position of its
// own) where the whole window fits there, else the middle of the screen;
// and tooltips that read on every platform.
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
