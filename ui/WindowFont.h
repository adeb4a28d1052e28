#pragma once

#include <QFont>
#include <QString>

// A font of family whose letters are pixelHeight pixels high (the character
// height, internal leading excluded). Where family is not installed, a face
// of the same metrics and kind stands in (a fixed-pitch one for "Courier New"),
// so fixed layouts still fit.
QFont PixelFont(const QString& family, int pixelHeight);

// The font of the program's windows: "MS Sans Serif", 11 pixels.
QFont WindowFont();
