#pragma once

#include <QIcon>

// Makes the program's pictures (":/trovask/...") available. The windows call
// it before they load their layouts; calling it again does nothing more.
void LoadTrovaskResources();

// The application's icon, 32 x 32.
QIcon TrovaskIcon();
