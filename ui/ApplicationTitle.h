#pragma once

// The application's title: its name for the window system (not its display
// name, which the window system would add to every window's title) and the
// caption of the default failure box.
inline constexpr char ApplicationTitle[] = "Trovask";
void SetApplicationTitle();
