/*
 * Decides which program to start for the game's tool in a given game folder and with what
 * arguments and environment. The layouts that match the machine become candidate paths; the first
 * runnable one wins, then the Windows tool through Wine, then a path whose start will fail and
 * show the cause. GameFolderProblem makes the same checks in the same order but answers with text,
 * so a change to one must be carried over to the other. Everything is read from the disk at each
 * call and nothing is cached.
 */
#include "engine/GameTool.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "system/Platform.h"

namespace {

const char* const WindowsToolName = "ucc.exe";
// The game's number on Steam, which names the folder of its Proton prefix.
const char* const SteamAppId = "13240";

std::string InGame(const std::string& gameFolder, const char* folder, const char* file) {
    return gameFolder + PathDelim + folder + PathDelim + file;
}

// Looks at the link itself, not its target, so a dangling link counts as existing; a status that
// cannot be read counts as absent.
bool Exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(name, error));
}

// Only name is lowered, so the second argument must already be in lower case or nothing will
// match.
bool SameLetters(const std::string& name, const char* lowerCase) {
    const std::string other = lowerCase;
    if (name.size() != other.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != other[i]) return false;
    return true;
}

std::optional<std::string> FirstRunnable(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (IsRunnableFile(file)) return file;
    return std::nullopt;
}

bool RunsOn(const TToolLayout& layout, TMachine machine) {
    bool here = layout.Machines.empty();
    for (TMachine only : layout.Machines) here = here || only == machine;
    return here;
}

// The places of the tool for a message, relative to the game's folder.
std::string LayoutList(TMachine machine) {
    std::string list;
    for (const TToolLayout& layout : GameToolLayouts())
        if (RunsOn(layout, machine)) list += std::string(layout.Folder) + PathDelim + layout.File + ", ";
    // Each layout before it ends in ", ", so this last entry closes the list without a stray
    // comma.
    return list + "System" + PathDelim + "UCC.exe";
}

TToolStart NativeStart(const std::string& tool) {
    TToolStart start;
    start.Program = tool;
    return start;
}

// The Wine prefix Proton keeps for a Steam copy of the game, when gameFolder is one and the prefix exists.
std::optional<std::string> ProtonPrefix(const std::string& gameFolder) {
    namespace fs = std::filesystem;
    fs::path game = fs::path(gameFolder).lexically_normal();
    // A trailing delimiter leaves an empty last component; without this step the parents below
    // would be one level off. For /g/steamapps/common/Game/ the prefix becomes
    // /g/steamapps/compatdata/13240/pfx.
    if (game.filename().empty()) game = game.parent_path();
    const fs::path steamapps = game.parent_path().parent_path();
    if (game.parent_path().filename() != "common" || steamapps.filename() != "steamapps") return std::nullopt;
    const fs::path prefix = steamapps / "compatdata" / SteamAppId / "pfx";
    std::error_code error;
    if (!fs::is_directory(prefix, error)) return std::nullopt;
    return prefix.string();
}

// What Wine gets for the game's Windows tool: a WINEPREFIX that is set is the
// user's choice; a Steam copy otherwise runs where Steam runs it.
TEnvironmentVariables WineEnvironment(const std::string& gameFolder) {
    const char* winePrefix = std::getenv("WINEPREFIX");
    // Nothing needs adding here, since the started program gets these variables on top of the
    // inherited environment, which already holds the user's prefix.
    if (winePrefix && winePrefix[0] != '\0') return {};
    if (const std::optional<std::string> prefix = ProtonPrefix(gameFolder)) return {{"WINEPREFIX", *prefix}};
    return {};
}

} // namespace

EGameToolNeedsWine::EGameToolNeedsWine(const std::string& windowsTool)
    : Exception(windowsTool +
                " is the game's Windows tool, and Wine, which runs it here, is not installed: install Wine "
                "(the package wine), or the game's Linux patch.") {}

std::string GameToolName(const std::string& gameFolder) { return InGame(gameFolder, "System", "ucc"); }

std::vector<std::string> GameToolFiles(const std::string& gameFolder, TMachine machine) {
    std::vector<std::string> files;
    for (const TToolLayout& layout : GameToolLayouts())
        if (RunsOn(layout, machine)) files.push_back(InGame(gameFolder, layout.Folder, layout.File));
    return files;
}

std::optional<std::string> WindowsGameTool(const std::string& gameFolder) {
    std::error_code error;
    // The folder is listed rather than probed by name because the letter case may vary. A missing
    // or unreadable folder sets error, which skips or ends the loop and gives no tool instead of
    // an exception.
    for (std::filesystem::directory_iterator entry(gameFolder + PathDelim + "System", error), end;
         !error && entry != end; entry.increment(error)) {
        if (SameLetters(entry->path().filename().string(), WindowsToolName) && entry->is_regular_file(error))
            return entry->path().string();
    }
    return std::nullopt;
}

TToolStart GameToolStart(const std::string& gameFolder, TMachine machine, const std::optional<std::string>& wine) {
    const std::vector<std::string> files = GameToolFiles(gameFolder, machine);
    if (const std::optional<std::string> native = FirstRunnable(files)) return NativeStart(*native);
    if (const std::optional<std::string> windowsTool = WindowsGameTool(gameFolder)) {
        if (!wine) throw EGameToolNeedsWine(*windowsTool);
        return {*wine, {*windowsTool}, true, WineEnvironment(gameFolder)};
    }
    // Reached only when no candidate is runnable and there is no Windows tool.
    for (const std::string& file : files)
        if (Exists(file)) return NativeStart(file);
    // front() needs a non-empty list, so GameToolLayouts must keep at least one entry for every
    // machine.
    return NativeStart(files.front());
}

// Takes a start that goes through Wine, and reuses its program and environment so that the session
// belongs to the same prefix as the tool.
TToolStart WineSessionStart(const TToolStart& tool) { return {tool.Program, {"cmd", "/c", "exit"}, true, tool.Environment}; }

std::string GameFolderProblem(const std::string& gameFolder, TMachine machine, const std::optional<std::string>& wine) {
    std::error_code error;
    if (!std::filesystem::is_directory(gameFolder, error)) return gameFolder + " is not a folder.";
    if (FirstRunnable(GameToolFiles(gameFolder, machine))) return "";
    // The exception is built only for its message and not thrown, so both functions word this case
    // alike.
    if (const std::optional<std::string> windowsTool = WindowsGameTool(gameFolder))
        return wine ? "" : EGameToolNeedsWine(*windowsTool).Message();
    return gameFolder + " holds none of the game's tools that run on this machine: " + LayoutList(machine) + ".";
}
