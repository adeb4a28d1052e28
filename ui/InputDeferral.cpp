/*
 * Filters the events of the whole application from construction to destruction: input and close
 * requests are cloned into FHeld and stopped, and the destructor posts the clones to their
 * receivers.
 */
#include "ui/InputDeferral.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>

namespace {

bool IsInputOrCloseRequest(const QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        return true;
    // Qt's own bookkeeping of where the pointer is, made when a widget shows or hides.
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        return false;
    default:
        return dynamic_cast<const QInputEvent*>(event) != nullptr;
    }
}

} // namespace

TInputDeferral::TInputDeferral() { QCoreApplication::instance()->installEventFilter(this); }

TInputDeferral::~TInputDeferral() {
    QCoreApplication::instance()->removeEventFilter(this);
    for (THeldEvent& held : FHeld) {
        // A receiver deleted meanwhile has nulled its QPointer, and its event is freed with FHeld.
        // Otherwise release() hands the event to Qt's queue, which deletes it.
        if (held.Receiver) QCoreApplication::postEvent(held.Receiver, held.Event.release());
    }
}

bool TInputDeferral::eventFilter(QObject* receiver, QEvent* event) {
    if (!IsInputOrCloseRequest(event)) return false;
    FHeld.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}
