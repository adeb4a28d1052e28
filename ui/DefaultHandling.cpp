#include "ui/DefaultHandling.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "ui/QtText.h"

void SetApplicationTitle() { QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle)); }

void RunHandler(QWidget* window, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        QMessageBox::critical(window, QString::fromLatin1(ApplicationTitle), QtText(failure.what()));
    }
}
