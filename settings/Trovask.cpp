// Placeholder start until the windows exist.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Trovask");
    QMainWindow window;
    window.setWindowTitle("Trovask");
    window.show();
    return app.exec();
}
