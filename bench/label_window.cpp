// The start-up benchmark's third baseline: the least window with one line of
// text in the window font. An empty window draws no text, so it loads no font
// at all; this shows what drawing any text costs by itself.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui/WindowFont.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setFont(WindowFont());
    QWidget window;
    window.resize(736, 316);
    (new QLabel(QStringLiteral("Package(s)"), &window))->move(8, 8);
    window.show();
    if (qEnvironmentVariableIsSet("TROVASK_QUIT_WHEN_IDLE")) QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
