#include "ui/Form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QVariant>

#include "ui/ToolTips.h"
#include "ui/WindowFont.h"

void UseWindowFont(QWidget& form) {
    // Layout files hold point sizes only; the windows are drawn in pixels. The
    // font is the application's, so that it reaches every control and menu:
    // a desktop theme's font for each kind of control would otherwise win.
    QApplication::setFont(WindowFont());
    form.setFont(WindowFont());
}

namespace {

// The layout's place when the whole window fits there on the screen that holds
// that place; otherwise the middle of that screen's free area, with the top
// left corner, and so the title bar, kept on the screen.
void PlaceOnScreen(QWidget& form) {
    const QPoint designed = form.property("screenPosition").toPoint();
    const QScreen* screen = QGuiApplication::screenAt(designed);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QRect window(designed, form.size());
    if (!area.contains(window)) {
        window.moveCenter(area.center());
        window.moveTopLeft(QPoint(qMax(window.left(), area.left()), qMax(window.top(), area.top())));
    }
    form.move(window.topLeft());
}

} // namespace

void SetUpForm(QWidget& form, TFormKind kind) {
    const Qt::WindowFlags titleBar =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags mainWindow =
        Qt::Window | titleBar | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    form.setWindowFlags(kind == TFormKind::MainWindow ? mainWindow : Qt::Dialog | titleBar);
    form.resize(form.size().expandedTo(form.minimumSizeHint()));
    PlaceOnScreen(form);
    UseReadableToolTips();
}

int TModalForm::ShowModal() { return exec() == QDialog::Accepted ? mrOk : mrCancel; }
