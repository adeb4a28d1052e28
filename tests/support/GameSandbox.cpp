#include "tests/support/GameSandbox.h"

#include <filesystem>

#include "system/Platform.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

TGameSandbox::TGameSandbox(const std::string& gameFolderName) : FGameFolderName(gameFolderName) {
    fs::create_directories(FDir.Path() / FGameFolderName / "System");
    fs::create_directories(FDir.Path() / "Installed");
    fs::create_directories(FDir.Path() / "Packages");
    InstallStandin(FDir.Path() / FGameFolderName / "System" / "ucc");
}

std::string TGameSandbox::GameFolder() const { return FDir.File(FGameFolderName); }

std::string TGameSandbox::InstalledPath() const { return FDir.File("Installed") + PathDelim; }

std::string TGameSandbox::PackageFolder() const { return FDir.File("Packages"); }

std::string TGameSandbox::AddPackage(const std::string& name) const {
    const std::string path = PackageFolder() + PathDelim + name;
    WriteFileBytes(path, "package " + name);
    return path;
}

namespace {

// A registry text value: backslashes and quotes escaped.
std::string RegText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // The path C:\Game becomes "C:\\Game", quotes included.
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

void TGameSandbox::WriteStore(const std::string& packageLocation, bool withGameFolder) {
    std::vector<TTestKey> keys = {
        {HKEY_LOCAL_MACHINE,
         "Software\\Ostrelund\\Trovask",
         {{"InstalledPath", RegText(InstalledPath())}, {"PackageLocation", RegText(packageLocation)}}},
        {HKEY_LOCAL_MACHINE, "Software\\Unreal Technology\\Installed Apps\\UnrealTournament", {}}};
    // back() has to be the game's key here, so this comes before the user's key is appended.
    // Without the folder the key is still written, with no values.
    if (withGameFolder) keys.back().Values.push_back({"Folder", RegText(GameFolder())});
    // Windows: the key of this user's own values, emptied again with the sandbox.
    if (!RunsOnLinux) keys.push_back({HKEY_CURRENT_USER, "Software\\Ostrelund\\Trovask", {}});
    FRegistry.Write(keys);
}

std::string TGameSandbox::StoredValue(const std::string& name) const { return ValueIn(FRegistry.Contents(), name); }

std::string TGameSandbox::UsersValue(const std::string& name) const {
    const std::string text = FRegistry.Contents();
    // ValueIn takes the first match, so on Windows the search starts at the user's heading, past
    // any value of the same name above it. The heading must be in the text, as substr throws when
    // find returns npos.
    return ValueIn(RunsOnLinux ? text : text.substr(text.find("[HKEY_CURRENT_USER")), name);
}

std::string TGameSandbox::ValueIn(const std::string& text, const std::string& name) {
    // The quotes and the equals sign make the whole name match: Location is not found inside
    // "PackageLocation"=.
    const std::string key = "\"" + name + "\"=";
    const auto start = text.find(key);
    if (start == std::string::npos) return "<missing>";
    std::string value;
    // The extra 1 skips the opening quote. A backslash is dropped and the character after it taken
    // as it is, so an escaped quote does not end the value.
    for (auto i = start + key.size() + 1; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
        if (i < text.size()) value += text[i];
    }
    return value;
}
