#pragma once

// Drives a modal window from inside its own event loop: tests start the
// action, then call the blocking ShowModal/exec. Header-only so the support
// library stays free of Qt.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs action on the modal window of type T as soon as it is the active modal
// window and visible. Should it not appear within timeoutMs, the test fails
// and whatever modal window is open is closed, so the test cannot hang.
template <class T>
void WhenModalShown(std::function<void(T*)> action, int timeoutMs = 10000) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action = std::move(action), timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* window = qobject_cast<T*>(modal); window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected modal window did not appear";
            if (modal) modal->close();
        }
    });
    timer->start(5);
}
