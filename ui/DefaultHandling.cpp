#include "ui/DefaultHandling.h"

#include <QMessageBox>

#include <exception>

#include "ui/QtText.h"

void RunHandler(QWidget* window, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        QMessageBox::critical(window, QStringLiteral("Trovask"), QtText(failure.what()));
    }
}
