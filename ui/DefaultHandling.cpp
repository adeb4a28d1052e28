#include "ui/DefaultHandling.h"

#include <QMessageBox>
#include <QString>

#include <exception>

void RunHandler(QWidget* window, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        QMessageBox::critical(window, QStringLiteral("Trovask"), QString::fromLocal8Bit(failure.what()));
    }
}
