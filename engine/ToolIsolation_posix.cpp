/*
 * Chooses the source for each ini file separately, so one may come from the user's folder and the
 * other from the game's.
 */
#include "engine/ToolIsolation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GameIniSource(const std::string& gameFolder, const std::string& iniName) {
    // An unset, empty or relative HOME is passed over.
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        const std::string own = std::string(home) + "/.utpg/System/" + iniName;
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error)) return own;
    }
    return gameFolder + "/System/" + iniName;
}
