#include "settings/GameSearch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "settings/SmallFile.h"

namespace fs = std::filesystem;

namespace {

const char* const SteamGame = "/steamapps/common/Unreal Tournament";
const char* const FlatpakGame = "/.var/app/com.epicgames.ut99/data";
const char* const NixLauncher = "ut1999";
const char* const LutrisGame = "/drive_c/GOG Games/Unreal Tournament GOTY";
// More links than this in a row are taken for a loop.
constexpr int MaxLinks = 40;

// Steam's list of libraries is a few kilobytes; whatever else stands under
// its name is passed over, and the search goes on.
constexpr std::size_t MaxLibraryListBytes = 4 << 20;

std::string ReadLibraryList(const std::string& fileName) {
    return ReadSmallRegularFile(fileName, MaxLibraryListBytes).value_or(std::string());
}

// The quoted strings of a Valve KeyValues text, unescaped, in order.
std::vector<std::string> QuotedTokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::string token;
        // Starts after the opening quote and stops on the closing one, which the outer ++i steps
        // over. A string cut off by the end of the text is still kept.
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            // The character after a backslash is taken as it is, so C:\\Games is read as C:\Games.
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            token += text[i];
        }
        tokens.push_back(token);
    }
    return tokens;
}

bool IsPathKey(const std::string& key) {
    return key.size() == 4 && std::tolower(static_cast<unsigned char>(key[0])) == 'p' &&
           std::tolower(static_cast<unsigned char>(key[1])) == 'a' &&
           std::tolower(static_cast<unsigned char>(key[2])) == 't' &&
           std::tolower(static_cast<unsigned char>(key[3])) == 'h';
}

void AddSteam(std::vector<std::string>& candidates, const std::string& steam) {
    candidates.push_back(steam + SteamGame);
    for (const std::string& library : SteamLibraryFolders(ReadLibraryList(steam + "/steamapps/libraryfolders.vdf")))
        candidates.push_back(library + SteamGame);
}

// The entries of a folder whose names begin with prefix, sorted; only the folders among them when foldersOnly.
std::set<std::string> EntriesIn(const std::string& folder, const std::string& prefix, bool foldersOnly) {
    std::error_code error;
    std::set<std::string> sorted;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code typeError;
        if (entry->path().filename().string().rfind(prefix, 0) == 0 && (!foldersOnly || entry->is_directory(typeError)))
            sorted.insert(entry->path().string());
    }
    return sorted;
}

// The folder above the bin folder that holds file, found through the links of
// the folders on its way; nothing when file's folder is no bin folder.
void AddFolderAboveBin(std::vector<std::string>& candidates, const fs::path& file) {
    std::error_code error;
    const fs::path folder = fs::canonical(file.parent_path(), error);
    if (error || folder.filename() != "bin") return;
    const std::string above = folder.parent_path().string();
    if (candidates.empty() || candidates.back() != above) candidates.push_back(above);
}

// Nix's launchers of the game, ut1999* in the profile's bin folder, are links
// into the store folder of the package that holds the game, <store folder>/bin
// beside its System folders. Each launcher is followed link by link, and the
// folder above the bin folder of each file on the way is a candidate. A
// launcher that is no link is the package's own, its bin folder linked in.
void AddNixGames(std::vector<std::string>& candidates, const std::string& profile) {
    for (const std::string& launcher : EntriesIn(profile + "/bin", NixLauncher, false)) {
        fs::path step = launcher;
        std::error_code error;
        if (!fs::is_symlink(step, error)) AddFolderAboveBin(candidates, step);
        for (int links = 0; links < MaxLinks && fs::is_symlink(step, error); ++links) {
            const fs::path target = fs::read_symlink(step, error);
            if (error) break;
            step = step.parent_path() / target; // an absolute target stands for itself
            AddFolderAboveBin(candidates, step);
        }
    }
}

// Tells a copy of the game that will not do, whose problem is worth reporting, from an unrelated
// folder, which SearchGames passes over silently.
bool HoldsSomethingOfTheGame(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(folder + "/System", error) || fs::is_directory(folder + "/System64", error) ||
           fs::is_directory(folder + "/SystemARM64", error);
}

// The same folder under another name (a symbolic link, ~/.steam/steam) is one folder.
std::string Identity(const std::string& folder) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    return error ? folder : canonical.string();
}

} // namespace

TSearchPlaces ThisUsersPlaces() {
    TSearchPlaces places;
    if (const char* home = std::getenv("HOME")) places.Home = home;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    places.DataHome = dataHome && dataHome[0] == '/' ? dataHome
                      : places.Home.empty()          ? ""
                                                     : places.Home + "/.local/share";
    places.SharedGame = "/usr/local/games/ut";
    places.SystemProfile = "/run/current-system/sw";
    return places;
}

std::vector<std::string> SteamLibraryFolders(const std::string& vdfText) {
    const std::vector<std::string> tokens = QuotedTokens(vdfText);
    std::vector<std::string> libraries;
    // The ++i consumes the value, so a value that reads "path" is not taken for the next key.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if (IsPathKey(tokens[i])) libraries.push_back(tokens[++i]);
    return libraries;
}

std::vector<std::string> GameFolderCandidates(const TSearchPlaces& places) {
    std::vector<std::string> candidates;
    const std::string oldUnreal = "/OldUnreal/UnrealTournament";
    if (!places.DataHome.empty()) candidates.push_back(places.DataHome + oldUnreal);
    if (!places.Home.empty()) {
        candidates.push_back(places.Home + "/.local/share" + oldUnreal);
        candidates.push_back(places.Home + FlatpakGame);
        AddNixGames(candidates, places.Home + "/.nix-profile");
    }
    if (!places.SystemProfile.empty()) AddNixGames(candidates, places.SystemProfile);
    if (!places.SharedGame.empty()) candidates.push_back(places.SharedGame);
    if (places.Home.empty()) return candidates;
    for (const char* steam :
         {"/.steam/steam", "/.local/share/Steam", "/.var/app/com.valvesoftware.Steam/.local/share/Steam"})
        AddSteam(candidates, places.Home + steam);
    for (const std::string& heroicGame : EntriesIn(places.Home + "/Games/Heroic", "", true))
        candidates.push_back(heroicGame);
    for (const std::string& lutrisPrefix : EntriesIn(places.Home + "/Games", "", true))
        candidates.push_back(lutrisPrefix + LutrisGame);
    return candidates;
}

TGameSearch SearchGames(const TSearchPlaces& places, TMachine machine, const std::optional<std::string>& wine) {
    TGameSearch search;
    std::set<std::string> seen;
    for (const std::string& candidate : GameFolderCandidates(places)) {
        std::error_code error;
        // Existence is tested first, so only real folders enter seen. The first name of a folder
        // wins and is the one reported.
        if (!fs::is_directory(candidate, error) || !seen.insert(Identity(candidate)).second) continue;
        const std::string problem = GameFolderProblem(candidate, machine, wine);
        if (problem.empty())
            search.Found.push_back(candidate);
        else if (HoldsSomethingOfTheGame(candidate))
            search.Refused.push_back(problem);
    }
    return search;
}
