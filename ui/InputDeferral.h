#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

// Holds back the user's input and requests to close a window for as long as
// it lives, and posts them again, in their order, when it goes. A run that
// keeps its window alive handles only what is not input meanwhile.
class TInputDeferral : public QObject {
public:
    TInputDeferral();
    ~TInputDeferral() override;
    TInputDeferral(const TInputDeferral&) = delete;
    TInputDeferral& operator=(const TInputDeferral&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct THeldEvent {
        QPointer<QObject> Receiver;
        std::unique_ptr<QEvent> Event;
    };
    std::vector<THeldEvent> FHeld;
};
