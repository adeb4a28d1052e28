#include "engine/GameTool.h"

#include <filesystem>
#include <system_error>

#include "engine/Platform.h"

namespace {

std::string InGame(const std::string& gameFolder, const char* folder, const char* file) {
    return gameFolder + PathDelim + folder + PathDelim + file;
}

bool Exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(name, error));
}

} // namespace

std::string GameToolName(const std::string& gameFolder) { return InGame(gameFolder, "System", "ucc"); }

std::vector<std::string> GameToolFiles(const std::string& gameFolder, TMachine machine) {
    std::vector<std::string> files;
    for (const TToolLayout& layout : GameToolLayouts())
        if (!layout.Machine || *layout.Machine == machine) files.push_back(InGame(gameFolder, layout.Folder, layout.File));
    return files;
}

std::string GameToolProgram(const std::string& gameFolder, TMachine machine) {
    const std::vector<std::string> files = GameToolFiles(gameFolder, machine);
    for (const std::string& file : files)
        if (IsRunnableFile(file)) return file;
    for (const std::string& file : files)
        if (Exists(file)) return file;
    return files.front();
}
