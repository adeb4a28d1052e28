#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

class QWidget;

// Binds a function to one kind of event of an object without subclassing it,
// the way a form binds a handler to a control's event. The hook is a child of
// the object and goes with it.
class TEventHook : public QObject {
    Q_OBJECT
public:
    // Returns true when the event is used up and must go no further.
    using TFilter = std::function<bool(QEvent*)>;

    TEventHook(QObject* target, QEvent::Type type, TFilter filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type FType;
    TFilter FFilter;
};

// Runs handler each time the program shows widget (not when the window system
// merely restores it), before the user can act on it.
void BindShow(QWidget* widget, std::function<void()> handler);

// Runs handler when the left mouse button is pressed and released on widget.
void BindClick(QWidget* widget, std::function<void()> handler);
