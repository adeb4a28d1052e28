/*
 * Builds the path under the game's System folder without checking that the file exists.
 */
#include "engine/ToolIsolation.h"

std::string GameIniSource(const std::string& gameFolder, const std::string& iniName) {
    return gameFolder + "\\System\\" + iniName;
}
