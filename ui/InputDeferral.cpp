#include "ui/InputDeferral.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>

namespace {

bool IsInputOrCloseRequest(const QEvent* event) {
    return event->type() == QEvent::Close || dynamic_cast<const QInputEvent*>(event) != nullptr;
}

} // namespace

TInputDeferral::TInputDeferral() { QCoreApplication::instance()->installEventFilter(this); }

TInputDeferral::~TInputDeferral() {
    QCoreApplication::instance()->removeEventFilter(this);
    for (THeldEvent& held : FHeld) {
        if (held.Receiver) QCoreApplication::postEvent(held.Receiver, held.Event.release());
    }
}

bool TInputDeferral::eventFilter(QObject* receiver, QEvent* event) {
    if (!IsInputOrCloseRequest(event)) return false;
    FHeld.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}
