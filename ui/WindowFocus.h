#pragma once

class QWidget;

// Gives the keyboard back to the window a native dialog was opened over, once
// that dialog has closed.
void TakeBackFocus(QWidget& window);
