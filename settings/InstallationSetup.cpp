/*
 * Puts the product's and the game's settings into a .reg file. WriteSetup hands ChangeStoreFile a
 * callback that parses the locked file or starts an empty one, then edits that copy in memory
 * through SetIfMissing. The bytes go out only after the callback has returned success, so an
 * exception or error code raised in it leaves the stored file as it was.
 */
#include "settings/InstallationSetup.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "settings/GameConstants.h"
#include "settings/RegFile.h"
#include "settings/RegFileStoreIO.h"
#include "settings/RegistryException.h"
#include "settings/TrovaskConstants.h"

namespace fs = std::filesystem;

namespace {

// A key as the program names it, without the trailing backslash the .reg file has no room for.
std::string FilePath(const char* key) {
    // The key must end in a backslash, since its last character is dropped unseen: "A\B\" gives
    // "A\B".
    const std::string path = key;
    return path.substr(0, path.size() - 1);
}

// Sets a value unless it exists (or, with replace, holds another text), and says how it stands.
TSetupValue SetIfMissing(TRegFile& file, const char* key, const char* name, const std::string& text,
                         bool replace = false) {
    const std::string path = FilePath(key);
    TSetupValue value{key, name, text, false, ""};
    // SetString needs an existing key.
    if (!file.KeyExists(HKEY_LOCAL_MACHINE, path)) file.AddKey(HKEY_LOCAL_MACHINE, path);
    if (const TRegFile::TValue* stored = file.FindValue(HKEY_LOCAL_MACHINE, path, name)) {
        // Stored data carries its terminating NUL, which would make equal texts compare as
        // different.
        const std::string held = stored->Data.substr(0, stored->Data.find('\0'));
        // Without replace even an empty stored text counts as present and is kept.
        if (!replace || held == text) {
            value.Text = held;
            return value;
        }
        value.Was = held;
    }
    if (file.SetString(HKEY_LOCAL_MACHINE, path, name, text) != ERROR_SUCCESS)
        throw ERegistryException("Cannot store " + std::string(name) + " as \"" + text + "\".");
    value.Set = true;
    return value;
}

} // namespace

std::string SetupInstalledPath(const TSearchPlaces& places) {
    // An empty DataHome would otherwise give "/trovask/", at the root of the file system.
    if (places.DataHome.empty()) throw ERegistryException("No folder for Trovask's logs: set HOME or XDG_DATA_HOME.");
    return places.DataHome + "/trovask/";
}

std::vector<TSetupValue> WriteSetup(const std::string& fileName, const std::string& installedPath,
                                    const std::string& gameFolder, TSetupMode mode) {
    std::error_code error;
    // The error is not looked at: if the folder is still missing, the write below fails and is
    // reported there.
    fs::create_directories(fs::path(fileName).parent_path(), error);
    std::vector<TSetupValue> values;
    std::optional<fs::path> madeFolder;
    TStoreFileVersion written;
    std::optional<TRegFile> file; // what is written, once the change has set it up
    const long result = ChangeStoreFile(
        fileName,
        [&](ILockedStoreFile& current, TStoreFileBytes& changed) -> long {
            // ChangeStoreFile calls this again when another process makes the file meanwhile, so
            // each run starts afresh.
            file.reset();
            if (current.Exists()) {
                // With changed left empty, ChangeStoreFile keeps the file and reports success.
                if (mode == TSetupMode::NewFileOnly) return ERROR_SUCCESS;
                std::string bytes;
                if (const long read = current.Read(bytes)) return read;
                file = TRegFile::Parse(std::move(bytes), fileName);
            } else {
                file = TRegFile::Empty(fileName);
            }
            values = {SetIfMissing(*file, TrovaskRegistryKey, InstalledPathValue, installedPath),
                      SetIfMissing(*file, TrovaskRegistryKey, PackageLocationValue, "")};
            if (gameFolder.empty() && !file->FindValue(HKEY_LOCAL_MACHINE, FilePath(GameRegistryKey), GameFolderValue))
                throw ERegistryException("The game's folder is not known.");
            values.push_back(SetIfMissing(*file, GameRegistryKey, GameFolderValue, gameFolder,
                                          mode == TSetupMode::ReplaceGameFolder && !gameFolder.empty()));
            // The front value is InstalledPath; when an older one was kept, installedPath is not
            // in use and no folder is made.
            if (values.front().Set && !fs::is_directory(installedPath, error)) {
                if (!fs::create_directories(installedPath, error))
                    throw ERegistryException("Cannot create the folder " + installedPath + ": " + error.message());
                madeFolder = installedPath;
            }
            // Runs after this callback has returned, which is why file is declared outside it.
            changed = [&file](const TRegFile::TByteSink& sink) { return file->WriteTo(sink); };
            return ERROR_SUCCESS;
        },
        written);
    if (result != ERROR_SUCCESS) {
        // Removes the folder only while it is empty; parents made along with it stay.
        if (madeFolder) fs::remove(*madeFolder, error);
        throw ERegistryException("Cannot write the settings file " + fileName +
                                 " (is it, and its folder, writable? error " + std::to_string(result) + ").");
    }
    return values;
}
