// The start-up benchmark's baseline: the least a Qt Widgets program does to
// show a window of the main window's size, and nothing else.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(736, 316);
    window.show();
    if (qEnvironmentVariableIsSet("TROVASK_QUIT_WHEN_IDLE")) QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
