/*
 * Calls the handler and turns an escaping std::exception into a message box over window; other
 * thrown types pass through.
 */
#include "ui/DefaultHandling.h"

#include <QMessageBox>

#include <exception>

#include "ui/ApplicationTitle.h"
#include "ui/QtText.h"

void RunHandler(QWidget* window, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        QMessageBox::critical(window, QString::fromLatin1(ApplicationTitle), QtText(failure.what()));
    }
}
