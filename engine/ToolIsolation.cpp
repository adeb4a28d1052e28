/*
 * Gives one tool run its own folder, filled on construction and removed on destruction. Switches
 * only builds text from the folder's path, so the object must outlive the tool that was given
 * those switches.
 */
#include "engine/ToolIsolation.h"

#include <filesystem>
#include <system_error>

#include "system/Exception.h"
#include "system/Platform.h"
#include "system/PrivateFolder.h"

namespace fs = std::filesystem;

namespace {
const char* const LogName = "ucc.log";

std::string InFolder(const std::string& folder, const std::string& name) { return folder + PathDelim + name; }

// Wine maps this machine's root to drive Z:, and the Windows tool reads paths with backslashes.
std::string AsToolPath(std::string path, bool throughWine) {
    if (!throughWine || path.empty() || path[0] != '/') return path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}
} // namespace

// The order counts: Switches passes the first as -INI= and the second as -USERINI=.
const char* const GameIniFiles[2] = {"UnrealTournament.ini", "User.ini"};

TToolIsolation::TToolIsolation(const std::string& gameFolder) : FFolder(MakePrivateTempFolder()) {
    for (const char* name : GameIniFiles) {
        const std::string source = GameIniSource(gameFolder, name);
        std::error_code error;
        if (!fs::is_regular_file(source, error)) continue;
        fs::copy_file(source, InFolder(FFolder, name), error);
        if (error) {
            const std::string message = "Unable to copy " + source + " to " + FFolder + ": " + error.message();
            // The destructor does not run when the constructor throws, so the folder is removed
            // here. The message is built first, because this call overwrites error.
            fs::remove_all(FFolder, error);
            throw EInOutError(message);
        }
    }
}

TToolIsolation::~TToolIsolation() {
    std::error_code error;
    // The error_code form reports a failure without throwing, which a destructor must not do.
    fs::remove_all(FFolder, error);
}

std::vector<std::string> TToolIsolation::Switches(bool throughWine) const {
    return {"-LOG=" + AsToolPath(InFolder(FFolder, LogName), throughWine),
            "-INI=" + AsToolPath(InFolder(FFolder, GameIniFiles[0]), throughWine),
            "-USERINI=" + AsToolPath(InFolder(FFolder, GameIniFiles[1]), throughWine)};
}
