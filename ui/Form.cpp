#include "ui/Form.h"

#include <QPoint>
#include <QVariant>

#include "ui/WindowFont.h"

void SetUpForm(QWidget& form, TFormKind kind) {
    // Layout files hold point sizes only; the windows are drawn in pixels.
    form.setFont(WindowFont());
    const Qt::WindowFlags titleBar = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                     | Qt::WindowCloseButtonHint;
    form.setWindowFlags(kind == TFormKind::MainWindow ? Qt::Window | titleBar | Qt::WindowMinimizeButtonHint
                                                      : Qt::Dialog | titleBar);
    form.move(form.property("screenPosition").toPoint());
}

int TModalForm::ShowModal() { return exec() == QDialog::Accepted ? mrOk : mrCancel; }
