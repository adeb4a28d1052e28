/*
 * Each hook filters one event type for its target, which owns it as a child and so needs no other
 * owner.
 */
#include "ui/EventHook.h"

#include <QMouseEvent>
#include <QWidget>

TEventHook::TEventHook(QObject* target, QEvent::Type type, TFilter filter)
    : QObject(target), FType(type), FFilter(std::move(filter)) {
    target->installEventFilter(this);
}

bool TEventHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == FType) return FFilter(event);
    return false;
}

void BindShow(QWidget* widget, std::function<void()> handler) {
    new TEventHook(widget, QEvent::Show, [handler = std::move(handler)](QEvent* event) {
        // Spontaneous shows come from the window system, such as restoring a minimised window, and
        // are ignored.
        if (!event->spontaneous()) handler();
        return false;
    });
}

void BindClick(QWidget* widget, std::function<void()> handler) {
    new TEventHook(widget, QEvent::MouseButtonRelease, [widget, handler = std::move(handler)](QEvent* event) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press dragged off the widget still ends in a release here, hence the position test.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) handler();
        return false;
    });
}
