/*
 * Activates the given window through Qt, with no further steps.
 */
#include "ui/WindowFocus.h"

#include <QWidget>

void TakeBackFocus(QWidget& window) { window.activateWindow(); }
