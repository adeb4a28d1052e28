#include "ui/QuitSignals.h"

// A Windows program with windows is sent no such signals: the end of the
// user's session reaches it as a request to close its windows, which the
// main window answers as it answers the close box.
struct TQuitSignals::TWatch {};

TQuitSignals::TQuitSignals(QObject* parent, std::function<void()>) : QObject(parent) {}

TQuitSignals::~TQuitSignals() = default;
