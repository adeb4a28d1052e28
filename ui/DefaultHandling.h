#pragma once

#include <functional>

class QWidget;

// Runs one event handler. A failure that escapes it is shown as the window
// system would show it (a critical message box with the failure's message,
// titled "Trovask") and goes no further, so no exception leaves a Qt slot.
void RunHandler(QWidget* window, const std::function<void()>& handler);

// The event handler `method` of `window`, run through RunHandler: what every
// window binds to its controls' signals and events.
template <typename Window>
std::function<void()> Handler(Window* window, void (Window::*method)()) {
    return [window, method] { RunHandler(window, [window, method] { (window->*method)(); }); };
}
