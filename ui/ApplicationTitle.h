#pragma once

#include "settings/TrovaskConstants.h"

// The application's title (ApplicationTitle) is its name for the window
// system (not its display name, which the window system would add to every
// window's title) and the caption of the default failure box.

// The maker, the program's organisation for the desktop: Qt's own settings
// live under the maker's and the program's names.
inline constexpr char ApplicationMaker[] = "Ostrelund";
// Gives the application its name and its maker's, and puts Qt's own settings
// in the program's configuration folder.
void SetApplicationTitle();
