#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

// Makes the program's pictures (":/trovask/...") available. The windows call
// it before they load their layouts; calling it again does nothing more.
void LoadTrovaskResources();

// The program's picture name (":/trovask/name", a PNG file), and its size.
QImage TrovaskPicture(const QString& name);
QSize TrovaskPictureSize(const QString& name);

// The application's icon, 32 x 32.
QIcon TrovaskIcon();
