#pragma once

#include <string>

// This program's current folder, which the file dialog and the folder chooser
// move; empty when the platform cannot tell it (it was removed, say).
std::string CurrentFolder();
