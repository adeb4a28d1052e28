#pragma once

#include <string>

// Whether this user may create a folder in folder: an existing folder that
// carries a write permission bit and that the system lets this user write.
// A folder without any write bit counts as closed to everyone, the superuser too.
bool CanCreateFoldersIn(const std::string& folder);

// The folder of this user's own exports, where default destinations go when
// the game's folder is closed to the user: on Linux $XDG_DOCUMENTS_DIR/Trovask
// when that is an absolute path, else $XDG_DATA_HOME/trovask/Exports (with
// XDG_DATA_HOME defaulting to ~/.local/share); on Windows the user's
// Documents\Trovask. Empty when the platform names no such folder (no home).
std::string UserExportFolder();
